// The control inspector's selection panes and the panels acting on the
// selection, driven in the window: each control changes the selected note
// through its editor command and one Undo from the menu takes it back; the hot
// key reaches the same commands with the panes' choices; the toolbar's hot
// buttons arm codes 0-3; the menu items go by the names validation reads.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppNotationServices.h"
#include "app/Controller.h"
#include "app/EntryStateActions.h"
#include "app/NotationActions.h"
#include "app/SpecialNotationActions.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/window/ScoreWindowControls.h"
#include "interaction/window/WindowToolbar.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "platform/Colour.h"
#include "platform/graphics/MusicFontIndex.h"
#include "settings/GraphicsInspector.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/TestPaths.h"
#include "views/InspectorWindow.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/panels/AccidentalPane.h"
#include "views/panels/ActionPane.h"
#include "views/panels/ArticulationPane.h"
#include "views/panels/ButtonMatrix.h"
#include "views/panels/GraphicsPane.h"
#include "views/panels/NotesPane.h"
#include "views/panels/PlaybackPane.h"
#include "views/panels/PreferencesPanel.h"
#include "views/panels/TablaturePanel.h"
#include "views/panels/LyricPanel.h"
#include "views/panels/CopyTypesPanel.h"
#include <QCheckBox>
#include "views/PanelRegistry.h"
#include "views/ToolCursors.h"

namespace tessarel {
namespace {
namespace selection_panes_window_test {

// The program with one score made main, a note of key 64 on its first beat
// selected, and the inspectors' panes filled.
struct SelectionProgram {
    // Declared first, so it is destroyed last: the note pointer is released while the program
    // still stands.
    test::QuietProgram run;
    // Stays null when no score could be made, so the tests assert it before touching anything else
    // here.
    ScoreWindow* window = nullptr;
    // The tests read their results through this pointer, so they rely on the commands and Undo
    // altering this very object instead of putting another note in its place.
    std::shared_ptr<LMNote> note;

    // Builds the state in a fixed order: the window, its score made main, the note, the selection,
    // then the control panel. If no window comes back it stops at once, leaving both the window
    // and the note null.
    SelectionProgram()
    {
        window = run.app.newScore();
        if (window == nullptr)
            return;
        run.app.windowBecameMain(window);
        run.app.controller().setMainWindowScore(window->score());
        // The note is made by the window's own chooser from plain data: key 64 at the start of
        // measure 0, one beat long. That length matters below, where the value cell must change it
        // to 0.5.
        Chooser& chooser = window->keyboardEntry()->chooser();
        Chooser::NoteData data;
        data.keyNote = 64;
        data.measureNum = 0;
        data.beatPos = 0.0f;
        data.duration = 1.0f;
        note = chooser.createNoteFromDataInScore(data, *window->score());
        Chooser::insertNewNote(note, *window->score());
        reselect();
        // Called for its effect alone; the result is dropped here and fetched again by control().
        run.app.controlPanel();
    }
    // Makes the note the only entry of the edit list. The clearing has to come first, since done
    // after the append it would drop the note again.
    void reselect()
    {
        window->score()->clearEditListAndUpdate();
        window->score()->appendToEditList(note);
    }
    // Gives null both when there is no control panel and when the slot holds another type of pane,
    // so callers check the result. The slots used below are 0 playback, 2 notes, 3 accidentals, 4
    // graphics and 5 articulation.
    template <class Pane>
    Pane* control(int index)
    {
        return run.app.controlPanel() != nullptr ? qobject_cast<Pane*>(run.app.controlPanel()->paneContent(index))
                                                 : nullptr;
    }
    // Looks the action up by object name, not by its visible text, so it is still found after a
    // retitling such as that of the control points item.
    QAction* item(const QString& name) { return window->findChild<QAction*>(name); }
    // Goes through the menu action rather than the undoer, so the item's wiring is exercised too.
    // With no such item nothing happens, and the check that follows in the caller fails instead of
    // the program crashing.
    void undo()
    {
        if (QAction* undo = item(QStringLiteral("undoMenu")))
            undo->trigger();
    }
    // Sends Ctrl+Alt+Space straight to the page view. sendEvent delivers before it returns and
    // does not take ownership, so the event can live on the stack and callers can check the note
    // on the next line.
    void hotKey()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, QStringLiteral(" "));
        QApplication::sendEvent(window->pageView(), &press);
    }
};

// Shows the widget and lets pending events run first, so that it is laid out before it is grabbed.
// A picture that cannot be saved is reported without ending the calling test. The widget is left
// shown.
void keepSelectionPicture(QWidget& widget, const std::string& file)
{
    widget.show();
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((folder / file).string()))) << file;
}

// Picks the cell by tag, not by position, which is why a negative tag such as -1 for the flat
// works. A failed ASSERT leaves only this helper; the calling test runs on to its own checks.
void clickCell(ButtonMatrix* matrix, int32_t tag)
{
    ASSERT_NE(matrix, nullptr);
    QAbstractButton* cell = matrix->cellWithTag(tag);
    ASSERT_NE(cell, nullptr) << tag;
    cell->click();
}

// Finds push buttons only. The hot buttons are tool buttons, so they are looked up separately
// where they are needed.
void clickNamed(QWidget* pane, const char* name)
{
    ASSERT_NE(pane, nullptr);
    auto* button = pane->findChild<QPushButton*>(QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

TEST(SelectionPanesWindow, ThePanesFillTheirSlotsUnderTheirOutletNames)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    auto* notes = p.control<NotesPane>(2);
    auto* accidentals = p.control<AccidentalPane>(3);
    auto* graphics = p.control<GraphicsPane>(4);
    auto* marks = p.control<ArticulationPane>(5);
    // The action pane sits in slot 7 of the edit panel, not in the control panel, so the control()
    // helper cannot fetch it.
    auto* actions =
        p.run.app.editPanel() != nullptr ? qobject_cast<ActionPane*>(p.run.app.editPanel()->paneContent(7)) : nullptr;
    auto* playback = p.control<PlaybackPane>(0);
    ASSERT_TRUE(notes && accidentals && graphics && marks && actions && playback);
    for (const auto& [pane, names] : std::vector<std::pair<QWidget*, std::vector<const char*>>> {
             {playback, {"velOutlet", "velScroller", "relDurOutlet", "crescSOutlet", "crescEOutlet",
                            "accentDownbeatOutlet", "allowPitchBendOutlet", "pitchBendRangeOutlet", "hotButton42",
                            "hotButton10"}},
             {notes, {"rhythmOutlet", "noteheadOutlet", "tremTypeOutlet", "fullDurationOutlet", "featheredBeamMatrix"}},
             {accidentals, {"accidentalOutlet"}},
             {graphics, {"lineWidthField", "lineColor", "fillColor", "textFillColor", "rectMethodOutlet",
                            "dottedLineOutlet", "lineTypeOutlet", "fixedSizeOutlet", "imageColourOutlet"}},
             {marks, {"articulationOutlet", "articulationPos", "articulationOffset"}},
             {actions, {"fillAcrossOutlet", "fillDownOutlet", "pMTSView", "pMShouldExclude", "numLedgersOutlet",
                           "changeSpacingType", "spacingWhereOutlet", "shiftWhich", "shiftDirection",
                           "shiftDistance", "shiftClearImages"}}}) {
        // The lookup takes widgets of any class, as only the name matters here. EXPECT rather than
        // ASSERT lets one run list all the missing names.
        for (const char* name : names)
            EXPECT_NE(pane->findChild<QWidget*>(QString::fromUtf8(name)), nullptr) << name;
    }
    keepSelectionPicture(*playback, "playback-pane.png");
    keepSelectionPicture(*notes, "notes-pane.png");
    keepSelectionPicture(*accidentals, "accidental-pane.png");
    keepSelectionPicture(*graphics, "graphics-pane.png");
    keepSelectionPicture(*marks, "articulation-pane.png");
    keepSelectionPicture(*actions, "action-pane.png");
}

TEST(SelectionPanesWindow, EachControlChangesTheSelectedNoteAndOneUndoTakesItBack)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    auto* notes = p.control<NotesPane>(2);
    auto* accidentals = p.control<AccidentalPane>(3);
    auto* graphics = p.control<GraphicsPane>(4);
    auto* marks = p.control<ArticulationPane>(5);
    auto* playback = p.control<PlaybackPane>(0);
    ASSERT_TRUE(notes && accidentals && graphics && marks && playback);
    // The same index, 4, is chosen in the colour box by the object colour row, so the note must
    // end up with exactly this colour.
    const Colour red = GraphicsPane::wellColour(4);

    // One row of the table: an action and a test of the note. The test must be false before the
    // action, true after it and false again after one Undo, so it has to describe a state the
    // fresh note is not in.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<bool(const LMNote&)> changed;
    };
    const std::vector<Case> cases {
        {"notehead cell", [&] { clickCell(notes->noteheadOutlet(), 2); },
            [](const LMNote& n) { return n.headType() == 2; }},
        {"value cell", [&] { clickCell(notes->rhythmOutlet(), 3); },
            [](const LMNote& n) { return n.noteDuration() == 0.5f; }},
        {"forced tremolo",
            [&] {
                // Choosing the tremolo type and applying it are two steps: the matrix holds the
                // choice and the button runs the command on the selection.
                notes->tremTypeOutlet()->selectTag(2);
                clickNamed(notes, "forceTremolo");
            },
            [](const LMNote& n) { return n.tremolo() != 0; }},
        {"playback duration",
            [&] {
                // Only a departure from the default is checked for this button; the exact stored
                // value is checked in the eighths row further down.
                notes->fullDurationOutlet()->setValue(0.25);
                clickNamed(notes, "alterNoteDuration");
            },
            [](const LMNote& n) { return n.relDur() != LMNote::defaultRelDur; }},
        {"accidental cell", [&] { clickCell(accidentals->accidentalOutlet(), -1); },
            [](const LMNote& n) { return n.accidental() == -1; }},
        {"articulation cell below",
            [&] {
                // The position is chosen before the articulation is clicked, because the click is
                // what adds the mark and it takes the position standing at that moment.
                marks->articulationPos()->selectTag(1);
                clickCell(marks->articulationOutlet(), 1);
            },
            [](const LMNote& n) { return n.articulation() && n.articulation()->relativePos() == 1; }},
        {"object colour",
            [&] {
                graphics->imageColourOutlet()->setCurrentIndex(4);
                clickNamed(graphics, "setImageColour");
            },
            [&red](const LMNote& n) { return n.imageColor() == red; }},
        {"velocity from the dynamic chooser",
            [&] {
                // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so
                // the signal is emitted by hand. The pane then puts 120 into both the field and
                // the scroller, and the button sends that value to the note.
                playback->dynamicChooser()->setCurrentIndex(6);
                playback->dynamicChooser()->activated(6);
                EXPECT_EQ(playback->velOutlet()->value(), 120);
                EXPECT_EQ(playback->velScroller()->value(), 120);
                clickNamed(playback, "setVelocity");
            },
            [](const LMNote& n) { return n.velocity() == 120; }},
        {"playback duration in eighths",
            [&] {
                // 0.3 is 2.4 eighths, and the note is expected to hold 2 of them, 2 / 8 = 0.25,
                // not the 0.3 that was typed.
                playback->relDurOutlet()->setValue(0.3);
                clickNamed(playback, "setRelDur");
            },
            [](const LMNote& n) { return n.relDur() == 0.25f; }},
        {"muted", [&] { clickNamed(playback, "setMuteNotes"); }, [](const LMNote& n) { return n.isMuted(); }},
    };
    // The rows share one program, so each must leave the note as it found it. Reselecting at the
    // top gives a row the note alone in the edit list, whatever the row before and its Undo left
    // there.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        p.reselect();
        // An ASSERT, since a row that already holds beforehand would prove nothing about the
        // action or the Undo.
        ASSERT_FALSE(row.changed(*p.note)) << "already so before";
        row.act();
        EXPECT_TRUE(row.changed(*p.note));
        EXPECT_TRUE(p.window->score()->undoer().canUndo());
        // Exactly one Undo is triggered, so an action that needed two steps to be taken back would
        // fail the next check.
        p.undo();
        EXPECT_FALSE(row.changed(*p.note)) << "Undo did not take it back";
    }
}

TEST(SelectionPanesWindow, TheHotKeyTakesThePanesChoices)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    auto* notes = p.control<NotesPane>(2);
    auto* accidentals = p.control<AccidentalPane>(3);
    ASSERT_TRUE(notes && accidentals);

    // changeNotehead: reads the notehead matrix's chosen cell.
    notes->noteheadOutlet()->selectTag(6);
    // The code is armed directly, with no button passed along; the next test arms the same code by
    // clicking the pane's button.
    p.run.app.armHotButton(60, nullptr);
    p.hotKey();
    EXPECT_EQ(p.note->headType(), 6);

    // addThisAccidental: with no cell chosen adds nothing; with flat chosen, a flat.
    p.reselect();
    // Armed once for both presses below. The flat is chosen only after arming, so the second press
    // shows that the pane's choice is read when the key is pressed, not when the code is armed.
    p.run.app.armHotButton(96, nullptr);
    p.hotKey();
    EXPECT_EQ(p.note->accidental(), 0);
    accidentals->accidentalOutlet()->selectTag(-1);
    p.hotKey();
    EXPECT_EQ(p.note->accidental(), -1);
}

TEST(SelectionPanesWindow, APanesHotButtonArmsItsCodeAndGoesOutWhenAnotherIsArmed)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    auto* notes = p.control<NotesPane>(2);
    auto* accidentals = p.control<AccidentalPane>(3);
    ASSERT_TRUE(notes && accidentals);
    // The object name ends in the code the button arms: 60 for noteheads, 96 for accidentals, the
    // same codes armed directly in the test before.
    auto* heads = notes->findChild<QToolButton*>(QStringLiteral("hotButton60"));
    auto* signs = accidentals->findChild<QToolButton*>(QStringLiteral("hotButton96"));
    ASSERT_TRUE(heads && signs);
    notes->noteheadOutlet()->selectTag(1);
    heads->click();
    EXPECT_TRUE(heads->isChecked());
    p.hotKey();
    EXPECT_EQ(p.note->headType(), 1);
    // The two buttons belong to different panes, so putting the first one out has to work across
    // panes and not just within one.
    signs->click();
    EXPECT_TRUE(signs->isChecked());
    EXPECT_FALSE(heads->isChecked()) << "the button armed before goes out";
}

TEST(SelectionPanesWindow, FermataAndSymbolHotButtonsAddTheKindChosenLastEvenBeforeThePanelWasShown)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    ASSERT_FALSE(p.note->fermata());
    // Nothing has been chosen yet and the panel has not been opened, so this press has to fall
    // back on the first kind, routine code 440.
    p.run.app.armHotButton(146, nullptr);
    p.hotKey();
    ASSERT_TRUE(p.note->fermata()) << "the first fermata kind before any was chosen";
    EXPECT_EQ(p.note->fermata()->routineCode(), 440);
    p.undo();
    EXPECT_FALSE(p.note->fermata());

    // A kind chosen through the panel's own command is what the hot key adds next.
    p.reselect();
    // Runs the command as the panel would, with 12 as the kind. The routine code is then 440 + 12
    // = 452.
    p.run.app.controller().commandRouter().run("symbolAddWith:", {.value = 12});
    ASSERT_TRUE(p.note->fermata());
    EXPECT_EQ(p.note->fermata()->routineCode(), 452);
    p.undo();
    ASSERT_FALSE(p.note->fermata());
    p.reselect();
    // A different code, 149, but it takes the same last choice. The Undo above removed the fermata
    // from the note, not the remembered kind, so 452 comes back.
    p.run.app.armHotButton(149, nullptr);
    p.hotKey();
    ASSERT_TRUE(p.note->fermata());
    EXPECT_EQ(p.note->fermata()->routineCode(), 452);
}

TEST(SelectionPanesWindow, TheToolbarsHotButtonsArmCodesZeroToThreeAndLightAlone)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    ScoreWindowControlsBar* bar = p.window->controlsBar();
    ASSERT_NE(bar, nullptr);
    // The order matters: a button's position in this array is the code it is expected to arm, 0 to
    // 3.
    const std::array<QToolButton*, 4> buttons {bar->scoreHB1(), bar->scoreHB2(), bar->scoreHB3(), bar->scoreHB4()};
    for (std::size_t n = 0; n < buttons.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(buttons[n], nullptr);
        buttons[n]->click();
        EXPECT_EQ(p.run.app.controller().hotButtons().hotButton(), static_cast<int32_t>(n));
        // Checks the whole row after every click, so both a button that fails to light and an
        // earlier one that stays lit are caught.
        for (std::size_t other = 0; other < buttons.size(); ++other)
            EXPECT_EQ(buttons[other]->isChecked(), other == n) << other;
    }
    // Armed from the toolbar, the hot key runs the code's command.
    std::vector<std::string> fired;
    // Set only now, so the clicks in the loop above leave nothing in the list.
    p.run.app.controller().commandRouter().setObserver(
        [&fired](std::string_view command, const CommandRouter::Call&) { fired.emplace_back(command); });
    buttons[1]->click();
    p.hotKey();
    // The list is compared whole. It holds the hot key's command alone, so the click that armed
    // code 1 must not have run a command through the router itself.
    EXPECT_EQ(fired, std::vector<std::string> {"tieNotes:"});
    // A code off the toolbar puts all four out.
    p.run.app.armHotButton(238, nullptr);
    for (QToolButton* button : buttons)
        EXPECT_FALSE(button->isChecked());
}

TEST(SelectionPanesWindow, TheMenuItemsGoByTheirNamesAndControlPointsRetitle)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    for (const char* name : {"undoMenu", "redoMenu", "rulerMenu", "multiPageMenu", "hideButtonsMenu", "hideCPMenu"})
        EXPECT_NE(p.item(QString::fromUtf8(name)), nullptr) << name;
    QAction* points = p.item(QStringLiteral("hideCPMenu"));
    ASSERT_NE(points, nullptr);
    // The title names what the item will do next, not the present state: "Show" while the points
    // are off, "Hide" while they are on.
    EXPECT_EQ(points->text(), QStringLiteral("Show Control Points"));
    points->trigger();
    EXPECT_TRUE(p.run.app.controller().notationActions().controlPointsOn());
    EXPECT_EQ(points->text(), QStringLiteral("Hide Control Points"));
    points->trigger();
    EXPECT_FALSE(p.run.app.controller().notationActions().controlPointsOn());
    EXPECT_EQ(points->text(), QStringLiteral("Show Control Points"));
}

TEST(SelectionPanesWindow, TheTupletButtonsClearedByTheirCommandFollowInTheWindow)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    // A reference to the window's live controls, not a copy, so the later reads see what the
    // command changed.
    const ScoreWindowControls& controls = p.window->keyboardEntry()->controls();
    // The command's result depends on this starting state: with no tuplet on it turns the triplet
    // on, and with one on it clears. Hence an ASSERT.
    ASSERT_EQ(controls.getTuplet(), 0);
    CommandRouter& router = p.run.app.controller().commandRouter();
    EXPECT_EQ(router.run("clearTuplets:", {}), CommandRouter::Outcome::ran);
    EXPECT_EQ(controls.getTuplet(), 3) << "none on: the triplet";
    EXPECT_TRUE(p.window->controlsBar()->scoreTripletOutlet()->isChecked());
    router.run("clearTuplets:", {});
    EXPECT_EQ(controls.getTuplet(), 0) << "one on: all off";
    EXPECT_FALSE(p.window->controlsBar()->scoreTripletOutlet()->isChecked());
}

// The inspector's tuplet buttons and the window's follow each other.
TEST(SelectionPanesWindow, TheInspectorsTupletButtonsAndTheWindowsFollowEachOther)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    auto* notes = p.control<NotesPane>(2);
    ASSERT_NE(notes, nullptr);
    ASSERT_NE(notes->quintOutlet(), nullptr);
    const ScoreWindowControls& controls = p.window->keyboardEntry()->controls();
    ScoreWindowControlsBar* bar = p.window->controlsBar();
    // One click has to reach three places: the pane's own button, the number kept in the window's
    // controls, and the matching button in the window's bar.
    notes->quintOutlet()->click();
    EXPECT_TRUE(notes->quintOutlet()->isChecked());
    EXPECT_EQ(controls.getTuplet(), 5);
    EXPECT_TRUE(bar->scoreQuintupletOutlet()->isChecked());
    // Choosing the triplet replaces the quintuplet, 5 to 3, without passing through a clear, and
    // the window's bar has to let go of the old button as well.
    notes->tripletOutlet()->click();
    EXPECT_FALSE(notes->quintOutlet()->isChecked()) << "one at a time";
    EXPECT_EQ(controls.getTuplet(), 3);
    EXPECT_FALSE(bar->scoreQuintupletOutlet()->isChecked());
    // The window's free-tuplet button: the inspector's follows.
    bar->scoreTupletOutlet()->click();
    EXPECT_TRUE(notes->tupletOutlet()->isChecked());
    EXPECT_FALSE(notes->tripletOutlet()->isChecked());
    // Clear with one on turns all off; with none on, the triplet on.
    clickNamed(notes, "clearTuplets");
    EXPECT_FALSE(notes->tupletOutlet()->isChecked());
    EXPECT_EQ(controls.getTuplet(), 0);
    clickNamed(notes, "clearTuplets");
    EXPECT_TRUE(notes->tripletOutlet()->isChecked());
    EXPECT_TRUE(bar->scoreTripletOutlet()->isChecked());
    // A pane of its own, unfolded, shows the buttons as they stand.
    AppNotationServices services(p.run.app.controller());
    // Built after the clicks and never clicked itself, so it can show the triplet only by reading
    // the present state. The services are declared before it and therefore outlive it.
    NotesPane shown(services.commands, services.mainScore, services.beams, services.tuplets, InspectorPaneHost {});
    EXPECT_TRUE(shown.tripletOutlet()->isChecked());
    keepSelectionPicture(shown, "notes-pane-tuplets.png");
}

// Typing a note value into the score selects it in the window, in the
// controller's buttons and in the loaded dulcimer panel.
TEST(SelectionPanesWindow, TypedNoteValuesSelectTheirButtonsInThePanels)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    Controller& controller = p.run.app.controller();
    // Has to come first: the panel is fetched from the registry on the next line and must have
    // been loaded by then.
    ASSERT_TRUE(controller.specialNotationActions().showDulcimer());
    auto* dulcimer = qobject_cast<TablaturePanel*>(p.run.app.panels().panel(ShellPanel::DulcimerPanel));
    ASSERT_NE(dulcimer, nullptr);
    ASSERT_EQ(dulcimer->incrementOutlet()->checkedId(), 4) << "a quarter at first";
    ASSERT_TRUE(p.window->keyboardEntry()->chooser().commandField().empty());
    // Sends a press and a release for one key, as real typing does, then lets queued work run so
    // that the panels have followed before the checks.
    const auto type = [&p](Qt::Key key, const QString& text) {
        for (const QEvent::Type kind : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(kind, key, Qt::NoModifier, text);
            QApplication::sendEvent(p.window->pageView(), &event);
        }
        QApplication::processEvents();
    };
    type(Qt::Key_E, QStringLiteral("e"));
    const ScoreWindowControls& controls = p.window->keyboardEntry()->controls();
    // Button 3 is the eighth, the same number as the value cell that gives a duration of 0.5 in
    // the table test above.
    EXPECT_EQ(controls.currentNoteButton(), 3);
    EXPECT_EQ(dulcimer->incrementOutlet()->checkedId(), 6) << "the eighth";
    type(Qt::Key_Period, QStringLiteral("."));
    EXPECT_TRUE(controls.scoreDotButton());
    EXPECT_EQ(dulcimer->incrementOutlet()->checkedId(), 5) << "the dotted eighth";
    // The dot adds half of the eighth's 0.5 beat: 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(dulcimer->increment(), 0.75f);
    EXPECT_EQ(controller.entryState().natNoteButtons(), EntryStateActions::natNone);
}

// The lyric panel's verse and leading go to the main score.
TEST(SelectionPanesWindow, TheLyricPanelsVerseAndLeadingReachTheScore)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    Controller& controller = p.run.app.controller();
    ASSERT_TRUE(controller.lyricPanel());
    auto* lyrics = qobject_cast<LyricPanel*>(p.run.app.panels().panel(ShellPanel::LyricPanel));
    ASSERT_NE(lyrics, nullptr);
    ScoreView& score = *p.window->score();
    // The panel counts verses from 1 and the score from 0, so verse 2 is stored as 1.
    lyrics->verseForm()->setValue(2);
    EXPECT_EQ(score.fields().cVerse, 1);
    // The slider moves in steps coarser than the field: 1574 arrives as 15.5, while 15.74 typed
    // into the field below is kept as it is.
    lyrics->leadingSlider()->setValue(1574);
    EXPECT_DOUBLE_EQ(lyrics->leadingForm()->value(), 15.5);
    EXPECT_FLOAT_EQ(score.verseLeading(), 15.5f);
    lyrics->leadingForm()->setValue(15.74);
    // Setting a spin box's value from code does not emit editingFinished; Qt sends it on Return or
    // loss of focus, so it is emitted by hand here.
    emit lyrics->leadingForm()->editingFinished();
    EXPECT_FLOAT_EQ(score.verseLeading(), 15.74f);
    keepSelectionPicture(*lyrics, "lyric-panel.png");
}

// The copy-types panel's boxes are the controller's choice of Copy All's forms.
TEST(SelectionPanesWindow, TheCopyTypesPanelChoosesCopyAllsForms)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    Controller& controller = p.run.app.controller();
    // Asking for the panel makes it without showing it. The registry must later hand back this
    // same object, so showing it may not create a second one.
    CopyTypesPanel* made = p.run.app.copyTypesPanel();
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->isVisible()) << "made, not shown";
    ASSERT_TRUE(controller.showCopyTypesPanel());
    auto* panel = qobject_cast<CopyTypesPanel*>(p.run.app.panels().panel(ShellPanel::CopyTypes));
    ASSERT_EQ(panel, made);
    EXPECT_EQ(controller.toolbarCell(Controller::toolbarTagOf(ShellPanel::CopyTypes)), 1);
    NotationActions& actions = controller.notationActions();
    // These three forms are on from the start and 8 is off. The tags have gaps, so asking for the
    // box of tag 3 gives null.
    for (const int32_t tag : {0, 1, 2})
        EXPECT_TRUE(panel->copyTypeBox(tag)->isChecked()) << tag;
    EXPECT_FALSE(panel->copyTypeBox(8)->isChecked());
    EXPECT_EQ(panel->copyTypeBox(3), nullptr) << "no form of that tag";
    // A click flips the box, so form 1, on at first, goes off, and form 8 goes on. Form 0 is not
    // clicked and must keep its value.
    panel->copyTypeBox(1)->click();
    panel->copyTypeBox(8)->click();
    EXPECT_FALSE(actions.copyTypeAt(1));
    EXPECT_TRUE(actions.copyTypeAt(8));
    EXPECT_TRUE(actions.copyTypeAt(0));
    EXPECT_FALSE(actions.copyTypeAt(11));
    keepSelectionPicture(*panel, "copy-types-panel.png");
}

// The pages show the tool cursor of the score's tool mode.
TEST(SelectionPanesWindow, ThePagesShowTheToolsCursor)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    const ToolCursors& cursors = p.run.app.toolCursors();
    ScoreView& score = *p.window->score();
    for (const int32_t mode : {0, 2, 20}) {
        // Not every mode need have a cursor of its own, so the result is checked before it is
        // dereferenced below.
        const auto kind = ScoreView::cursorForMode(mode);
        ASSERT_TRUE(kind) << mode;
        score.setCursorInMode(mode);
        const QCursor shown = p.window->pageView()->cursor();
        const QCursor expected = cursors.cursorFor(*kind);
        EXPECT_EQ(shown.shape(), expected.shape()) << mode;
        EXPECT_EQ(shown.hotSpot(), expected.hotSpot()) << mode;
    }
}

TEST(SelectionPanesWindow, NewGraphicsTakeTheGraphicsPanesValues)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    auto* graphics = p.control<GraphicsPane>(4);
    ASSERT_NE(graphics, nullptr);
    graphics->lineTypeOutlet()->setValue(3);
    clickCell(graphics->dottedLineOutlet(), 2);
    graphics->fillColor()->setCurrentIndex(6);
    // The settings new graphics are drawn with, read straight from the window's chooser. No apply
    // button is clicked: changing a control in the pane is enough to reach them.
    const GraphicsInspector& settings = p.window->keyboardEntry()->chooser().lineSettings();
    EXPECT_EQ(settings.getLineType(), 8) << "position 3 of the line-type table";
    EXPECT_EQ(settings.isSolidOrDashed(), 2);
    EXPECT_EQ(settings.fillColor(), GraphicsPane::wellColour(6));
    // The width slider lands in the field truncated to quarter points.
    graphics->lineWidthSlider()->setValue(190);
    // 190 stands for 1.9 points, which is 7.6 quarters; cut to 7 that gives 1.75. Rounding to the
    // nearest quarter would give 2.0 instead.
    EXPECT_DOUBLE_EQ(graphics->lineWidthField()->value(), 1.75);
    EXPECT_FLOAT_EQ(settings.lineWidth(), 1.75f);
}

TEST(SelectionPanesWindow, TheMusicFontChoiceOfThePreferencesRedrawsInThatFont)
{
    SelectionProgram p;
    ASSERT_NE(p.window, nullptr);
    p.run.app.controller().prefsPanel();
    PreferencesPanel* panel = nullptr;
    // The panel is found among the application's top-level windows by its type; if there were
    // several, the last one would be taken.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<PreferencesPanel*>(top))
            panel = found;
    ASSERT_NE(panel, nullptr);
    auto* fonts = panel->findChild<QComboBox*>(QStringLiteral("fontOutlet"));
    ASSERT_NE(fonts, nullptr);
    Drawer& drawer = p.run.app.controller().drawer();
    // Picks an index that differs from the present one, because a combo box sends no change signal
    // when it is set to the index it already has.
    const int other = drawer.preferences().defaultFont == 0 ? 1 : 0;
    fonts->setCurrentIndex(other);
    EXPECT_EQ(drawer.preferences().defaultFont, other);
    // The font's index serves both as the row in the box and as the stored preference, so the rows
    // must keep the order of the font indexes.
    fonts->setCurrentIndex(MusicFontIndex::Bravura);
    EXPECT_EQ(drawer.preferences().defaultFont, MusicFontIndex::Bravura);
}

}  // namespace selection_panes_window_test
}  // namespace
}  // namespace tessarel
