// The network and follower menus' selection commands: each one undo step that
// marks the score changed, undone and redone exactly.
#include "app/FollowerActions.h"

#include <gtest/gtest.h>

#include "app/Controller.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace follower_actions_test {

// Gives a test a sample score with an editor and the menu actions wired to the same controller.
// The base is built first, so its fixture exists when actions takes the controller, and editor is
// declared before actions because members are initialised in that order. The constructor then
// makes the score the controller's main window score, which the commands need in order to do
// anything. Tests select objects, clear the dirty flag, run a command, then step through the
// score's undoer.
struct MainSample : test::UndoSampleScore {
    Editor editor;
    FollowerActions actions {fixture.controller, editor};
    MainSample() { fixture.controller.setMainWindowScore(&score); }

    // Replaces the edit list instead of adding to it, so objects from an earlier call don't carry
    // over into the next command.
    void select(const std::vector<std::shared_ptr<LMImage>>& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }
};

TEST(FollowerActions, AConTimbreIdIsOneUndoStepOnTheSelectedNotes)
{
    MainSample s;
    s.select({s.run[0], s.run[1], s.rest});
    // Cleared after selecting, so that the dirty check further down reflects the command alone.
    s.score.setDirty(false);
    // Three objects are selected but the count is 2, because the rest takes no ID.
    EXPECT_EQ(s.actions.addCTID(7), 2);
    EXPECT_EQ(s.run[0]->conTimbreID(), 7);
    EXPECT_EQ(s.run[1]->conTimbreID(), 7);
    EXPECT_TRUE(s.score.dirty());
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), UndoKind::conTimbreID);
    s.score.undoer().undoLast();
    EXPECT_EQ(s.run[0]->conTimbreID(), 0);
    EXPECT_EQ(s.run[1]->conTimbreID(), 0);
    s.score.undoer().redoLast();
    EXPECT_EQ(s.run[0]->conTimbreID(), 7);
    // Without notes in the selection no step is made.
    s.select({s.rest});
    const auto before = s.score.undoer().recordAt(0).undoType();
    s.actions.doConTimbreMenu(9);
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), before);
}

TEST(FollowerActions, PlayingABreakPointFunctionTwiceLeavesBothFlags)
{
    MainSample s;
    auto function = std::make_shared<LMImportBPF>();
    ASSERT_EQ(function->routineCode(), 471);
    s.select({function, s.run[0]});
    ASSERT_TRUE(function->shouldPlayBPF());
    // Saved rather than assumed, since the toggle flips this flag along with the play flag and
    // both must come back.
    const bool markers = function->shouldPlayMarkers();
    s.score.setDirty(false);
    EXPECT_EQ(s.actions.togglePlayBPF(), 1);
    EXPECT_FALSE(function->shouldPlayBPF());
    EXPECT_EQ(function->shouldPlayMarkers(), !markers);
    EXPECT_TRUE(s.score.dirty());
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), UndoKind::playBPF);
    s.score.undoer().undoLast();
    EXPECT_TRUE(function->shouldPlayBPF());
    EXPECT_EQ(function->shouldPlayMarkers(), markers);
    s.score.undoer().redoLast();
    EXPECT_FALSE(function->shouldPlayBPF());
    // The redo left playing off, so this second toggle turns it on again and returns the markers
    // flag to its saved value.
    s.actions.togglePlayBPF();
    EXPECT_TRUE(function->shouldPlayBPF());
    EXPECT_EQ(function->shouldPlayMarkers(), markers);
}

TEST(FollowerActions, TheCursorMeasuresNumberIsShownOrHiddenInOneUndoStep)
{
    MainSample s;
    s.score.setCMeasure(1);
    MeasureInfo* info = s.score.measureInfo(1);
    ASSERT_NE(info, nullptr);
    // Visibility is read through the number object, so a measure without one is given one first.
    if (info->measureNumber() == nullptr)
        info->setMeasureNumber(std::make_shared<MeasureNumber>());
    const bool shown = info->measureNumber()->isVisible();
    s.score.setDirty(false);
    EXPECT_TRUE(s.actions.toggleMeasureNumber());
    EXPECT_EQ(info->measureNumber()->isVisible(), !shown);
    EXPECT_TRUE(s.score.dirty());
    EXPECT_EQ(s.score.undoer().recordAt(0).undoType(), UndoKind::measureNumberShown);
    // Moving the cursor off measure 1 means undo and redo can only reach info through what the
    // record stored.
    s.score.setCMeasure(0);
    s.score.undoer().undoLast();
    EXPECT_EQ(info->measureNumber()->isVisible(), shown) << "the record's measure, not the cursor's";
    s.score.undoer().redoLast();
    EXPECT_EQ(info->measureNumber()->isVisible(), !shown);
}

TEST(FollowerActions, TheDefaultSoundIndexGivesADeviceCode)
{
    const struct {
        int32_t preference;
        // Indices 0 to 3 each have their own code; 7 and -1 fall outside that range and give 4,
        // the same as index 2.
        int32_t code;
    } rows[] = {{0, 1}, {1, 2}, {2, 4}, {3, 256}, {7, 4}, {-1, 4}};
    for (const auto& row : rows)
        EXPECT_EQ(FollowerActions::defaultSoundType(row.preference), row.code) << row.preference;
}

TEST(FollowerActions, NothingHappensWithoutAMainScore)
{
    // No main window score is set here, so each command has to report zero or false instead of
    // reaching for a score.
    Controller controller;
    Editor editor;
    FollowerActions actions(controller, editor);
    EXPECT_EQ(actions.addCTID(3), 0);
    EXPECT_EQ(actions.togglePlayBPF(), 0);
    EXPECT_FALSE(actions.toggleMeasureNumber());
}

} // namespace follower_actions_test
} // namespace
} // namespace tessarel
