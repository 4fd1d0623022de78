// The Notes menu in the window: Toggle Notehead on a selected note and Undo
// from the Edit menu, and the transposition panel showing its interval and keys.
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "interaction/keys/KeyboardEntry.h"
#include "model/notes/LMNote.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/TestPaths.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/panels/TransposerPanel.h"

namespace tessarel {
namespace {
namespace notes_menu_test {

// Finds an item by its menu's title and its own text, both matched whole, and gives null when
// nothing fits. Because the text is the key, an item whose text changes at run time can be found
// just under its present wording; the transposition test therefore keeps the pointer.
QAction* notesMenuAction(ScoreWindow& window, const QString& menuTitle, const QString& item)
{
    for (QAction* top : window.menuBar()->actions()) {
        if (top->text() != menuTitle || top->menu() == nullptr)
            continue;
        for (QAction* action : top->menu()->actions())
            if (action->text() == item)
                return action;
    }
    return nullptr;
}

// Makes a note of duration 1 in measure 0 through the window's own chooser and inserts it in the
// score. Key 64 is the E the tests speak of. The shared pointer returned is the one inserted, so a
// test can read the effect of a command directly from it.
std::shared_ptr<LMNote> notesMenuEnter(ScoreWindow& window, float beat, int32_t key)
{
    Chooser& chooser = window.keyboardEntry()->chooser();
    Chooser::NoteData data;
    data.keyNote = key;
    data.measureNum = 0;
    data.beatPos = beat;
    data.duration = 1.0f;
    auto note = chooser.createNoteFromDataInScore(data, *window.score());
    Chooser::insertNewNote(note, *window.score());
    return note;
}

TEST(NotesMenuTest, ToggleNoteheadAndUndoFromTheMenus)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    auto note = notesMenuEnter(*window, 0.0f, 64);
    ASSERT_TRUE(note);
    // The list is emptied first so that the entered note is the whole selection, whatever entry
    // left selected.
    score.clearEditListAndUpdate();
    score.appendToEditList(note);

    QAction* toggle = notesMenuAction(*window, QStringLiteral("Notes"), QStringLiteral("Toggle Notehead"));
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    // The toggle gives head type 3 and the undo below must bring back 0 on this same object; a
    // copy put in its place would leave note at 3.
    EXPECT_EQ(note->headType(), 3);
    ASSERT_NE(window->controlsBar(), nullptr);
    EXPECT_EQ(window->controlsBar()->newUndoDisplay()->text(), QStringLiteral("Change Notehead Type"))
        << "the activity text names the step";
    // Looked up by object name, so the search does not depend on the wording in the Edit menu.
    QAction* undo = window->findChild<QAction*>(QStringLiteral("undoMenu"));
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    EXPECT_EQ(note->headType(), 0);
}

// From C major to G major downward: a perfect fourth, the panel's fields say
// so, and Transpose moves the selected E down to B.
TEST(NotesMenuTest, TheTranspositionPanelShowsItsIntervalAndKeys)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    auto note = notesMenuEnter(*window, 0.0f, 64);
    ASSERT_TRUE(note);
    score.clearEditListAndUpdate();
    score.appendToEditList(note);

    // Before an interval is chosen, Notes > Transpose... opens the panel to
    // choose one; it moves nothing by a unison.
    QMenu* notes = nullptr;
    for (QAction* top : window->menuBar()->actions())
        if (top->text() == QStringLiteral("Notes"))
            notes = top->menu();
    ASSERT_NE(notes, nullptr);
    // Qt sends this signal when a menu opens. Triggering an action opens no menu, so it is sent by
    // hand to bring the items up to date.
    emit notes->aboutToShow();
    // Kept for the end of the test, where the same action has a new text and this search would no
    // longer find it.
    QAction* transpose = notesMenuAction(*window, QStringLiteral("Notes"), QStringLiteral("Transpose..."));
    ASSERT_NE(transpose, nullptr);
    const int32_t entered = note->keyNote();
    transpose->trigger();
    auto* panel = window->findChild<TransposerPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(note->keyNote(), entered);
    // Hidden so that the next item has to show the panel itself; left open, it would satisfy the
    // check without the item doing anything.
    panel->hide();

    QAction* item = notesMenuAction(*window, QStringLiteral("Notes"), QStringLiteral("Transposition Panel..."));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(panel->isVisible());

    // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user, so
    // the signal follows by hand. The index is set first, so a slot that reads the chooser finds
    // the new choice. Index 1 is downward; 7 and 8 are C major and G major, as the displays
    // confirm.
    panel->directionChooser()->setCurrentIndex(1);
    emit panel->directionChooser()->activated(1);
    panel->fromKeyChooser()->setCurrentIndex(7);
    emit panel->fromKeyChooser()->activated(7);
    panel->toKeyChooser()->setCurrentIndex(8);
    emit panel->toKeyChooser()->activated(8);
    EXPECT_EQ(panel->transposeDisplay()->text(), QStringLiteral("Perfect 4"));
    EXPECT_EQ(panel->fromKeyDisplay()->text(), QStringLiteral("C Major"));
    EXPECT_EQ(panel->toKeyDisplay()->text(), QStringLiteral("G Major"));

    // Both moves are measured from this one reading. A perfect fourth is five semitones: from 64
    // the button gives 59 and the menu item then gives 54, ten below the start.
    const int32_t key = note->keyNote();
    panel->transposeButton()->click();
    EXPECT_EQ(note->keyNote(), key - 5) << "E down a perfect fourth is B";

    // The menu's item now names the interval and moves by it.
    emit notes->aboutToShow();
    EXPECT_EQ(transpose->text(), QStringLiteral("Transpose Down Perfect 4"));
    transpose->trigger();
    EXPECT_EQ(note->keyNote(), key - 10) << "B down a perfect fourth is F sharp";

    // Pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    // Makes missing parents too and accepts a folder that is already there, so the test can be
    // repeated.
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(panel->grab().save(QString::fromStdString((folder / "transposer-panel.png").string())));
}

}  // namespace notes_menu_test
}  // namespace
}  // namespace tessarel
