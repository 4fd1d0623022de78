/*
 * Builds the entry window and passes what its controls and keys say to the AncientView, which
 * holds the note being composed. The score, its cursor and the chooser are fetched through hooks
 * at each use, so the panel follows whichever score is open and copes with none. Actions that
 * alter something end in changed(), which calls the outside hook and repaints the figure. The
 * measure and beat boxes work in both directions, so showCursor() raises m_showing while it fills
 * them, to keep its own writes from being taken for the user's.
 */
#include "views/panels/AncientPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

#include "document/score/ScoreView.h"
#include "interaction/cursor/InsertionCursor.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/panels/CypherView.h"
#include "views/panels/FigureView.h"

namespace tessarel {

namespace {

// The button is made without a parent and belongs to the panel once it is placed in a layout
// there, so each result has to be added to one.
QPushButton* ancientPanelButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    // A click then leaves the keyboard focus where it was, so typing can go on after a button is
    // used.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Each item carries its number as item data. The signals used here report the item's position
// instead, so a handler may use the position directly only where the numbers run 0, 1, 2 in list
// order.
QComboBox* ancientPanelChoice(std::initializer_list<std::pair<const char*, int>> items)
{
    auto* choice = new QComboBox;
    choice->setFocusPolicy(Qt::NoFocus);
    for (const auto& [name, value] : items)
        choice->addItem(QString::fromUtf8(name), value);
    return choice;
}

}  // namespace

// The drawer is kept by reference and used at each repaint, so it has to outlive the panel.
AncientPanel::AncientPanel(Drawer& drawer, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_drawer(drawer)
    , m_hooks(std::move(hooks))
    , m_view([this] {
        // The view is built in the initializer list and the figure widget only later in the body,
        // so the repaint callback has to allow for there being no widget yet.
        if (m_figures != nullptr)
            m_figures->update();
    })
{
    setObjectName(QStringLiteral("AncientChinesePanel"));
    setWindowTitle(QStringLiteral("Early Notation"));
    auto* row = new QHBoxLayout(this);
    // Drawing happens through this callback whenever the widget repaints, so it shows the view's
    // state at that moment and needs no copy of the note.
    m_figures = new FigureView(QStringLiteral("ancientFigures"), QSize(200, 200),
        [this](Canvas& canvas, const Rect& bounds) { m_view.drawRect(m_drawer, canvas, bounds); }, this);
    row->addWidget(m_figures, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    row->addLayout(grid);

    // Sixteen buttons fill two rows of eight: degree 11 lands in row 1, column 3. The degree is
    // captured by value, so each button keeps its own number after the loop has moved on.
    for (int degree = 0; degree < 16; ++degree) {
        auto* button = ancientPanelButton(QString::number(degree), QStringLiteral("degree%1").arg(degree));
        button->setFixedWidth(30);
        m_degrees[static_cast<std::size_t>(degree)] = button;
        grid->addWidget(button, degree / 8, degree % 8);
        connect(button, &QPushButton::clicked, this, [this, degree] { m_view.sendPitchNumber(degree); });
    }
    // The next free grid row, since the degree buttons take rows 0 and 1. The add helper and the
    // button rows further down both advance it, so the order of the calls is the order on screen.
    int line = 2;
    // Titles span two columns and controls the other six, which matches the eight columns of
    // degree buttons.
    const auto add = [grid, &line](const QString& title, QWidget* control) {
        grid->addWidget(new QLabel(title), line, 0, 1, 2);
        grid->addWidget(control, line, 2, 1, 6);
        ++line;
    };
    // The numbers equal the positions in the list, and both the starting index and the handler
    // below rely on that. A new duration put in the middle would shift the ones after it.
    m_duration = ancientPanelChoice({{"Whole", 0}, {"Dotted half", 1}, {"Half", 2}, {"Dotted quarter", 3},
        {"Quarter", 4}, {"Dotted eighth", 5}, {"Eighth", 6}, {"Dotted sixteenth", 7}, {"Sixteenth", 8},
        {"Thirty-second", 9}});
    m_duration->setCurrentIndex(m_view.durationTag());
    add(QStringLiteral("Duration"), m_duration);
    connect(m_duration, &QComboBox::activated, this, [this](int kind) { m_view.sendDurationTagValue(kind); });
    auto* circle = ancientPanelChoice({{"First beat", 0}, {"Middle beat", 1}, {"None", 2}});
    circle->setCurrentIndex(2);
    add(QStringLiteral("Circle"), circle);
    // activated is sent for a choice by the user and not for setCurrentIndex(), so showing None at
    // the start sends nothing to the view.
    connect(circle, &QComboBox::activated, this, [this](int value) { m_view.sendCircle(value); });
    m_addition = ancientPanelChoice({{"None", 0}, {"Addition", 1}, {"Mark 2", 2}, {"Mark 3", 3}});
    add(QStringLiteral("Addition"), m_addition);
    connect(m_addition, &QComboBox::activated, this, [this](int value) { m_view.sendAddition(value); });
    // The numbers here differ from the positions, so the handler looks up the item data: Flat is
    // at position 2 and sends -1.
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
    // At most one of the two switches stays on. With Quintuplet on, checking Triplet calls
    // doTriplet(true) and then clears the other box, whose own handler calls doQuintuplet(false).
    // Switching off does not touch the other box, so the two handlers cannot call each other
    // endlessly.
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

    // The main score's cursor, counted from 1 as the score window counts.
    m_measure = new QSpinBox;
    m_measure->setObjectName(QStringLiteral("measureOutlet"));
    m_measure->setRange(1, 9999);
    m_beat = new QSpinBox;
    m_beat->setObjectName(QStringLiteral("beatOutlet"));
    m_beat->setRange(1, 64);
    m_back = ancientPanelButton(QStringLiteral("\u25C0"), QStringLiteral("incementCursorBack"));
    m_forward = ancientPanelButton(QStringLiteral("\u25B6"), QStringLiteral("incementCursorForward"));
    auto* cursor = new QWidget;
    auto* cursorRow = new QHBoxLayout(cursor);
    cursorRow->setContentsMargins(0, 0, 0, 0);
    cursorRow->addWidget(m_measure);
    cursorRow->addWidget(new QLabel(QStringLiteral("Beat")));
    cursorRow->addWidget(m_beat);
    cursorRow->addWidget(m_back);
    cursorRow->addWidget(m_forward);
    add(QStringLiteral("Measure"), cursor);
    // valueChanged is also sent when the program sets the box, so m_showing is tested first.
    // Without it, a cursor moving from measure 3 to 4 would be shown here, sent back to the score
    // as an edit and reported as a change.
    connect(m_measure, &QSpinBox::valueChanged, this, [this](int measure) {
        if (!m_showing && CypherView::setMeasure(mainNavigation(), measure))
            cursorMoved();
    });
    connect(m_beat, &QSpinBox::valueChanged, this, [this](int beat) {
        if (!m_showing && CypherView::setBeat(mainNavigation(), static_cast<float>(beat)))
            cursorMoved();
    });
    // Each binding is copied into the lambda by an initializer: clang before 16
    // cannot capture a structured binding itself.
    for (const auto& [button, direction] : {std::pair {m_back, 1}, std::pair {m_forward, -1}}) {
        // The cursor is redrawn only when the step reports success, so a refused step leaves the
        // score and the figure alone.
        connect(button, &QPushButton::clicked, this, [this, direction = direction] {
            if (CypherView::incementCursor(mainNavigation(), direction))
                cursorMoved();
        });
    }

    // Lines up the buttons in a widget of their own, which becomes their parent. The stretch at
    // the end keeps them at the left at their natural width.
    const auto buttonRow = [](std::initializer_list<QPushButton*> buttons) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        for (QPushButton* button : buttons)
            layout->addWidget(button);
        layout->addStretch(1);
        return row;
    };
    m_enter = ancientPanelButton(QStringLiteral("Enter"), QStringLiteral("enterCypher"));
    m_rest = ancientPanelButton(QStringLiteral("Rest"), QStringLiteral("enterRest"));
    auto* load = ancientPanelButton(QStringLiteral("Load"), QStringLiteral("loadFromScore"));
    auto* back = ancientPanelButton(QStringLiteral("Return"), QStringLiteral("returnToScore"));
    auto* undo = ancientPanelButton(QStringLiteral("Undo"), QStringLiteral("doUndo"));
    auto* redo = ancientPanelButton(QStringLiteral("Redo"), QStringLiteral("doRedo"));
    grid->addWidget(buttonRow({m_enter, m_rest, load, back, undo, redo}), line++, 0, 1, 8);
    m_toAncient = ancientPanelButton(QStringLiteral("To Early"), QStringLiteral("convertToAncient"));
    m_toWestern = ancientPanelButton(QStringLiteral("To Western"), QStringLiteral("convertToWestern"));
    m_toCypher = ancientPanelButton(QStringLiteral("To Numbered"), QStringLiteral("convertToCypher"));
    grid->addWidget(buttonRow({m_toAncient, m_toWestern, m_toCypher}), line++, 0, 1, 8);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("conversionMessage"));
    m_message->setWordWrap(true);
    grid->addWidget(m_message, line++, 0, 1, 8);

    // Looks the chooser up at the time of the click. Handlers take a copy of this small lambda,
    // because the local one is gone once the constructor returns.
    const auto chooser = [this] { return m_hooks.chooser ? m_hooks.chooser() : nullptr; };
    // The chooser is tested before it is dereferenced, and changed() follows only when the view
    // reports that the note went in. The score may be null here and is passed on as it is.
    connect(m_enter, &QPushButton::clicked, this, [this, chooser] {
        if (Chooser* c = chooser(); c != nullptr && m_view.enterCypher(*c, mainScore()))
            changed();
    });
    connect(m_rest, &QPushButton::clicked, this, [this, chooser] {
        if (Chooser* c = chooser(); c != nullptr && m_view.enterRest(*c, mainScore()))
            changed();
    });
    // Loading is reported as a change without a test, so the figure is repainted with whatever the
    // view now holds.
    connect(load, &QPushButton::clicked, this, [this] {
        m_view.loadFromScore(mainScore());
        changed();
    });
    connect(back, &QPushButton::clicked, this, [this] { m_view.returnToScore(); });
    connect(undo, &QPushButton::clicked, this, [this] {
        if (m_view.doUndo(mainScore()))
            changed();
    });
    connect(redo, &QPushButton::clicked, this, [this] {
        if (m_view.doRedo(mainScore()))
            changed();
    });
    connect(m_toAncient, &QPushButton::clicked, this, [this] { converted(m_view.convertToAncient(mainScore())); });
    // Without a chooser no conversion is tried, and the message from the one before stays on show.
    // Converting to early notation needs no chooser and goes straight ahead.
    connect(m_toWestern, &QPushButton::clicked, this, [this, chooser] {
        if (Chooser* c = chooser())
            converted(m_view.convertToWestern(*c, mainScore()));
    });
    connect(m_toCypher, &QPushButton::clicked, this, [this, chooser] {
        if (Chooser* c = chooser())
            converted(m_view.convertToCypher(*c, mainScore()));
    });
    // Comes last because it writes to the measure and beat boxes, which must exist by then.
    showCursor();
}

// Gives null for a degree outside 0 to 15 instead of reading past the array.
QPushButton* AncientPanel::degreeButton(int degree) const
{
    return degree >= 0 && degree < 16 ? m_degrees[static_cast<std::size_t>(degree)] : nullptr;
}

// The event is delivered to the score's page directly, and the early return keeps the panel from
// handling the same key twice. The panel's own handling is reached when there is no score, no
// scoreKeys hook, or no page.
void AncientPanel::keyPressEvent(QKeyEvent* event)
{
    QWidget* score = mainScore() != nullptr && m_hooks.scoreKeys ? m_hooks.scoreKeys() : nullptr;
    if (score != nullptr) {
        QApplication::sendEvent(score, event);
        return;
    }
    // Keys such as the arrows or a lone Shift produce no text. They go to the base class, which
    // also keeps at(0) from reading an empty string.
    const QString text = event->text();
    if (text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    passKeyStroke(text.at(0).unicode());
}

// Drops the key when there is no chooser. The view handles the others, but changed() is called
// only for codes 13 and 3, and only if the view accepted them.
void AncientPanel::passKeyStroke(char16_t key)
{
    Chooser* chooser = m_hooks.chooser ? m_hooks.chooser() : nullptr;
    if (chooser != nullptr && m_view.passKeyStroke(key, *chooser, mainScore()) && (key == 13 || key == 3))
        changed();
}

// Takes positions counted from 0 and lets the view store them first, since showCursor() reads back
// the view's fields, which count from 1: measure 0 shows as 1.
void AncientPanel::passCursorPosition(int measure, float beat)
{
    m_view.passCursorPosition(measure, beat);
    showCursor();
}

ScoreView* AncientPanel::mainScore() const { return m_hooks.mainScore ? m_hooks.mainScore() : nullptr; }

// Gives a navigation only when there is both a keyboard entry and an open score. Callers hand the
// result on without testing it, so null is what stands for no cursor to move.
Navigation* AncientPanel::mainNavigation() const
{
    KeyboardEntry* entry = m_hooks.mainEntry ? m_hooks.mainEntry() : nullptr;
    return entry != nullptr && mainScore() != nullptr ? &entry->navigation() : nullptr;
}

// Run after the navigation has moved, so that setCursor() brings the insertion cursor to the new
// place before the change is reported.
void AncientPanel::cursorMoved()
{
    if (KeyboardEntry* entry = m_hooks.mainEntry ? m_hooks.mainEntry() : nullptr)
        entry->insertionCursor().setCursor();
    changed();
}

// Shows the conversion's message whatever the outcome, so a refusal is explained in the same label
// as a success.
void AncientPanel::converted(const Editor::NotationConversion& result)
{
    m_message->setText(QString::fromStdString(result.message));
    changed();
}

// Fills both boxes from the view. The flag has to cover both writes, because setValue() sends its
// signal before it returns. The boxes hold the values within their ranges, 1 to 9999 and 1 to 64.
void AncientPanel::showCursor()
{
    m_showing = true;
    m_measure->setValue(m_view.measureField());
    m_beat->setValue(m_view.beatField());
    m_showing = false;
}

// Calls the hook before asking for the repaint. update() only schedules the drawing, so the figure
// is painted afterwards with the final state.
void AncientPanel::changed()
{
    if (m_hooks.changed)
        m_hooks.changed();
    m_figures->update();
}

}  // namespace tessarel
