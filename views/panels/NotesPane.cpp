/*
 * Builds the inspector's column of note tools and turns each press into a command on the main
 * score. Most controls only hold a choice; an action method reads it, hands it to the command
 * object given at construction and ends in finish(), which tells the host. Buttons, clicked cells
 * and hot keys share those methods, so they act on the same choices. Tuning passes through one
 * NoteTuningField that the slider and the text field both write and are both redrawn from. The
 * tuplet buttons mirror the entry state, which calls back when they must be redrawn.
 */
#include "views/panels/NotesPane.h"
#include "views/panels/PaneButton.h"

#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "interaction/menus/CommandRouter.h"
#include "views/panels/BeamCommands.h"
#include "views/panels/ButtonMatrix.h"
#include "views/panels/EntryTuplets.h"
#include "views/panels/NotationCommands.h"
#include "views/panels/NotationMainScore.h"

namespace tessarel {

// The command objects are kept as references, so they must outlive the pane. The host is moved
// into m_host, and the body must use that member, since the parameter is left moved-from. Its
// hotButton is called without a check and has to be set, whereas done and controls may be empty.
// Widgets are created group by group and placed in the column only at the end.
NotesPane::NotesPane(NotationCommands& commands, NotationMainScore& score, BeamCommands& beams,
    EntryTuplets& entryTuplets, InspectorPaneHost host, QWidget* parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_score(score)
    , m_beams(beams)
    , m_entryTuplets(entryTuplets)
    , m_host(std::move(host))
{
    setObjectName(QStringLiteral("notesSubview"));
    auto* column = new QVBoxLayout(this);

    // Duration indices of the editor: 0 whole to 7 the 128th.
    auto* values = new QGroupBox(QStringLiteral("Value"), this);
    // No cell is selected here, so until a value is clicked the hot key's reading of this matrix
    // falls back to its own default in routeCommands.
    m_rhythm = new ButtonMatrix({{0, QStringLiteral("1")}, {1, QStringLiteral("1/2")}, {2, QStringLiteral("1/4")},
                                    {3, QStringLiteral("1/8")}, {4, QStringLiteral("1/16")}, {5, QStringLiteral("1/32")},
                                    {6, QStringLiteral("1/64")}, {7, QStringLiteral("1/128")}},
        4, values);
    m_rhythm->setObjectName(QStringLiteral("rhythmOutlet"));
    // The tag is passed straight on as the duration index, so clicking "1/8" sends 3.
    connect(m_rhythm, &ButtonMatrix::tagClicked, this, [this](int32_t tag) { changeRhythm(tag); });
    auto* dots = new QHBoxLayout;
    // The argument picks the direction: 0 adds a dot and 1 removes one.
    dots->addWidget(paneButton(QStringLiteral("Add Dot"), QStringLiteral("addDot"), values, [this] {
        m_commands.changeDot(0);
        finish();
    }));
    dots->addWidget(paneButton(QStringLiteral("Remove Dot"), QStringLiteral("removeDot"), values, [this] {
        m_commands.changeDot(1);
        finish();
    }));
    dots->addStretch(1);
    dots->addWidget(m_host.hotButton(58, values));
    auto* valuesLayout = new QVBoxLayout(values);
    valuesLayout->addWidget(m_rhythm);
    valuesLayout->addLayout(dots);

    auto* heads = new QGroupBox(QStringLiteral("Notehead"), this);
    // The tags are the notehead kinds sent to the command, not cell positions. They jump from 8 to
    // 11, so a new cell needs its own kind and must not renumber its neighbours.
    m_notehead = new ButtonMatrix({{0, QStringLiteral("Normal")}, {1, QStringLiteral("Diamond")},
                                      {2, QStringLiteral("Cross")}, {3, QStringLiteral("None")},
                                      {4, QStringLiteral("Solid Diamond")}, {5, QStringLiteral("Open Diamond")},
                                      {6, QStringLiteral("Circle")}, {7, QStringLiteral("Triangle")},
                                      {8, QStringLiteral("Arrow")}, {11, QStringLiteral("Side Cross")},
                                      {12, QStringLiteral("Inhale")}, {13, QStringLiteral("Exhale")},
                                      {14, QStringLiteral("Strum")}, {15, QStringLiteral("Open Strum")}},
        4, heads);
    m_notehead->setObjectName(QStringLiteral("noteheadOutlet"));
    // The clicked tag is dropped because changeNotehead() reads the matrix itself, which lets the
    // hot key, having no clicked cell, use the same method.
    connect(m_notehead, &ButtonMatrix::tagClicked, this, [this](int32_t) { changeNotehead(); });
    auto* headsLayout = new QVBoxLayout(heads);
    headsLayout->addWidget(m_notehead);
    auto* headButtons = new QHBoxLayout;
    headButtons->addWidget(paneButton(
        QStringLiteral("Toggle Notehead"), QStringLiteral("toggleNotehead"), heads, [this] {
            m_commands.toggleNotehead();
            finish();
        }));
    headButtons->addStretch(1);
    headButtons->addWidget(m_host.hotButton(60, heads));
    headsLayout->addLayout(headButtons);

    // A cell's tag asks for tag + 1 strokes.
    auto* tremolos = new QGroupBox(QStringLiteral("Tremolo"), this);
    // Clicking a cell here is not connected to any command. The choice waits for Add, Force or
    // Beam, which all read this one matrix.
    m_tremolo = new ButtonMatrix({{0, QStringLiteral("1 Stroke")}, {1, QStringLiteral("2 Strokes")},
                                     {2, QStringLiteral("3 Strokes")}, {3, QStringLiteral("4 Strokes")}},
        4, tremolos);
    m_tremolo->setObjectName(QStringLiteral("tremTypeOutlet"));
    // A selection from the start makes the buttons usable at once, with one stroke.
    m_tremolo->selectTag(0);
    auto* tremoloButtons = new QHBoxLayout;
    tremoloButtons->addWidget(
        paneButton(QStringLiteral("Add"), QStringLiteral("addTremolo"), tremolos, [this] { addTremolo(); }));
    tremoloButtons->addWidget(
        paneButton(QStringLiteral("Force"), QStringLiteral("forceTremolo"), tremolos, [this] { forceTremolo(); }));
    // Up and Down send a step of 1 or -1 and ignore the stroke cell.
    tremoloButtons->addWidget(paneButton(QStringLiteral("Up"), QStringLiteral("tremoloUp"), tremolos, [this] {
        m_commands.adjustTremolo(1);
        finish();
    }));
    tremoloButtons->addWidget(paneButton(QStringLiteral("Down"), QStringLiteral("tremoloDown"), tremolos, [this] {
        m_commands.adjustTremolo(-1);
        finish();
    }));
    tremoloButtons->addWidget(
        paneButton(QStringLiteral("Remove"), QStringLiteral("removeTremolo"), tremolos, [this] {
            m_commands.removeTremolo();
            finish();
        }));
    auto* tremoloBeam = paneButton(
        QStringLiteral("Beam"), QStringLiteral("createTremoloBeam"), tremolos, [this] { createTremoloBeam(); });
    tremoloBeam->setToolTip(QStringLiteral("Joins the first and last selected notes by tremolo beams"));
    tremoloButtons->addWidget(tremoloBeam);
    tremoloButtons->addWidget(m_host.hotButton(55, tremolos));
    tremoloButtons->addWidget(m_host.hotButton(54, tremolos));
    auto* tremolosLayout = new QVBoxLayout(tremolos);
    tremolosLayout->addWidget(m_tremolo);
    tremolosLayout->addLayout(tremoloButtons);

    auto* playback = new QGroupBox(QStringLiteral("Playback duration"), this);
    m_duration = new QDoubleSpinBox(playback);
    m_duration->setObjectName(QStringLiteral("fullDurationOutlet"));
    // The range is set before the value because a spin box clamps what it is given. Three decimals
    // allow short lengths such as 0.125 beats, which two would round.
    m_duration->setRange(0.0, 64.0);
    m_duration->setDecimals(3);
    m_duration->setSingleStep(0.25);
    m_duration->setValue(1.0);
    m_duration->setSuffix(QStringLiteral(" beats"));
    auto* playbackLayout = new QHBoxLayout(playback);
    playbackLayout->addWidget(m_duration, 1);
    playbackLayout->addWidget(paneButton(
        QStringLiteral("Set"), QStringLiteral("alterNoteDuration"), playback, [this] { alterNoteDuration(); }));
    playbackLayout->addWidget(m_host.hotButton(161, playback));

    auto* feathers = new QGroupBox(QStringLiteral("Feathered beams"), this);
    // Unlike the tremolo cells, these tags start at 1 and equal their labels, so 1 is also the
    // fallback when createFeatheredBeams() reads the matrix.
    m_feather = new ButtonMatrix({{1, QStringLiteral("1")}, {2, QStringLiteral("2")}, {3, QStringLiteral("3")},
                                     {4, QStringLiteral("4")}, {5, QStringLiteral("5")}, {6, QStringLiteral("6")}},
        6, feathers);
    m_feather->setObjectName(QStringLiteral("featheredBeamMatrix"));
    m_feather->selectTag(1);
    auto* featherButtons = new QHBoxLayout;
    featherButtons->addWidget(paneButton(
        QStringLiteral("Feather"), QStringLiteral("createFeatheredBeams"), feathers, [this] { createFeatheredBeams(); }));
    featherButtons->addWidget(
        paneButton(QStringLiteral("Clear"), QStringLiteral("clearAllFeatheredBeams"), feathers, [this] {
            m_commands.clearAllFeatheredBeams();
            finish();
        }));
    auto* feathersLayout = new QVBoxLayout(feathers);
    feathersLayout->addWidget(m_feather);
    feathersLayout->addLayout(featherButtons);

    auto* tuning = new QGroupBox(QStringLiteral("Tuning (cents)"), this);
    m_tuningSlider = new QSlider(Qt::Horizontal, tuning);
    m_tuningSlider->setObjectName(QStringLiteral("tuningSlider"));
    // The slider's limits come from the tuning field's own constants, so the two agree on how far
    // the slider reaches.
    m_tuningSlider->setRange(NoteTuningField::sliderMinimum, NoteTuningField::sliderMaximum);
    m_tuningText = new QSpinBox(tuning);
    m_tuningText->setObjectName(QStringLiteral("tuningTextField"));
    // The field takes tunings past the slider's travel (a tuning of 100
    // cents or more carries into the key when played).
    m_tuningText->setRange(-9999, 9999);
    m_tuningNextNote = new QLabel(QStringLiteral("0"), tuning);
    m_tuningNextNote->setObjectName(QStringLiteral("tuningNextNoteOutlet"));
    m_tuningNextNote->setToolTip(QStringLiteral("The tuning of the first selected note or rest"));
    // Either control writes its value into m_tuning first, and showTuning() then redraws both from
    // there. The field is the one source of truth and the widgets are never copied to each other
    // directly.
    connect(m_tuningSlider, &QSlider::valueChanged, this, [this](int value) {
        m_tuning.doTuningFromSlider(value);
        showTuning();
    });
    connect(m_tuningText, &QSpinBox::valueChanged, this, [this](int value) {
        m_tuning.doTuningFromText(value);
        showTuning();
    });
    auto* tuningValues = new QHBoxLayout;
    tuningValues->addWidget(m_tuningSlider, 1);
    tuningValues->addWidget(m_tuningText);
    auto* tuningButtons = new QHBoxLayout;
    tuningButtons->addWidget(
        paneButton(QStringLiteral("Set"), QStringLiteral("setTuning"), tuning, [this] { setTuning(); }));
    tuningButtons->addWidget(
        paneButton(QStringLiteral("Clear"), QStringLiteral("clearTuning"), tuning, [this] { clearTuning(); }));
    tuningButtons->addWidget(
        paneButton(QStringLiteral("Read"), QStringLiteral("loadNextTuning"), tuning, [this] { loadNextTuning(); }));
    tuningButtons->addWidget(m_tuningNextNote);
    auto* tuningLayout = new QVBoxLayout(tuning);
    tuningLayout->addLayout(tuningValues);
    tuningLayout->addLayout(tuningButtons);

    auto* tuplets = new QGroupBox(QStringLiteral("Tuplet entry"), this);
    auto* tupletsLayout = new QHBoxLayout(tuplets);
    const char* const tupletNames[] {"tripletOutlet", "quintOutlet", "tupletOutlet"};
    const char* const tupletTexts[] {"3", "5", "n"};
    const char* const tupletTips[] {"Enter triplets", "Enter quintuplets", "Enter the score window's free tuplet"};
    // The tag is both the index into the name arrays and m_tuplets and the number the entry state
    // knows the button by, so all of them must keep the same order.
    for (int32_t tag = 0; tag < 3; ++tag) {
        auto* button = new QToolButton(tuplets);
        button->setObjectName(QString::fromUtf8(tupletNames[tag]));
        button->setText(QString::fromUtf8(tupletTexts[tag]));
        button->setToolTip(QString::fromUtf8(tupletTips[tag]));
        button->setCheckable(true);
        // Without focus, a click here leaves the keyboard with whatever had it, so note entry by
        // key can go on.
        button->setFocusPolicy(Qt::NoFocus);
        // clicked comes only from a press, not from setChecked(), so redrawing the buttons cannot
        // send a tuplet back. The state is the one after the press: true when the button has just
        // gone on. The tag is captured by value because the loop variable is gone by then.
        connect(button, &QToolButton::clicked, this, [this, tag](bool state) { setTuplet(tag, state); });
        m_tuplets[static_cast<std::size_t>(tag)] = button;
        tupletsLayout->addWidget(button);
    }
    tupletsLayout->addWidget(
        paneButton(QStringLiteral("Clear"), QStringLiteral("clearTuplets"), tuplets, [this] { clearTuplets(); }));
    tupletsLayout->addStretch(1);
    // This must follow the loop, since it draws the buttons at once and would otherwise reach null
    // pointers.
    followTupletEntry();

    // The order on screen is set here and differs from the order of creation: tuplet entry is
    // built last but stands second.
    column->addWidget(values);
    column->addWidget(tuplets);
    column->addWidget(heads);
    column->addWidget(tremolos);
    column->addWidget(playback);
    column->addWidget(feathers);
    column->addWidget(tuning);
}

// Redraws the tuning widgets from m_tuning. Both are silenced meanwhile: a text value beyond the
// slider's travel leaves the slider at its end, and its signal would then write that end value
// over the typed one.
void NotesPane::showTuning()
{
    const QSignalBlocker quietSlider(m_tuningSlider);
    const QSignalBlocker quietText(m_tuningText);
    m_tuningSlider->setValue(m_tuning.tuningSlider());
    m_tuningText->setValue(m_tuning.tuningTextField());
    m_tuningNextNote->setText(QString::number(m_tuning.tuningNextNoteOutlet()));
}

// The score and editor are asked for at each press, so the tuning goes to whichever score is the
// main one at that moment. mainScore() may be null and is passed on unchecked.
void NotesPane::setTuning()
{
    m_tuning.setTuning(m_score.mainScore(), m_score.editor());
    finish();
}

void NotesPane::clearTuning()
{
    m_tuning.clearTuning(m_score.mainScore(), m_score.editor());
    finish();
}

// Reading only refreshes this pane's widgets, so unlike the other actions it does not call
// finish().
void NotesPane::loadNextTuning()
{
    m_tuning.loadNextTuning(m_score.mainScore());
    showTuning();
}

// Takes the tag as an argument rather than reading the matrix, because a click supplies the cell
// and the hot key supplies its own fallback.
void NotesPane::changeRhythm(int32_t tag)
{
    m_commands.changeRhythm(tag);
    finish();
}

void NotesPane::changeNotehead()
{
    // Nothing chosen yet: the normal head.
    m_commands.changeNotehead(m_notehead->selectedTag(0));
    finish();
}

// selectedTag's argument is the answer when no cell is selected, here the single stroke.
void NotesPane::addTremolo()
{
    m_commands.addTremolo(m_tremolo->selectedTag(0));
    finish();
}

void NotesPane::forceTremolo()
{
    m_commands.forceTremolo(m_tremolo->selectedTag(0));
    finish();
}

void NotesPane::createTremoloBeam()
{
    m_beams.createTremoloBeam(m_tremolo->selectedTag(0));
    finish();
}

// The box's double is narrowed to the float the command takes; the unit is beats, as its suffix
// shows.
void NotesPane::alterNoteDuration()
{
    m_commands.alterNoteDuration(static_cast<float>(m_duration->value()));
    finish();
}

void NotesPane::createFeatheredBeams()
{
    m_commands.createFeatheredBeams(m_feather->selectedTag(1));
    finish();
}

// Registers a handler with the router for each command. The handlers may be called after the pane
// is destroyed, so they hold a QPointer, which turns null by itself, instead of this.
void NotesPane::routeCommands(CommandRouter& router)
{
    // Fired by the hot key the commands have no clicked cell: the pane's own
    // choice. A pane that is gone swallows them again.
    QPointer<NotesPane> pane(this);
    // The helper uses the router by reference only while this function runs. What the router keeps
    // is the inner lambda with copies of the pointer and the action; each action captures nothing,
    // so it converts to a plain function pointer.
    const auto route = [&router, pane](std::string_view command, void (*action)(NotesPane&)) {
        router.setWindowCommand(command, [pane, action](const CommandRouter::Call&) {
            if (pane)
                action(*pane);
        });
    };
    route("changeRhythm:", [](NotesPane& p) {
        // Before any value was chosen the quarter.
        p.changeRhythm(p.m_rhythm->selectedTag(2));
    });
    route("changeNotehead:", [](NotesPane& p) { p.changeNotehead(); });
    route("addTremolo:", [](NotesPane& p) { p.addTremolo(); });
    route("forceTremolo:", [](NotesPane& p) { p.forceTremolo(); });
    route("alterNoteDuration:", [](NotesPane& p) { p.alterNoteDuration(); });
    route("createTremoloBeam:", [](NotesPane& p) { p.createTremoloBeam(); });
    route("setTuning:", [](NotesPane& p) { p.setTuning(); });
    route("clearTuning:", [](NotesPane& p) { p.clearTuning(); });
    route("loadNextTuning:", [](NotesPane& p) { p.loadNextTuning(); });
}

// The host's controls are optional, and null is passed when there is no callback for them. The
// buttons are not redrawn here; that is left to the callback set in followTupletEntry().
void NotesPane::setTuplet(int32_t tag, bool state)
{
    m_entryTuplets.setTuplet(tag, state, m_host.controls ? m_host.controls() : nullptr);
    finish();
}

void NotesPane::clearTuplets()
{
    m_entryTuplets.clearTuplets(m_host.controls ? m_host.controls() : nullptr);
    finish();
}

// Copies the entry state to the buttons, including the ones that were not pressed, so a button the
// press switched off goes out too. Signals are blocked so that drawing the state cannot be taken
// for a change of it.
void NotesPane::showTuplets()
{
    const EntryTuplets& entry = m_entryTuplets;
    for (std::size_t tag = 0; tag < m_tuplets.size(); ++tag) {
        const QSignalBlocker quiet(m_tuplets[tag]);
        m_tuplets[tag]->setChecked(entry.tupletButton(static_cast<int32_t>(tag)));
    }
}

// The callback can outlive the pane, so it checks a QPointer before drawing. The direct call
// afterwards shows the state already in force, which would otherwise stay unseen until the next
// change.
void NotesPane::followTupletEntry()
{
    m_entryTuplets.setTupletView([pane = QPointer<NotesPane>(this)] {
        if (pane)
            pane->showTuplets();
    });
    showTuplets();
}

// Runs after each command so the host can respond to it; a host without a done callback is
// allowed.
void NotesPane::finish()
{
    if (m_host.done)
        m_host.done();
}

}  // namespace tessarel
