// The controller's rhythm commands on the main score: each runs its editor
// command as one undo step, nothing happens without a main score, and the
// tuplet panel's nesting reaches the selection.
#include "app/RhythmActions.h"

#include <gtest/gtest.h>

#include "app/Controller.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/LMTuplet.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace rhythm_actions_test {

struct RhythmMain : test::UndoSampleScore {
    RhythmMain() { fixture.controller.setMainWindowScore(&score); }

    void select(const std::vector<std::shared_ptr<LMImage>>& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    RhythmActions actions() { return RhythmActions(fixture.controller); }
};

TEST(RhythmActions, WithoutAMainScoreNothingHappens)
{
    RhythmMain s;
    s.select({ s.run[0], s.run[1] });
    s.fixture.controller.setMainWindowScore(nullptr);
    const int32_t records = s.undoer().recordCount();
    s.actions().halveRhythm();
    s.actions().convertNotesToRests();
    s.actions().formNestedTuplet(3, 2, 5, 4);
    EXPECT_EQ(s.run[0]->routineCode(), LMNote::eighthCode);
    EXPECT_TRUE(s.measure(0, 0).holds(*s.run[1]));
    EXPECT_EQ(s.undoer().recordCount(), records);
}

// Each menu entry reaches its own command: the undo kind it leaves tells which.
TEST(RhythmActions, EachEntryRunsItsCommandAsOneStep)
{
    struct Entry {
        const char* name;
        void (*run)(RhythmActions&);
        int32_t kind;
    };
    const Entry entries[] {
        { "switchVoice", [](RhythmActions& a) { a.switchVoice(1); }, 73 },
        { "changeStaff", [](RhythmActions& a) { a.changeStaff(); }, 74 },
        { "buildChord", [](RhythmActions& a) { a.buildChord(); }, 75 },
        { "halveRhythm", [](RhythmActions& a) { a.halveRhythm(); }, 149 },
        { "doubleRhythm", [](RhythmActions& a) { a.doubleRhythm(); }, 151 },
        { "convertNotesToRests", [](RhythmActions& a) { a.convertNotesToRests(); }, 3 },
        { "removeAllRests", [](RhythmActions& a) { a.removeAllRests(); }, 5 },
        { "removeTuplet", [](RhythmActions& a) { a.removeTuplet(); }, 81 },
        { "convertToGraphic", [](RhythmActions& a) { a.convertToGraphic(); }, UndoKind::scoreTraded },
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        RhythmMain s;
        s.select({ s.run[0], s.run[1], s.rest });
        const int32_t records = s.undoer().recordCount();
        RhythmActions actions = s.actions();
        entry.run(actions);
        ASSERT_EQ(s.undoer().recordCount(), records + 1);
        EXPECT_EQ(s.undoer().recordAt(0).undoType(), entry.kind);
    }
}

TEST(RhythmActions, TheTupletPanelsNestingFormsBothLevelsOverTheSelection)
{
    RhythmMain s;
    for (const auto& note : s.run) {
        note->setTupletValue(15);
        note->setInTimeOf(8);
    }
    s.select({ s.run[0], s.run[1], s.run[2] });
    s.actions().formNestedTuplet(3, 2, 5, 4);
    ASSERT_TRUE(s.run[0]->tupletImage());
    EXPECT_EQ(s.run[0]->tupletImage()->tupletValue(), 3);
    ASSERT_TRUE(s.run[0]->tupletImage2());
    EXPECT_EQ(s.run[0]->tupletImage2()->tupletValue(), 5);
    EXPECT_EQ(s.run[2]->tupletImage(), s.run[0]->tupletImage());
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::tupletFormed);
}

TEST(RhythmActions, TheTupletPanelNeedsAPanelHost)
{
    RhythmMain s;
    EXPECT_FALSE(s.actions().showTupletPanel());
}

}  // namespace rhythm_actions_test
}  // namespace
}  // namespace tessarel
