// The controller's beam, tremolo, tuplet and duration-bar commands on the main
// score: the sender's tag read as the menus send it, nothing without a main score.
#include "app/BeamActions.h"

#include <gtest/gtest.h>

#include "app/Controller.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace beam_actions_test {

// Drives the controller's beam, tremolo, tuplet and align commands against a sample score, then
// checks the changed notes and signs together with the undo list. MainSample makes its own score
// the controller's main score as it is built, so a test only selects objects and calls an action.
// Commands work on the current selection, so select has to come before the action. Record counts
// are taken before a command and compared afterwards, with record 0 read as the newest step.
struct MainSample : test::UndoSampleScore {
    MainSample() { fixture.controller.setMainWindowScore(&score); }

    void select(const std::vector<std::shared_ptr<LMImage>>& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }

    std::shared_ptr<LMNote> quarterAt(float beat) const
    {
        for (const auto& image : store->measureAt(0, 0)->noteList())
            if (image->beatPos() == beat)
                return std::dynamic_pointer_cast<LMNote>(image);
        return nullptr;
    }

    BeamActions actions() { return BeamActions(fixture.controller); }
};

TEST(BeamActions, WithoutAMainScoreNothingHappens)
{
    // The selection is made before the main score is taken away, so the missing score is the only
    // thing that can stop the commands.
    MainSample s;
    s.select({ s.run[0], s.run[1] });
    s.fixture.controller.setMainWindowScore(nullptr);
    const int32_t records = s.undoer().recordCount();
    s.actions().extendBothFlags(40001);
    s.actions().showDurationBar();
    EXPECT_EQ(s.run[0]->beamFlag(), 0);
    EXPECT_EQ(s.beam->beamExtensionLeft(), 0);
    EXPECT_EQ(s.undoer().recordCount(), records);
}

// The align actions line the main score's selection up on its first object
// in one "Image Moved" step; without a main score they do nothing.
TEST(BeamActions, AlignActionsLineTheSelectionUpOnItsFirstObject)
{
    MainSample s;
    s.select({ s.run[0], s.dynamic });
    const float noteX = s.run[0]->x1();
    const float dynamicY = s.dynamic->y1();
    // If both objects already shared an x, the equality check after the alignment would pass with
    // nothing moved.
    ASSERT_NE(s.dynamic->x1(), noteX);
    const int32_t records = s.undoer().recordCount();
    s.fixture.controller.alignVertical();
    EXPECT_FLOAT_EQ(s.dynamic->x1(), noteX);
    EXPECT_FLOAT_EQ(s.dynamic->y1(), dynamicY) << "a column: only x moves";
    EXPECT_EQ(s.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::imageMoved);

    // The vertical alignment above has already added one record, so the count must stay at records
    // + 1 here.
    s.fixture.controller.setMainWindowScore(nullptr);
    s.fixture.controller.alignHorizontal();
    EXPECT_EQ(s.undoer().recordCount(), records + 1);
}

TEST(BeamActions, BothFlagsWithTag40001GoRightAndTheBeamExtendsLeftInOneStep)
{
    MainSample s;
    s.select({ s.run[0], s.run[1] });
    const int32_t records = s.undoer().recordCount();
    // One call changes three objects, the flags of both notes and the left end of their beam, yet
    // adds a single record, so one undo covers them all.
    s.actions().extendBothFlags(40001);
    EXPECT_EQ(s.run[0]->beamFlag(), 1);
    EXPECT_EQ(s.run[1]->beamFlag(), 1);
    EXPECT_EQ(s.beam->beamExtensionLeft(), 1);
    EXPECT_EQ(s.beam->beamExtensionRight(), 0);
    EXPECT_EQ(s.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 161);
}

TEST(BeamActions, TheTremoloMatrixTagPlusOneBeamsJoinTheSelectionsEnds)
{
    MainSample s;
    const auto first = s.quarterAt(2.0f);
    const auto last = s.quarterAt(3.0f);
    ASSERT_TRUE(first && last);
    s.select({ first, last });
    // The number passed is one less than the beams drawn: 2 gives 3 beams.
    s.actions().createTremoloBeam(2);
    ASSERT_TRUE(first->tremoloBeam());
    EXPECT_EQ(first->tremoloBeam()->numBeams(), 3);
    EXPECT_EQ(first->tremoloBeamTo(), last);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::tremoloBeams);
    // Only the starting note is selected, yet clearing must release the note at the far end as
    // well.
    s.select({ first });
    s.actions().clearTremoloBeam();
    EXPECT_FALSE(first->startsTremoloBeam());
    EXPECT_FALSE(last->endsTremoloBeam());
}

TEST(BeamActions, NoTupletChosenLeavesTheTupletsAsTheyAre)
{
    MainSample s;
    for (const auto& note : s.run) {
        note->setTupletValue(3);
        note->setInTimeOf(2);
    }
    // The raw pointers are only borrowed for the call; the run keeps owning its notes.
    std::vector<LMImage*> raw;
    for (const auto& note : s.run)
        raw.push_back(note.get());
    const auto tuplet = Chooser::makeTupletNoDraw(raw);
    ASSERT_TRUE(tuplet);
    s.select({ s.run[0] });
    // A first number of 0 stands for no choice, so 3 in the time of 2 stays. The later call with 5
    // and 4 changes both values through the same single selected note, which shows that the
    // selection does reach the tuplet.
    s.actions().resetTuplet(0, 2);
    EXPECT_EQ(tuplet->tupletValue(), 3);
    EXPECT_EQ(tuplet->inTimeOf(), 2);
    s.actions().resetTuplet(5, 4);
    EXPECT_EQ(tuplet->tupletValue(), 5);
    EXPECT_EQ(tuplet->inTimeOf(), 4);
}

}  // namespace beam_actions_test
}  // namespace
}  // namespace tessarel
