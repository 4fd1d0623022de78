/*
 * Builds the tool window for numbered notation and joins its controls to m_view, which holds the
 * note being composed, and to the main score, reached through m_hooks. A control's handler passes
 * the choice to m_view; the callback given to m_view, or the handler itself, then refreshes the
 * controls and pictures. Because showValues() sets controls whose signals lead back to those
 * handlers, it raises m_showing, and the handlers concerned return while it is up. Actions on the
 * score or its cursor finish with changed(), which calls the host's hook before the panel is shown
 * afresh.
 */
#include "views/panels/CypherPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

#include "document/score/ScoreView.h"
#include "interaction/cursor/InsertionCursor.h"
#include "interaction/keys/KeyboardEntry.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/OrnStruct.h"
#include "views/panels/FigureView.h"
#include "views/panels/KeySigView.h"

namespace tessarel {

namespace {

// The button takes no keyboard focus, so after a click the keys still go where they went before.
// It has no parent yet; the layout it is added to provides one.
QPushButton* cypherPanelButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Adding a widget to the row's layout makes the row its parent, so widgets made without one are
// owned from here on. The closing stretch keeps them together at the left.
QWidget* cypherPanelRow(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

// Fixed to two decimals, so 1.5 shows as "1.50".
QString cypherPanelSize(float size) { return QString::number(static_cast<double>(size), 'f', 2); }

}  // namespace

CypherPanel::CypherPanel(Drawer& drawer, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_drawer(drawer)
    , m_hooks(std::move(hooks))
    , m_view([this] {
        // m_view calls back here after a change. The call must be harmless before the controls
        // exist: showValues() returns while m_message is null, and the picture is tested here.
        showValues();
        if (m_figures != nullptr)
            m_figures->update();
    })
{
    setObjectName(QStringLiteral("CypherPanel"));
    setWindowTitle(QStringLiteral("Numbered Notation"));
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    row->addLayout(left);
    // The composing area: clicks and drags place the free symbols.
    auto* figures = new FigureView(QStringLiteral("cypherFigures"), QSize(300, 260),
        [this](Canvas& canvas, const Rect& bounds) { m_view.drawRect(m_drawer, canvas, bounds); }, this);
    figures->setTouches([this](Point at, const Rect& bounds) { m_view.placeSymbolAt(at, bounds); },
        [this](Point at, const Rect& bounds) { m_view.dragSymbolTo(at, bounds); });
    m_figures = figures;
    left->addWidget(m_figures, 0, Qt::AlignTop);

    // The palette: the symbol a click places next, at its own size.
    m_symbol = new QComboBox;
    m_symbol->setObjectName(QStringLiteral("symbolMatrix"));
    m_symbol->setFocusPolicy(Qt::NoFocus);
    // An item's index is its symbol type: the handler below passes the index on, and showValues()
    // selects by symbolType(). Items must stay in order from 0.
    for (int type = 0; type <= SymbolView::lastSymbolType; ++type)
        m_symbol->addItem(QStringLiteral("Symbol %1").arg(type));
    m_palette = new FigureView(QStringLiteral("symbolView"), QSize(150, 150),
        [this](Canvas& canvas, const Rect& bounds) { m_view.symbolView().drawRect(m_drawer, canvas, bounds); }, this);
    m_symbolSize = new QLabel;
    m_symbolSize->setObjectName(QStringLiteral("symbolSizeOutlet"));
    auto* smaller = cypherPanelButton(QStringLiteral("\u2212"), QStringLiteral("paletteSmaller"));
    auto* larger = cypherPanelButton(QStringLiteral("+"), QStringLiteral("paletteLarger"));
    auto* paletteControls = new QVBoxLayout;
    paletteControls->addWidget(m_symbol);
    paletteControls->addWidget(cypherPanelRow({new QLabel(QStringLiteral("Size")), smaller, m_symbolSize, larger}));
    // The last placed symbol's size, and taking it away again.
    m_lastSymbolSize = new QLabel;
    m_lastSymbolSize->setObjectName(QStringLiteral("lastSymbolSize"));
    auto* lastSmaller = cypherPanelButton(QStringLiteral("\u2212"), QStringLiteral("lastSymbolSmaller"));
    auto* lastLarger = cypherPanelButton(QStringLiteral("+"), QStringLiteral("lastSymbolLarger"));
    auto* clearLast = cypherPanelButton(QStringLiteral("Remove last"), QStringLiteral("clearLastSym"));
    paletteControls->addWidget(
        cypherPanelRow({new QLabel(QStringLiteral("Placed")), lastSmaller, m_lastSymbolSize, lastLarger}));
    paletteControls->addWidget(clearLast);
    auto* paletteRow = new QHBoxLayout;
    paletteRow->addWidget(m_palette, 0, Qt::AlignTop);
    paletteRow->addLayout(paletteControls);
    left->addLayout(paletteRow);
    left->addStretch(1);
    // activated fires when the user picks an item and not for setCurrentIndex(), so the combo box
    // handlers need no m_showing test. The spin boxes, check boxes and slider signal both kinds of
    // change and do need it.
    connect(m_symbol, &QComboBox::activated, this, [this](int type) {
        m_view.passSymTag(type);
        m_palette->update();
    });
    // Each binding is copied into the lambda by an initializer: clang before 16
    // cannot capture a structured binding itself.
    for (const auto& [button, step] : {std::pair {smaller, -1}, std::pair {larger, 1}}) {
        // The step is a direction, -1 or 1, and not a size. This changes the palette's symbol, the
        // one to be placed next, so the label and the palette are refreshed and the composing area
        // is left alone.
        connect(button, &QPushButton::clicked, this, [this, step = step] {
            m_view.symbolView().setSymbolSize(step);
            showValues();
            m_palette->update();
        });
    }
    // These steps go to m_view itself and act on the symbol already placed. Refreshing is left to
    // the callback handed to m_view at construction.
    for (const auto& [button, step] : {std::pair {lastSmaller, -1}, std::pair {lastLarger, 1}})
        connect(button, &QPushButton::clicked, this, [this, step = step] { m_view.setSymbolSize(step); });
    connect(clearLast, &QPushButton::clicked, this, [this] { m_view.clearLastSym(); });

    auto* grid = new QGridLayout;
    row->addLayout(grid);
    int line = 0;
    // Puts a title in column 0 and its control across the next five, then moves down a row. The
    // row counter is captured by reference, so the button rows added later carry on from it.
    const auto add = [grid, &line](const QString& title, QWidget* control) {
        grid->addWidget(new QLabel(title), line, 0);
        grid->addWidget(control, line, 1, 1, 5);
        ++line;
    };

    m_segment = new QComboBox;
    // The order is a contract: the index is the segment number given to passTabView(), and
    // showValues() reads 0, 1 and 2 as the third, second and first ornament.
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
    auto* extender = cypherPanelButton(QStringLiteral("\u2014"), QStringLiteral("setExtender"));
    auto* clear = cypherPanelButton(QStringLiteral("Clear"), QStringLiteral("clearCypherSegment"));
    digitRow->addWidget(extender);
    digitRow->addWidget(clear);
    add(QStringLiteral("Degree"), digits);
    connect(extender, &QPushButton::clicked, this, [this] { m_view.setExtender(); });
    // The selected segment is looked up at the click, so Clear acts on the figure chosen then and
    // not on the one chosen when the panel was built.
    connect(clear, &QPushButton::clicked, this, [this] { m_view.clearCypherSegment(m_view.selectedSegment()); });

    m_octave = new QSpinBox;
    m_octave->setRange(-3, 3);
    add(QStringLiteral("Octave"), m_octave);
    // Without the m_showing test, showing another figure's octave would send that value straight
    // back to m_view as if the user had entered it.
    connect(m_octave, &QSpinBox::valueChanged, this, [this](int octave) {
        if (m_showing)
            return;
        // Read once, so that the cell and the register number go to the same figure.
        const int segment = m_view.selectedSegment();
        m_view.setOctaveCell(segment, octave);
        m_view.sendRegisterNumber(segment, octave);
    });

    m_accidental = new QComboBox;
    // The data is what m_view receives, not the index: Flat is item 2 but sends -1. Natural is 0,
    // so "None" needs the separate noAccidental value.
    m_accidental->addItem(QStringLiteral("None"), CypherStruct::noAccidental);
    m_accidental->addItem(QStringLiteral("Sharp"), 1);
    m_accidental->addItem(QStringLiteral("Flat"), -1);
    m_accidental->addItem(QStringLiteral("Natural"), 0);
    m_bracket = new QCheckBox(QStringLiteral("In brackets"));
    m_bracket->setObjectName(QStringLiteral("bracketOutlet"));
    add(QStringLiteral("Accidental"), cypherPanelRow({m_accidental, m_bracket}));
    connect(m_accidental, &QComboBox::activated, this, [this](int index) {
        m_view.sendAccidentalTagValue(m_view.selectedSegment(), m_accidental->itemData(index).toInt());
    });
    // Brackets use the same call as the accidentals, under the tag -11, with the switch's state as
    // a third argument.
    connect(m_bracket, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing)
            m_view.sendAccidentalTagValue(m_view.selectedSegment(), -11, on);
    });

    // The hooks are read as the figures are drawn.
    m_ornHooks = new QComboBox;
    m_ornHooks->setObjectName(QStringLiteral("ornHookMatrix"));
    for (const char* name : {"No hook", "Hook 1", "Hook 2", "Hook 3", "Hook 4"})
        m_ornHooks->addItem(QString::fromLatin1(name));
    m_giftHooks = new QComboBox;
    m_giftHooks->setObjectName(QStringLiteral("giftHookMatrix"));
    for (const char* name : {"No gift hook", "Gift hook"})
        m_giftHooks->addItem(QString::fromLatin1(name));
    add(QStringLiteral("Hooks"), cypherPanelRow({m_ornHooks, m_giftHooks}));
    connect(m_ornHooks, &QComboBox::activated, this, [this](int hook) {
        m_view.setOrnHook(hook);
        sendMatrixOrnValue();
    });
    connect(m_giftHooks, &QComboBox::activated, this, [this](int hook) {
        m_view.setGiftHook(hook);
        sendMatrixOrnValue();
    });

    m_duration = new QComboBox;
    m_duration->setObjectName(QStringLiteral("durationMatrix"));
    // The index serves as the duration tag both ways, sent by the handler and read back by
    // durationTag(): "Dotted quarter" is 3. A new entry in the middle would shift the tags after
    // it.
    for (const char* name : {"Whole", "Dotted half", "Half", "Dotted quarter", "Quarter", "Dotted eighth", "Eighth",
             "Dotted sixteenth", "Sixteenth", "Thirty-second"})
        m_duration->addItem(QString::fromLatin1(name));
    add(QStringLiteral("Duration"), m_duration);
    connect(m_duration, &QComboBox::activated, this, [this](int kind) { m_view.sendDurationTagValue(kind); });

    m_triplet = new QCheckBox(QStringLiteral("Triplet"));
    m_quintuplet = new QCheckBox(QStringLiteral("Quintuplet"));
    m_quintuplet->setObjectName(QStringLiteral("quintupletButton"));
    m_includeDuration = new QCheckBox(QStringLiteral("Duration marks"));
    m_includeDuration->setObjectName(QStringLiteral("includeDurationOutlet"));
    add(QStringLiteral("Tuplet"), cypherPanelRow({m_triplet, m_quintuplet, m_includeDuration}));
    connect(m_triplet, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showing) {
            m_view.doTriplet(on);
            // Both tuplet boxes are read back from m_view, so they show what it settled on and not
            // merely what was clicked.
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
    m_position->setObjectName(QStringLiteral("verticalPositionMatrix"));
    m_position->setRange(-1, 1);
    m_noteSize = new QComboBox;
    m_noteSize->setObjectName(QStringLiteral("imageSizeOutlet"));
    m_noteSize->addItem(QStringLiteral("Normal"));
    m_noteSize->addItem(QStringLiteral("Compressed"));
    add(QStringLiteral("Position"), cypherPanelRow({m_position, new QLabel(QStringLiteral("Size")), m_noteSize}));
    connect(m_position, &QSpinBox::valueChanged, this, [this](int position) {
        if (!m_showing)
            m_view.setVerticalPosition(position);
    });
    // The item's index is the tag: 0 for normal, 1 for compressed.
    connect(m_noteSize, &QComboBox::activated, this, [this](int tag) {
        m_view.setNoteSizeTag(tag);
        m_figures->update();
    });

    // The key: the slider chooses, the staff shows it, entry and return take it.
    m_keySlider = new QSlider(Qt::Horizontal);
    m_keySlider->setObjectName(QStringLiteral("keySlider"));
    m_keySlider->setRange(-7, 7);
    m_keySlider->setFocusPolicy(Qt::NoFocus);
    m_keyOutlet = new QLabel;
    m_keyOutlet->setObjectName(QStringLiteral("keyOutlet"));
    m_keyOutlet->setMinimumWidth(24);
    // The view gets a function and not a pointer, so it asks for the main score when it needs it
    // and follows a change of score.
    m_keyView = new KeySigView(m_drawer, [this]() -> const ScoreView* { return mainScore(); });
    m_keyView->setObjectName(QStringLiteral("keyView"));
    m_keyView->setFixedSize(150, 64);
    m_keyView->setKeySigOutlet(m_keySlider);
    auto* key = new QWidget;
    auto* keyColumn = new QVBoxLayout(key);
    keyColumn->setContentsMargins(0, 0, 0, 0);
    keyColumn->addWidget(cypherPanelRow({m_keyView, m_keyOutlet}));
    keyColumn->addWidget(m_keySlider);
    add(QStringLiteral("Key"), key);
    connect(m_keySlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_showing)
            m_view.passKey(value);
    });

    // The main score's cursor, counted from 1 as the score window counts.
    m_measure = new QSpinBox;
    m_measure->setObjectName(QStringLiteral("measureOutlet"));
    m_measure->setRange(1, 9999);
    m_beat = new QSpinBox;
    m_beat->setObjectName(QStringLiteral("beatOutlet"));
    m_beat->setRange(1, 64);
    m_back = cypherPanelButton(QStringLiteral("\u25C0"), QStringLiteral("incementCursorBack"));
    m_forward = cypherPanelButton(QStringLiteral("\u25B6"), QStringLiteral("incementCursorForward"));
    add(QStringLiteral("Measure"),
        cypherPanelRow({m_measure, new QLabel(QStringLiteral("Beat")), m_beat, m_back, m_forward}));
    // mainNavigation() can be null and is passed on as it is. The cursor is moved along only when
    // setMeasure() reports true.
    connect(m_measure, &QSpinBox::valueChanged, this, [this](int measure) {
        if (!m_showing && CypherView::setMeasure(mainNavigation(), measure))
            cursorMoved();
    });
    // The field holds whole beats, though the navigation takes a float and passCursorPosition()
    // may bring a fraction.
    connect(m_beat, &QSpinBox::valueChanged, this, [this](int beat) {
        if (!m_showing && CypherView::setBeat(mainNavigation(), static_cast<float>(beat)))
            cursorMoved();
    });
    // Back passes 1 and forward -1, unlike the size buttons above, where the minus button passes
    // -1.
    for (const auto& [button, direction] : {std::pair {m_back, 1}, std::pair {m_forward, -1}}) {
        connect(button, &QPushButton::clicked, this, [this, direction = direction] {
            if (CypherView::incementCursor(mainNavigation(), direction))
                cursorMoved();
        });
    }

    m_enter = cypherPanelButton(QStringLiteral("Enter"), QStringLiteral("enterCypher"));
    m_load = cypherPanelButton(QStringLiteral("Load"), QStringLiteral("loadFromScore"));
    m_return = cypherPanelButton(QStringLiteral("Return"), QStringLiteral("returnToScore"));
    auto* undo = cypherPanelButton(QStringLiteral("Undo"), QStringLiteral("doUndo"));
    auto* redo = cypherPanelButton(QStringLiteral("Redo"), QStringLiteral("doRedo"));
    // Spans all six columns, the title's and the control's five. The increment after use leaves
    // the counter on the next free row.
    grid->addWidget(cypherPanelRow({m_enter, m_load, m_return, undo, redo}), line++, 0, 1, 6);
    m_toCypher = cypherPanelButton(QStringLiteral("To Numbered"), QStringLiteral("convertToCypher"));
    m_toWestern = cypherPanelButton(QStringLiteral("To Western"), QStringLiteral("convertToWestern"));
    m_tie = cypherPanelButton(QStringLiteral("Tie"), QStringLiteral("tieCypherNotes"));
    grid->addWidget(cypherPanelRow({m_toCypher, m_toWestern, m_tie}), line++, 0, 1, 6);
    // Must be made after the controls showValues() fills, because a non-null m_message is what
    // tells that method they exist.
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("conversionMessage"));
    m_message->setWordWrap(true);
    grid->addWidget(m_message, line++, 0, 1, 6);

    // Entering needs a chooser; without one the click does nothing. The host hears of it just when
    // enterCypher() reports true.
    connect(m_enter, &QPushButton::clicked, this, [this] {
        Chooser* chooser = m_hooks.chooser ? m_hooks.chooser() : nullptr;
        if (chooser != nullptr && m_view.enterCypher(*chooser, mainScore()))
            changed();
    });
    // Unlike Enter and Return, loading has no result to test, so changed() follows in each case.
    connect(m_load, &QPushButton::clicked, this, [this] {
        m_view.loadFromScore(mainScore());
        changed();
    });
    connect(m_return, &QPushButton::clicked, this, [this] {
        if (m_view.returnToScore(mainScore()))
            changed();
    });
    connect(undo, &QPushButton::clicked, this, [this] {
        if (CypherView::doUndo(mainScore()))
            changed();
    });
    connect(redo, &QPushButton::clicked, this, [this] {
        if (CypherView::doRedo(mainScore()))
            changed();
    });
    connect(m_toCypher, &QPushButton::clicked, this, [this] { converted(m_view.convertToCypher(mainScore())); });
    // Converting this way needs the chooser as well. Without one, the message of the previous
    // conversion stays.
    connect(m_toWestern, &QPushButton::clicked, this, [this] {
        if (Chooser* chooser = m_hooks.chooser ? m_hooks.chooser() : nullptr)
            converted(m_view.convertToWestern(*chooser, mainScore()));
    });
    connect(m_tie, &QPushButton::clicked, this, [this] {
        if (m_view.tieCypherNotes(mainScore()))
            changed();
    });
    // Fills the controls for the first time; the calls before m_message existed did nothing.
    showValues();
}

// Gives null for a digit outside 0 to 9.
QPushButton* CypherPanel::digitButton(int digit) const
{
    return digit >= 0 && digit < 10 ? m_digits[static_cast<std::size_t>(digit)] : nullptr;
}

// Asks the hook at each call and keeps nothing, so the answer follows the host. Null means no hook
// or no score, and callers have to allow for both.
ScoreView* CypherPanel::mainScore() const { return m_hooks.mainScore ? m_hooks.mainScore() : nullptr; }

// Needs an entry and a main score together, otherwise null. The pointer leads into the entry
// object, so use it at once and do not store it.
Navigation* CypherPanel::mainNavigation() const
{
    KeyboardEntry* entry = m_hooks.mainEntry ? m_hooks.mainEntry() : nullptr;
    return entry != nullptr && mainScore() != nullptr ? &entry->navigation() : nullptr;
}

// With a main score and a widget for its keys, the whole event goes there and the panel does
// nothing more with it. Otherwise the key is the panel's own, and its first character goes to
// passKeyStroke().
void CypherPanel::keyPressEvent(QKeyEvent* event)
{
    QWidget* score = mainScore() != nullptr && m_hooks.scoreKeys ? m_hooks.scoreKeys() : nullptr;
    if (score != nullptr) {
        QApplication::sendEvent(score, event);
        return;
    }
    const QString text = event->text();
    // Keys such as Shift or the arrows carry no text. They take the default handling, and at(0)
    // below needs at least one character.
    if (text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    passKeyStroke(text.at(0).unicode());
}

// Without a chooser, no key reaches m_view, not even a digit.
void CypherPanel::passKeyStroke(char16_t key)
{
    Chooser* chooser = m_hooks.chooser ? m_hooks.chooser() : nullptr;
    if (chooser == nullptr)
        return;
    const bool enters = key == 13 || key == 3;
    // m_view is asked first so that each key reaches it; with the operands swapped, keys other
    // than 13 and 3 would be dropped. The host is told just for those two, and only if m_view
    // reports true.
    if (m_view.passKeyStroke(key, *chooser, mainScore()) && enters)
        changed();
}

void CypherPanel::passMessage(std::string_view command) { m_view.passMessage(command); }

// Takes the cursor's position from outside and shows it. showValues() raises m_showing, so filling
// the measure and beat fields does not move the cursor again.
void CypherPanel::passCursorPosition(int measure, float beat)
{
    m_view.passCursorPosition(measure, beat);
    showValues();
}

// Passes no value: the hook is already in m_view when this runs, and a repaint is enough to show
// it.
void CypherPanel::sendMatrixOrnValue() { m_figures->update(); }

// Sets the insertion cursor before changed(), because changed() refills the measure and beat
// fields, which should show the new place.
void CypherPanel::cursorMoved()
{
    // The bar follows, and with it the fields (the cursor reports itself).
    if (KeyboardEntry* entry = m_hooks.mainEntry ? m_hooks.mainEntry() : nullptr)
        entry->insertionCursor().setCursor();
    changed();
}

// Shows the result's message and refreshes in either case, without testing whether the conversion
// went through.
void CypherPanel::converted(const Editor::NotationConversion& result)
{
    m_message->setText(QString::fromStdString(result.message));
    changed();
}

void CypherPanel::changed()
{
    // The host goes first, so whatever its hook alters in m_view is included when the controls are
    // filled below.
    if (m_hooks.changed)
        m_hooks.changed();
    showValues();
    m_figures->update();
}

// Copies m_view's state into the controls; nothing flows the other way here.
void CypherPanel::showValues()
{
    if (m_message == nullptr)
        return;
    // From here to the reset at the end, handlers that test this flag ignore the signals set off
    // below. With key 3, for example, setValue(3) makes the slider signal, and its handler returns
    // without calling passKey(). A return added in between would leave those controls dead.
    m_showing = true;
    const int segment = m_view.selectedSegment();
    m_segment->setCurrentIndex(segment);
    m_octave->setValue(m_view.octaveCell(segment));
    m_duration->setCurrentIndex(m_view.durationTag());
    m_triplet->setChecked(m_view.triplet());
    m_quintuplet->setChecked(m_view.quintuplet());
    m_includeDuration->setChecked(m_view.includeDuration());
    m_position->setValue(m_view.verticalPosition());
    m_noteSize->setCurrentIndex(m_view.noteSizeTag());
    m_ornHooks->setCurrentIndex(m_view.ornHook());
    m_giftHooks->setCurrentIndex(m_view.giftHook());
    // The bracket switch shows the selected figure's brackets.
    bool bracketed = false;
    // With no main note, the box is shown unchecked.
    if (const CypherStruct* note = m_view.mainCypher()) {
        if (segment == CypherView::mainSegment) {
            bracketed = note->accBracketOn();
        } else {
            // The numbers follow the order of the Figure box: 1 is "Ornament 2" and so gives
            // orn2(). "None" gives null, as a figure may do itself, hence the test below.
            const OrnStruct* figure = segment == 0 ? note->orn3()
                : segment == 1                      ? note->orn2()
                : segment == 2                      ? note->orn1()
                : segment == CypherView::giftSegment ? note->gift()
                                                     : nullptr;
            bracketed = figure != nullptr && figure->accBracketOn();
        }
    }
    m_bracket->setChecked(bracketed);
    // Slider, staff and name are set from the same key() value, so the three agree.
    m_keySlider->setValue(m_view.key());
    m_keyView->drawKeySig(m_view.key());
    m_keyOutlet->setText(QString::fromLatin1(m_view.keyName()));
    m_symbol->setCurrentIndex(m_view.symbolType());
    m_symbolSize->setText(cypherPanelSize(m_view.symbolView().getRelativeSize()));
    m_lastSymbolSize->setText(cypherPanelSize(m_view.symbolSize()));
    // setValue() clamps to the field's range, 1 to 9999 here. As m_showing is still up, a clamped
    // value is not sent on to the cursor.
    m_measure->setValue(m_view.measureField());
    m_beat->setValue(m_view.beatField());
    m_showing = false;
}

}  // namespace tessarel
