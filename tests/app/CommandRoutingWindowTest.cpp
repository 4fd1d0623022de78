// Command routing in the window: Notes > Flip Stem through its tag and the
// hot key with code 238 armed each flip a selected note, and one Undo each
// takes it back; the hot key's modifiers, the toolbar's hot button and the
// retitled Window items.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "app/QVApp.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMBarline.h"
#include "views/InspectorWindow.h"
#include "views/panels/BarlinePane.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/window/WindowToolbar.h"
#include "model/notes/LMNote.h"
#include "tests/support/QuietProgram.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowFollowing.h"

namespace tessarel {
namespace {
namespace command_routing_window_test {

// Fires real menu actions and key events in a score window and checks the note, the undo state,
// the menu texts and the barlines that result. Tests open a new score and make its window the main
// one before they fire anything, because commands are routed to the main score. Small helpers find
// menu items, insert a selected note and press the Space key. Items are found by the text they
// show at that moment, and a missing one comes back as null, so callers check before use.
QMenu* routedMenu(ScoreWindow& window, const QString& title)
{
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == title)
            return top->menu();
    return nullptr;
}

// Searches depth first: an item's own title is tested before its submenu is entered, and the first
// match in menu order wins, so a title used twice finds the earlier item. Null means that neither
// the menu nor its submenus hold it.
QAction* routedItem(QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == title)
            return action;
        if (QMenu* sub = action->menu())
            if (QAction* found = routedItem(*sub, title))
                return found;
    }
    return nullptr;
}

// Builds a one-beat note at the very start of the score, inserts it and leaves it as the only
// selected object. The selection matters as much as the note, since the routed commands act on
// what is selected.
std::shared_ptr<LMNote> routedNote(ScoreWindow& window)
{
    Chooser& chooser = window.keyboardEntry()->chooser();
    Chooser::NoteData data;
    data.keyNote = 64;
    data.measureNum = 0;
    data.beatPos = 0.0f;
    data.duration = 1.0f;
    auto note = chooser.createNoteFromDataInScore(data, *window.score());
    Chooser::insertNewNote(note, *window.score());
    window.score()->clearEditListAndUpdate();
    window.score()->appendToEditList(note);
    return note;
}

// sendEvent delivers the press before it returns and does not take ownership, so the event can
// live on the stack and callers can check the effect at once.
void routedKey(ScoreWindow& window, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, modifiers, QStringLiteral(" "));
    QApplication::sendEvent(window.pageView(), &press);
}

TEST(CommandRoutingWindow, FlipStemFromTheMenuAndTheHotKeyEachUndoInOneStep)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    auto note = routedNote(*window);
    ASSERT_TRUE(note);
    run.app.windowBecameMain(window);
    ASSERT_NE(window->toolbar(), nullptr);
    EXPECT_TRUE(window->toolbar()->hotButtons()[0]) << "the slur's button is lit from the start";

    QMenu* notes = routedMenu(*window, QStringLiteral("Notes"));
    QMenu* edit = routedMenu(*window, QStringLiteral("Edit"));
    ASSERT_TRUE(notes && edit);
    QAction* flip = routedItem(*notes, QStringLiteral("Flip Stem"));
    // Found by object name, so the lookup does not depend on the text the item shows.
    QAction* undo = window->findChild<QAction*>(QStringLiteral("undoMenu"));
    ASSERT_TRUE(flip && undo);
    // Only the sign is compared later, so the test works whichever way the stem points at first.
    const int32_t up = note->direction();

    flip->trigger();
    EXPECT_EQ(note->direction(), -up);
    undo->trigger();
    EXPECT_EQ(note->direction(), up);
    // Nothing left to undo after a single undo proves two things: the flip made just one step, and
    // inserting the note left none of its own behind.
    EXPECT_FALSE(window->score()->undoer().canUndo());

    run.app.armHotButton(238, nullptr);
    // The expected array is value-initialised to four times false, so the slur's button, lit until
    // now, must have gone out.
    EXPECT_EQ(window->toolbar()->hotButtons(), (std::array<bool, 4> {})) << "a code off the toolbar";
    routedKey(*window, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(note->direction(), -up);
    undo->trigger();
    EXPECT_EQ(note->direction(), up);
    EXPECT_FALSE(window->score()->undoer().canUndo());
}

TEST(CommandRoutingWindow, OnlyASpaceWithControlOrCommandFiresTheHotKey)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    routedNote(*window);
    run.app.windowBecameMain(window);
    run.app.armHotButton(238, nullptr);
    std::vector<std::string> fired;
    run.app.controller().commandRouter().setObserver(
        [&fired](std::string_view command, const CommandRouter::Call&) { fired.emplace_back(command); });
    // Control or Meta is enough, and a further Alt or Shift does no harm; Alt or Shift without
    // either of them does not fire.
    struct Case {
        Qt::KeyboardModifiers modifiers;
        bool fires;
    };
    for (const Case& row : std::vector<Case> {{Qt::ControlModifier, true}, {Qt::MetaModifier, true},
             {Qt::ControlModifier | Qt::AltModifier, true}, {Qt::ControlModifier | Qt::ShiftModifier, true},
             {Qt::NoModifier, false}, {Qt::AltModifier, false}, {Qt::ShiftModifier, false}}) {
        // Emptied for each row, so the comparison also catches a key press that fires the command
        // twice.
        fired.clear();
        routedKey(*window, row.modifiers);
        EXPECT_EQ(fired, row.fires ? std::vector<std::string> {"flipStem:"} : std::vector<std::string> {})
            << row.modifiers.toInt();
    }
    // The right modifier on another key is not enough. The event is only tested here, not sent.
    const QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"));
    EXPECT_FALSE(QVApp::isHotKey(letter));
}

TEST(CommandRoutingWindow, MenusValidateAndRetitleAsTheyOpen)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    routedNote(*window);
    run.app.windowBecameMain(window);
    QMenu* windowMenu = routedMenu(*window, QStringLiteral("Window"));
    QMenu* notes = routedMenu(*window, QStringLiteral("Notes"));
    ASSERT_TRUE(windowMenu && notes);

    // Emitting the signal by hand runs the update that opening the menu would run, without showing
    // a popup.
    emit windowMenu->aboutToShow();
    // The pointers are fetched once and kept: retitling changes an item's text, not the item,
    // while a later search for the old title would fail.
    QAction* pages = routedItem(*windowMenu, QStringLiteral("Multi Page Display"));
    // A new score starts without its layout handles: the item shows them.
    QAction* buttons = routedItem(*windowMenu, QStringLiteral("Show All Buttons"));
    QAction* ruler = routedItem(*windowMenu, QStringLiteral("Show Ruler"));
    ASSERT_TRUE(pages && buttons && ruler);
    EXPECT_TRUE(ruler->isEnabled());
    window->setMultiPage(true);
    // QAction's setChecked emits toggled but not triggered, so the rulers have to follow the
    // item's checked state, not a click.
    ruler->setChecked(true);
    emit windowMenu->aboutToShow();
    EXPECT_EQ(pages->text(), QStringLiteral("Single Page Display"));
    EXPECT_EQ(ruler->text(), QStringLiteral("Hide Ruler"));
    ASSERT_NE(window->following(), nullptr);
    EXPECT_TRUE(window->following()->rulersShown()) << "the item shows the window's rulers";
    ruler->setChecked(false);
    EXPECT_FALSE(window->following()->rulersShown());
    ruler->setChecked(true);
    buttons->trigger();
    // The text is brought up to date when the menu opens, so the signal is needed again after each
    // change of state.
    emit windowMenu->aboutToShow();
    EXPECT_EQ(buttons->text(), QStringLiteral("Hide All Buttons"));
    buttons->trigger();
    emit windowMenu->aboutToShow();
    EXPECT_EQ(buttons->text(), QStringLiteral("Show All Buttons"));

    // The tagged items carry the tags the controller validates.
    QAction* flip = routedItem(*notes, QStringLiteral("Flip Stem"));
    QAction* straighten = routedItem(*notes, QStringLiteral("Straighten Crescendo"));
    ASSERT_TRUE(flip && straighten);
    // Switched off by hand first, so that finding the item enabled afterwards proves that opening
    // the menu validated it.
    flip->setEnabled(false);
    straighten->setEnabled(false);
    emit notes->aboutToShow();
    EXPECT_TRUE(flip->isEnabled());
    // With no hairpin selected there is nothing to straighten: the item is
    // greyed and says what to select.
    EXPECT_FALSE(straighten->isEnabled());
    EXPECT_EQ(straighten->toolTip(), QStringLiteral("Select a crescendo or decrescendo."));
}

// The zoom passed on to the main window: one step of the scale list, and
// nothing past its largest or smallest scale.
TEST(CommandRoutingWindow, ZoomStepsStopAtTheEndsOfTheScaleList)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    run.app.windowBecameMain(window);
    CommandRouter& router = run.app.controller().commandRouter();
    // Tag 3021 moves one step up the scale list and 3020 one step down; both go through the same
    // command, which reads the item's tag.
    const auto zoom = [&router](int32_t tag) {
        CommandRouter::Call call;
        call.itemTag = tag;
        return router.run("doZoom:", call);
    };
    const float largest = PageDisplay::scaleConvert(PageDisplay::scaleMenuCount - 1);
    window->setScale(largest);
    // At the end of the list the command still counts as run; it just leaves the scale where it
    // is.
    EXPECT_EQ(zoom(3021), CommandRouter::Outcome::ran);
    EXPECT_FLOAT_EQ(window->display()->pageScale(), largest);
    zoom(3020);
    EXPECT_FLOAT_EQ(window->display()->pageScale(), PageDisplay::scaleConvert(PageDisplay::scaleMenuCount - 2));
    const float smallest = PageDisplay::scaleConvert(0);
    window->setScale(smallest);
    zoom(3020);
    EXPECT_FLOAT_EQ(window->display()->pageScale(), smallest);
    zoom(3021);
    // Index 0 is the smallest scale, so one step up from it must land on index 1.
    EXPECT_FLOAT_EQ(window->display()->pageScale(), PageDisplay::scaleConvert(1));
}

// The barline pane's add, fired by the hot key, has no clicked button: it adds
// the kind chosen last in the pane.
TEST(CommandRoutingWindow, TheHotKeysBarlineIsTheKindChosenInThePane)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    run.app.windowBecameMain(window);
    run.app.controller().setMainWindowScore(&score);
    score.setCursor(0, 0);
    // The panel has to be opened before its barline pane can be fetched from it.
    run.app.controlPanel();
    ASSERT_NE(run.app.editPanel(), nullptr);
    auto* pane = qobject_cast<BarlinePane*>(run.app.editPanel()->paneContent(2));
    ASSERT_NE(pane, nullptr);
    // Reads the codes from the score anew on each call, so the lists kept below are snapshots to
    // compare.
    const auto codes = [&score] {
        std::vector<int32_t> found;
        for (const auto& span : score.spineFromMeasure(0)->barline()->barlineList())
            found.push_back(span->routineCode());
        return found;
    };
    pane->blWhereOutlet()->setCurrentIndex(0);
    const std::vector<int32_t> plain = codes();
    // The click does two things that the test relies on: it changes the barline, and it leaves
    // this kind as the one chosen last.
    pane->kindButtons()->button(1)->click();
    const std::vector<int32_t> doubled = codes();
    // If the two lists were equal, the comparison after the hot key would prove nothing.
    ASSERT_NE(doubled, plain);
    // Puts the plain barline back by a direct call without a click, so the kind chosen last is
    // still that of button 1, and the hot key must bring back the doubled list.
    pane->doBarline(0);
    ASSERT_EQ(codes(), plain);

    run.app.armHotButton(107, nullptr);
    routedKey(*window, Qt::ControlModifier);
    EXPECT_EQ(codes(), doubled);
}

}  // namespace command_routing_window_test
}  // namespace
}  // namespace tessarel
