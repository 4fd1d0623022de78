#include "views/panels/AncientPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <utility>

#include "document/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "views/panels/FigureView.h"

namespace tessarel {

namespace {

QPushButton* ancientPanelButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QComboBox* ancientPanelChoice(std::initializer_list<std::pair<const char*, int>> items)
{
    auto* choice = new QComboBox;
    choice->setFocusPolicy(Qt::NoFocus);
    for (const auto& [name, value] : items)
        choice->addItem(QString::fromUtf8(name), value);
    return choice;
}

}  // namespace

AncientPanel::AncientPanel(Drawer& drawer, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_drawer(drawer)
    , m_hooks(std::move(hooks))
    , m_view([this] {
        if (m_figures != nullptr)
            m_figures->update();
    })
{
    setObjectName(QStringLiteral("AncientChinesePanel"));
    setWindowTitle(QStringLiteral("Early Notation"));
    auto* row = new QHBoxLayout(this);
    m_figures = new FigureView(QStringLiteral("ancientFigures"), QSize(200, 200),
        [this](Canvas& canvas, const Rect& bounds) { m_view.drawRect(m_drawer, canvas, bounds); }, this);
    row->addWidget(m_figures, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    row->addLayout(grid);

    for (int degree = 0; degree < 16; ++degree) {
        auto* button = ancientPanelButton(QString::number(degree), QStringLiteral("degree%1").arg(degree));
        button->setFixedWidth(30);
        m_degrees[static_cast<std::size_t>(degree)] = button;
        grid->addWidget(button, degree / 8, degree % 8);
        connect(button, &QPushButton::clicked, this, [this, degree] { m_view.sendPitchNumber(degree); });
    }
    int line = 2;
    const auto add = [grid, &line](const QString& title, QWidget* control) {
        grid->addWidget(new QLabel(title), line, 0, 1, 2);
        grid->addWidget(control, line, 2, 1, 6);
        ++line;
    };
    m_duration = ancientPanelChoice({{"Whole", 0}, {"Dotted half", 1}, {"Half", 2}, {"Dotted quarter", 3},
        {"Quarter", 4}, {"Dotted eighth", 5}, {"Eighth", 6}, {"Dotted sixteenth", 7}, {"Sixteenth", 8},
        {"Thirty-second", 9}});
    m_duration->setCurrentIndex(m_view.durationTag());
    add(QStringLiteral("Duration"), m_duration);
    connect(m_duration, &QComboBox::activated, this, [this](int kind) { m_view.sendDurationTagValue(kind); });
    auto* circle = ancientPanelChoice({{"First beat", 0}, {"Middle beat", 1}, {"None", 2}});
    circle->setCurrentIndex(2);
    add(QStringLiteral("Circle"), circle);
    connect(circle, &QComboBox::activated, this, [this](int value) { m_view.sendCircle(value); });
    m_addition = ancientPanelChoice({{"None", 0}, {"Addition", 1}, {"Mark 2", 2}, {"Mark 3", 3}});
    add(QStringLiteral("Addition"), m_addition);
    connect(m_addition, &QComboBox::activated, this, [this](int value) { m_view.sendAddition(value); });
    auto* accidental = ancientPanelChoice({{"None", 3}, {"Sharp", 1}, {"Flat", -1}});
    add(QStringLiteral("Accidental"), accidental);
    connect(accidental, &QComboBox::activated, this,
        [this, accidental](int index) { m_view.sendAccidentalTagValue(accidental->itemData(index).toInt()); });
    auto* tie = new QCheckBox(QStringLiteral("Tie"));
    add(QStringLiteral("Tie"), tie);
    connect(tie, &QCheckBox::toggled, this, [this](bool on) { m_view.tieCypherNotes(on ? 1 : 0); });

    auto* tuplets = new QWidget;
    auto* tupletRow = new QHBoxLayout(tuplets);
    tupletRow->setContentsMargins(0, 0, 0, 0);
    m_triplet = new QCheckBox(QStringLiteral("Triplet"));
    m_quintuplet = new QCheckBox(QStringLiteral("Quintuplet"));
    tupletRow->addWidget(m_triplet);
    tupletRow->addWidget(m_quintuplet);
    add(QStringLiteral("Tuplet"), tuplets);
    connect(m_triplet, &QCheckBox::toggled, this, [this](bool on) {
        m_view.doTriplet(on);
        if (on)
            m_quintuplet->setChecked(false);
    });
    connect(m_quintuplet, &QCheckBox::toggled, this, [this](bool on) {
        m_view.doQuintuplet(on);
        if (on)
            m_triplet->setChecked(false);
    });

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_enter = ancientPanelButton(QStringLiteral("Enter"), QStringLiteral("enterCypher"));
    m_rest = ancientPanelButton(QStringLiteral("Rest"), QStringLiteral("enterRest"));
    auto* load = ancientPanelButton(QStringLiteral("Load"), QStringLiteral("loadFromScore"));
    auto* undo = ancientPanelButton(QStringLiteral("Undo"), QStringLiteral("doUndo"));
    auto* redo = ancientPanelButton(QStringLiteral("Redo"), QStringLiteral("doRedo"));
    for (QPushButton* button : {m_enter, m_rest, load, undo, redo})
        actionRow->addWidget(button);
    grid->addWidget(actions, line++, 0, 1, 8);
    const auto chooser = [this] { return m_hooks.chooser ? m_hooks.chooser() : nullptr; };
    const auto score = [this] { return m_hooks.mainScore ? m_hooks.mainScore() : nullptr; };
    connect(m_enter, &QPushButton::clicked, this, [this, chooser, score] {
        if (Chooser* c = chooser(); c != nullptr && m_view.enterCypher(*c, score()))
            changed();
    });
    connect(m_rest, &QPushButton::clicked, this, [this, chooser, score] {
        if (Chooser* c = chooser(); c != nullptr && m_view.enterRest(*c, score()))
            changed();
    });
    connect(load, &QPushButton::clicked, this, [this, score] {
        m_view.loadFromScore(score());
        changed();
    });
    connect(undo, &QPushButton::clicked, this, [this, score] {
        if (ScoreView* s = score()) {
            s->undoer().undoLast();
            changed();
        }
    });
    connect(redo, &QPushButton::clicked, this, [this, score] {
        if (ScoreView* s = score()) {
            s->undoer().redoLast();
            changed();
        }
    });
}

QPushButton* AncientPanel::degreeButton(int degree) const
{
    return degree >= 0 && degree < 16 ? m_degrees[static_cast<std::size_t>(degree)] : nullptr;
}

void AncientPanel::passKeyStroke(char16_t key)
{
    Chooser* chooser = m_hooks.chooser ? m_hooks.chooser() : nullptr;
    if (chooser != nullptr && m_view.passKeyStroke(key, *chooser, m_hooks.mainScore ? m_hooks.mainScore() : nullptr)
        && (key == 13 || key == 3))
        changed();
}

void AncientPanel::changed()
{
    if (m_hooks.changed)
        m_hooks.changed();
    m_figures->update();
}

}  // namespace tessarel
