// The commands of the formatter's panes and the page commands change the
// score's structure (pages, systems, staves, keys, barlines, braces);
// each is one undo step, named, whose Undo gives back the score's bytes and
// whose Redo the changed bytes, tried on the menu walk's string quartet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/LayoutActions.h"
#include "app/MeasureActions.h"
#include "app/PartActions.h"
#include "app/SignatureActions.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/QuietProgram.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {
namespace structure_undo_window_test {

using test::MenuWalk;

// A page question answered "Delete Anyway".
int32_t deleteAnyway(const MeasureAlert&) { return 0; }

struct Case {
    const char* name;
    // Run on the window's score, the first bars selected, the cursor in bar 1.
    std::function<void(Controller&, ScoreView&)> command;
    // The Undo item's title once the command ran.
    const char* undoTitle;
};

// A second page, so that a page can go.
void addPage(Controller& controller) { MeasureActions(controller).insertBlankPageWith(1, 2, 1, deleteAnyway); }

const std::vector<Case>& cases()
{
    static const std::vector<Case> all {
        {"the last page deleted",
            [](Controller& c, ScoreView&) { EXPECT_TRUE(MeasureActions(c).deleteLastPage(deleteAnyway)); },
            "Undo Delete Page"},
        {"the pages after the first deleted",
            [](Controller& c, ScoreView&) { EXPECT_TRUE(MeasureActions(c).deleteAllPages(1, deleteAnyway)); },
            "Undo Delete Pages"},
        {"the current page deleted",
            [](Controller& c, ScoreView& s) {
                s.setCursor(1, s.measureMaster().measureCount() - 1);
                EXPECT_TRUE(MeasureActions(c).deleteThisPage());
            },
            "Undo Delete Page"},
        {"a blank page inserted", [](Controller& c, ScoreView&) { addPage(c); }, "Undo Insert Blank Page"},
        {"two sharps on every staff to the end",
            [](Controller& c, ScoreView&) { SignatureActions(c).changeKeySig(1, 2, 2); }, "Undo Key Signature"},
        {"three flats on the cursor's staff in its measure",
            [](Controller& c, ScoreView&) { SignatureActions(c).changeKeySig(0, 0, -3); }, "Undo Key Signature"},
        {"a double barline at the cursor",
            [](Controller& c, ScoreView&) { SignatureActions(c).doBarline(1, 0, 0, false); }, "Undo Barline"},
        {"a final barline on the cursor's staff alone",
            [](Controller& c, ScoreView&) { SignatureActions(c).doBarline(2, 0, 0, true); }, "Undo Barline"},
        {"a bracket over the upper staves",
            [](Controller& c, ScoreView&) {
                PartActions& braces = c.partActions();
                braces.braceWhereOutlet = 0;
                braces.braceStartOutlet = 1;
                braces.braceEndOutlet = 2;
                braces.addBraceWith(1);
            },
            "Undo Brace"},
        {"the first staff made a five-line staff again, dotted",
            [](Controller& c, ScoreView&) {
                LayoutActions::LabelCells labels;
                LayoutActions(c).sISChangeStaff(0, 0, 1, labels, 1);
            },
            "Undo Change Staff"},
        {"the second staff made smaller",
            [](Controller& c, ScoreView&) { LayoutActions(c).changeStaffSize(2, 18, 0, false); }, "Undo Staff Size"},
        {"every meter halved", [](Controller& c, ScoreView&) { SignatureActions(c).halveAllTimeSigs(); },
            "Undo Halve All Time Signatures"},
    };
    return all;
}

TEST(StructureUndoWindowTest, EachCommandUndoesAndRedoesToTheByteAsOneNamedStep)
{
    test::QuietProgram run;
    test::PrivateFolder folder("structure-undo");
    const std::filesystem::path score = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(score.empty());
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ScoreWindow* window = run.app.openFile(score);
        ASSERT_NE(window, nullptr);
        ScoreView& main = *window->score();
        MenuWalk::selectFirstBars(run.app, *window);
        Controller& controller = run.app.controller();
        // The page cases start from a score of two pages.
        if (std::string(c.name).find("deleted") != std::string::npos)
            addPage(controller);
        QAction* undo = window->findChild<QAction*>(QStringLiteral("undoMenu"));
        QAction* redo = window->findChild<QAction*>(QStringLiteral("redoMenu"));
        ASSERT_NE(undo, nullptr);
        ASSERT_NE(redo, nullptr);
        const std::vector<uint8_t> before = MenuWalk::bytesOf(run.app, main);
        c.command(controller, main);
        window->refresh();
        run.app.updateEditItems(*window);
        const std::vector<uint8_t> after = MenuWalk::bytesOf(run.app, main);
        EXPECT_NE(after, before) << "the command changes the quartet";
        EXPECT_TRUE(undo->isEnabled());
        EXPECT_EQ(undo->text().toStdString(), c.undoTitle);
        undo->trigger();
        // STRUCTURE_DUMP=folder writes the three states for tools/archive-dump.
        if (const char* dump = std::getenv("STRUCTURE_DUMP")) {
            const auto put = [dump, &c](const char* name, const std::vector<uint8_t>& bytes) {
                std::ofstream(std::filesystem::path(dump) / (std::string(c.name) + "-" + name), std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            };
            put("before.qv", before);
            put("after.qv", after);
            put("undone.qv", MenuWalk::bytesOf(run.app, main));
        }
        EXPECT_TRUE(MenuWalk::bytesOf(run.app, main) == before) << "Undo gives the score back";
        EXPECT_TRUE(redo->isEnabled());
        redo->trigger();
        EXPECT_TRUE(MenuWalk::bytesOf(run.app, main) == after) << "Redo gives the change back";
        // And again: each run trades the same two sides.
        undo->trigger();
        EXPECT_TRUE(MenuWalk::bytesOf(run.app, main) == before) << "the second Undo";
        MenuWalk::close(*window);
    }
}

// The steps before a structure change and after it undo and redo through
// it: its undo gives back the very objects the earlier steps name, so the
// change keeps them in the list, even one that once dropped them.
TEST(StructureUndoWindowTest, EditsBeforeAndAfterAStructureChangeUndoThroughIt)
{
    const std::vector<Case> changes {
        {"a key change", [](Controller& c, ScoreView&) { SignatureActions(c).changeKeySig(1, 2, 2); }, ""},
        {"a blank system after",
            [](Controller& c, ScoreView&) { EXPECT_TRUE(MeasureActions(c).insertBlankSystemAfter()); }, ""},
        {"a blank system before",
            [](Controller& c, ScoreView&) { EXPECT_TRUE(MeasureActions(c).insertBlankSystemBefore()); }, ""},
    };
    test::QuietProgram run;
    test::PrivateFolder folder("structure-undo-around");
    const std::filesystem::path score = MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(score.empty());
    for (const Case& change : changes) {
        SCOPED_TRACE(change.name);
        ScoreWindow* window = run.app.openFile(score);
        ASSERT_NE(window, nullptr);
        ScoreView& main = *window->score();
        QAction* flip = MenuWalk::find(*window, {QStringLiteral("Notes"), QStringLiteral("Flip Stem")});
        ASSERT_NE(flip, nullptr);
        std::vector<std::vector<uint8_t>> states {MenuWalk::bytesOf(run.app, main)};
        MenuWalk::selectFirstBars(run.app, *window);
        flip->trigger();
        states.push_back(MenuWalk::bytesOf(run.app, main));
        change.command(run.app.controller(), main);
        window->refresh();
        states.push_back(MenuWalk::bytesOf(run.app, main));
        // Every note, wherever the change moved the first bars' music.
        main.clearEditListAndUpdate();
        const MeasureMaster& measures = main.measureMaster();
        for (int32_t voice = 0; voice < measures.voiceCount(); ++voice)
            for (int32_t measure = 0; measure < measures.measureCount(); ++measure)
                if (const Measure* bar = measures.measureAt(voice, measure))
                    for (const auto& image : bar->noteList())
                        if (image && image->beatPos() >= 0.0f)
                            main.appendToEditList(image);
        run.app.updateEditItems(*window);
        flip->trigger();
        states.push_back(MenuWalk::bytesOf(run.app, main));
        for (std::size_t k = 1; k < states.size(); ++k)
            ASSERT_NE(states[k], states[k - 1]) << "step " << k << " changes the quartet";
        Undoer& undoer = main.undoer();
        for (std::size_t k = states.size() - 1; k > 0; --k) {
            EXPECT_TRUE(undoer.canUndo()) << "undo to state " << k - 1;
            if (!undoer.canUndo())
                break;
            undoer.undoLast();
            EXPECT_TRUE(MenuWalk::bytesOf(run.app, main) == states[k - 1]) << "undo to state " << k - 1;
        }
        EXPECT_FALSE(undoer.canUndo());
        for (std::size_t k = 1; k < states.size(); ++k) {
            undoer.redoLast();
            EXPECT_TRUE(MenuWalk::bytesOf(run.app, main) == states[k]) << "redo to state " << k;
        }
        MenuWalk::close(*window);
    }
}

}  // namespace structure_undo_window_test
}  // namespace
}  // namespace tessarel
