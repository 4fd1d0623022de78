#include "views/panels/CypherPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

#include "document/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/notes/CypherStruct.h"
#include "views/panels/FigureView.h"

namespace tessarel {

namespace {

QPushButton* cypherPanelButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

CypherPanel::CypherPanel(Drawer& drawer, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_drawer(drawer)
    , m_hooks(std::move(hooks))
    , m_view([this] {
        showValues();
        if (m_figures != nullptr)
            m_figures->update();
    })
{
    setObjectName(QStringLiteral("CypherPanel"));
    setWindowTitle(QStringLiteral("Numbered Notation"));
    auto* row = new QHBoxLayout(this);
    // The composing area: clicks and drags place the free symbols.
    auto* figures = new FigureView(QStringLiteral("cypherFigures"), QSize(300, 260),
        [this](Canvas& canvas, const Rect& bounds) { m_view.drawRect(m_drawer, canvas, bounds); }, this);
    figures->setTouches([this](Point at, const Rect& bounds) { m_view.placeSymbolAt(at, bounds); },
        [this](Point at, const Rect& bounds) { m_view.dragSymbolTo(at, bounds); });
    m_figures = figures;
    row->addWidget(m_figures, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    row->addLayout(grid);
    int line = 0;
    const auto add = [grid, &line](const QString& title, QWidget* control) {
        grid->addWidget(new QLabel(title), line, 0);
        grid->addWidget(control, line, 1, 1, 5);
        ++line;
    };

    m_segment = new QComboBox;
    for (const char* name : {"Ornament 3", "Ornament 2", "Ornament 1", "Main", "Gift", "None"})
        m_segment->addItem(QString::fromLatin1(name));
    add(QStringLiteral("Figure"), m_segment);
    connect(m_segment, &QComboBox::activated, this, [this](int page) { m_view.passTabView(page); });

    auto* digits = new QWidget;
    auto* digitRow = new QHBoxLayout(digits);
    digitRow->setContentsMargins(0, 0, 0, 0);
    for (int digit = 0; digit < 10; ++digit) {
        auto* button = cypherPanelButton(QString::number(digit), QStringLiteral("digit%1").arg(digit));
        button->setFixedWidth(26);
        digitRow->addWidget(button);
        m_digits[static_cast<std::size_t>(digit)] = button;
        connect(button, &QPushButton::clicked, this, [this, digit] { m_view.processNumber(digit); });
    }
    add(QStringLiteral("Degree"), digits);

    m_octave = new QSpinBox;
    m_octave->setRange(-3, 3);
    add(QStringLiteral("Octave"), m_octave);
    connect(m_octave, &QSpinBox::valueChanged, this, [this](int octave) {
        if (m_showing)
            return;
        const int segment = m_view.selectedSegment();
        m_view.setOctaveCell(segment, octave);
        m_view.sendRegisterNumber(segment, octave);
    });

    m_accidental = new QComboBox;
    m_accidental->addItem(QStringLiteral("None"), CypherStruct::noAccidental);
    m_accidental->addItem(QStringLiteral("Sharp"), 1);
    m_accidental->addItem(QStringLiteral("Flat"), -1);
    m_accidental->addItem(QStringLiteral("Natural"), 0);
    add(QStringLiteral("Accidental"), m_accidental);
    connect(m_accidental, &QComboBox::activated, this, [this](int index) {
        m_view.sendAccidentalTagValue(m_view.selectedSegment(), m_accidental->itemData(index).toInt());
    });

    m_duration = new QComboBox;
    for (const char* name : {"Whole", "Dotted half", "Half", "Dotted quarter", "Quarter", "Dotted eighth", "Eighth",
             "Dotted sixteenth", "Sixteenth", "Thirty-second"})
        m_duration->addItem(QString::fromLatin1(name));
    add(QStringLiteral("Duration"), m_duration);
    connect(m_duration, &QComboBox::activated, this, [this](int kind) { m_view.sendDurationTagValue(kind); });

    auto* tuplets = new QWidget;
    auto* tupletRow = new QHBoxLayout(tuplets);
    tupletRow->setContentsMargins(0, 0, 0, 0);
    m_triplet = new QCheckBox(QStringLiteral("Triplet"));
    m_quintuplet = new QCheckBox(QStringLiteral("Quintuplet"));
    m_includeDuration = new QCheckBox(QStringLiteral("Duration marks"));
    for (QCheckBox* box : {m_triplet, m_quintuplet, m_includeDuration})
        tupletRow->addWidget(box);
    add(QStringLiteral("Tuplet"), tuplets);
    connect(m_triplet, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing) {
            m_view.doTriplet(on);
            showValues();
        }
    });
    connect(m_quintuplet, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing) {
            m_view.doQuintuplet(on);
            showValues();
        }
    });
    connect(m_includeDuration, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing) {
            m_view.setIncludeDuration(on);
            m_figures->update();
        }
    });

    m_position = new QSpinBox;
    m_position->setRange(-1, 1);
    add(QStringLiteral("Position"), m_position);
    connect(m_position, &QSpinBox::valueChanged, this, [this](int position) {
        if (!m_showing)
            m_view.setVerticalPosition(position);
    });
    m_noteSize = new QComboBox;
    m_noteSize->addItem(QStringLiteral("Normal"));
    m_noteSize->addItem(QStringLiteral("Compressed"));
    add(QStringLiteral("Size"), m_noteSize);
    connect(m_noteSize, &QComboBox::activated, this, [this](int tag) {
        m_view.setNoteSizeTag(tag);
        m_figures->update();
    });

    auto* key = new QWidget;
    auto* keyRow = new QHBoxLayout(key);
    keyRow->setContentsMargins(0, 0, 0, 0);
    m_keySlider = new QSlider(Qt::Horizontal);
    m_keySlider->setObjectName(QStringLiteral("keySlider"));
    m_keySlider->setRange(-7, 7);
    m_keyOutlet = new QLabel;
    m_keyOutlet->setObjectName(QStringLiteral("keyOutlet"));
    m_keyOutlet->setMinimumWidth(24);
    keyRow->addWidget(m_keySlider);
    keyRow->addWidget(m_keyOutlet);
    add(QStringLiteral("Key"), key);
    connect(m_keySlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_showing)
            m_view.passKey(value);
    });

    m_symbol = new QComboBox;
    for (int type = 0; type <= 106; ++type)
        m_symbol->addItem(QStringLiteral("Symbol %1").arg(type));
    add(QStringLiteral("Symbol"), m_symbol);
    connect(m_symbol, &QComboBox::activated, this, [this](int type) { m_view.passSymTag(type); });

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_enter = cypherPanelButton(QStringLiteral("Enter"), QStringLiteral("enterCypher"));
    m_load = cypherPanelButton(QStringLiteral("Load"), QStringLiteral("loadFromScore"));
    m_return = cypherPanelButton(QStringLiteral("Return"), QStringLiteral("returnToScore"));
    auto* extender = cypherPanelButton(QStringLiteral("\u2014"), QStringLiteral("setExtender"));
    auto* clear = cypherPanelButton(QStringLiteral("Clear"), QStringLiteral("clearCypherSegment"));
    auto* undo = cypherPanelButton(QStringLiteral("Undo"), QStringLiteral("doUndo"));
    auto* redo = cypherPanelButton(QStringLiteral("Redo"), QStringLiteral("doRedo"));
    for (QPushButton* button : {m_enter, m_load, m_return, extender, clear, undo, redo})
        actionRow->addWidget(button);
    grid->addWidget(actions, line++, 0, 1, 6);
    connect(m_enter, &QPushButton::clicked, this, [this] {
        ScoreView* score = m_hooks.mainScore ? m_hooks.mainScore() : nullptr;
        Chooser* chooser = m_hooks.chooser ? m_hooks.chooser() : nullptr;
        if (chooser != nullptr && m_view.enterCypher(*chooser, score))
            changed();
    });
    connect(m_load, &QPushButton::clicked, this, [this] {
        m_view.loadFromScore(m_hooks.mainScore ? m_hooks.mainScore() : nullptr);
        changed();
    });
    connect(m_return, &QPushButton::clicked, this, [this] {
        if (m_view.returnToScore(m_hooks.mainScore ? m_hooks.mainScore() : nullptr))
            changed();
    });
    connect(extender, &QPushButton::clicked, this, [this] { m_view.setExtender(); });
    connect(clear, &QPushButton::clicked, this, [this] { m_view.clearCypherSegment(m_view.selectedSegment()); });
    connect(undo, &QPushButton::clicked, this, [this] {
        if (ScoreView* score = m_hooks.mainScore ? m_hooks.mainScore() : nullptr) {
            score->undoer().undoLast();
            changed();
        }
    });
    connect(redo, &QPushButton::clicked, this, [this] {
        if (ScoreView* score = m_hooks.mainScore ? m_hooks.mainScore() : nullptr) {
            score->undoer().redoLast();
            changed();
        }
    });
    showValues();
}

QPushButton* CypherPanel::digitButton(int digit) const
{
    return digit >= 0 && digit < 10 ? m_digits[static_cast<std::size_t>(digit)] : nullptr;
}

void CypherPanel::passKeyStroke(char16_t key)
{
    Chooser* chooser = m_hooks.chooser ? m_hooks.chooser() : nullptr;
    if (chooser == nullptr)
        return;
    const bool enters = key == 13 || key == 3;
    if (m_view.passKeyStroke(key, *chooser, m_hooks.mainScore ? m_hooks.mainScore() : nullptr) && enters)
        changed();
}

void CypherPanel::changed()
{
    if (m_hooks.changed)
        m_hooks.changed();
    showValues();
    m_figures->update();
}

void CypherPanel::showValues()
{
    if (m_keyOutlet == nullptr)
        return;
    m_showing = true;
    m_segment->setCurrentIndex(m_view.selectedSegment());
    m_octave->setValue(m_view.octaveCell(m_view.selectedSegment()));
    m_duration->setCurrentIndex(m_view.durationTag());
    m_triplet->setChecked(m_view.triplet());
    m_quintuplet->setChecked(m_view.quintuplet());
    m_includeDuration->setChecked(m_view.includeDuration());
    m_position->setValue(m_view.verticalPosition());
    m_noteSize->setCurrentIndex(m_view.noteSizeTag());
    m_keySlider->setValue(m_view.key());
    m_keyOutlet->setText(QString::fromLatin1(m_view.keyName()));
    m_showing = false;
}

}  // namespace tessarel
