/*
 * Checks how a system lays out its measures and keeps them in order through edits. Each test
 * builds systems on one page from a SystemShape, then reads the spines, which carry a measure's
 * start, width, meter and barline. Spine starts count from the system's left edge at 50, while
 * barlines and images use page positions. The edits covered move, add, delete or replace spines,
 * and the tests also check what hangs on the staves: braces, start clefs and staff tops.
 */
#include "model/pages/System.h"

#include <gtest/gtest.h>

#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Twelve measure infos are made before each test, so that a second system starting at measure 3
// still has measures to show.
struct SystemSpine : ::testing::Test, ScoreWithPage {
    void SetUp() override { addMeasureInfos(score, 12); }
};

TEST_F(SystemSpine, EqualSharesAfterTheIndent)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    const auto& spines = system.systemSpine();
    ASSERT_EQ(spines.size(), 3u);
    // The indent takes 12 of the system's 500, and three measures share the other 488: 162.667
    // each. The starts are then 12, 12 + 162.667 and 12 + 325.333.
    const float starts[] {12.0f, 174.667f, 337.333f};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(spines[i]->xStart(), starts[i], 1e-3);
        EXPECT_NEAR(spines[i]->mWidth(), 162.667f, 1e-3);
        EXPECT_EQ(spines[i]->measureNum(), static_cast<int32_t>(i));
        EXPECT_EQ(spines[i]->system(), &system);
    }
    // The last barline is a page position: left edge 50 plus the system's width of 500.
    EXPECT_FLOAT_EQ(system.lastBarline(), 550.0f);
    EXPECT_FLOAT_EQ(spines.back()->barline()->x1(), 550.0f);
}

TEST_F(SystemSpine, SpatialScoresWidenTheIndent)
{
    score.setSpatialScore(true);
    // The indent grows by 8, from 12 to 20, the same 8 that pastKeySig adds in a spatial score.
    EXPECT_NEAR(addLaidOutSystem(*page, score, SystemShape {}).systemSpine()[0]->xStart(), 20.0f, 1e-4);
}

TEST_F(SystemSpine, CommonAndCutTime)
{
    SystemShape shape;
    // A negative numerator is a symbol, not a count of beats: -34 must read as 4/4 and -33 as 2/2.
    shape.numerator = -34;
    const MSpine& common = *addLaidOutSystem(*page, score, shape).systemSpine()[0];
    EXPECT_EQ(common.numBeats(), 4);
    EXPECT_EQ(common.beatType(), 4);
    shape.numerator = -33;
    const MSpine& cut = *addLaidOutSystem(*page, score, shape).systemSpine()[0];
    EXPECT_EQ(cut.numBeats(), 2);
    EXPECT_EQ(cut.beatType(), 2);
}

TEST_F(SystemSpine, PastKeySignature)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    EXPECT_NEAR(system.pastKeySig(0), 12.0f, 1e-4);
    EXPECT_EQ(system.pastKeySig(1), 0.0f);
    score.setSpatialScore(true);
    EXPECT_NEAR(system.pastKeySig(1), 8.0f, 1e-4);
}

TEST_F(SystemSpine, MeasuresLeavingAndEnteringAtTheEnds)
{
    System& first = addLaidOutSystem(*page, score, SystemShape {});
    SystemShape shape;
    shape.firstMeasure = 3;
    System& second = addLaidOutSystem(*page, score, shape);
    // The returned pointer holds the spine between the two systems. The first system now ends at
    // measure 1, and insertion must make the second start at 2 and take over the spine's back
    // pointer.
    auto moved = first.removeLastMeasureOnly();
    ASSERT_NE(moved, nullptr);
    second.insertFirstMeasureOnly(moved);
    EXPECT_EQ(first.lastMeasure(), 1);
    EXPECT_EQ(second.firstMeasure(), 2);
    EXPECT_EQ(second.mInSystem(), 4);
    EXPECT_EQ(moved->system(), &second);
    EXPECT_EQ(score.findSystemFromMeasure(2), &second);
    EXPECT_EQ(score.spineFromMeasure(2), moved.get());
    // The measure moved between two systems of the same page, so the page's own range stays 0 to
    // 5.
    EXPECT_EQ(page->firstMeasure(), 0);
    EXPECT_EQ(page->lastMeasure(), 5);

    System empty;
    EXPECT_EQ(empty.removeFirstMeasureOnly(), nullptr);
    EXPECT_EQ(empty.removeLastMeasureOnly(), nullptr);
}

// The fit after a measure edit is the layout's: the model's edit leaves the
// other spines where they were.
TEST_F(SystemSpine, MeasureEditsChangeTheSpinesOnly)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    const float width = system.systemSpine()[0]->mWidth();
    system.createLastMeasuresOnly(1);
    ASSERT_EQ(system.mInSystem(), 4);
    EXPECT_EQ(system.systemSpine()[0]->mWidth(), width);
    // The old widths are kept, so a fourth measure has to run past the right edge at 550.
    EXPECT_GT(system.lastBarline(), 550.0f);
    EXPECT_TRUE(system.insertSpineAfterOnly(0));
    EXPECT_EQ(system.systemSpine()[1]->measureNum(), 1);
    EXPECT_EQ(system.systemSpine()[0]->mWidth(), width);
    EXPECT_FALSE(system.insertSpineAfterOnly(40));
    EXPECT_FALSE(system.deleteSpineAtOnly(40));
    // The count goes from 5 after the insertion to 4 here and back to 3 below, while calls for
    // measure 40 change nothing and return false.
    EXPECT_TRUE(system.deleteSpineAtOnly(1));
    system.deleteLastMeasuresOnly(1);
    EXPECT_EQ(system.mInSystem(), 3);
    EXPECT_EQ(system.systemSpine()[0]->mWidth(), width);

    System empty;
    empty.createLastMeasuresOnly(2);
    EXPECT_TRUE(empty.systemSpine().empty());
}

TEST_F(SystemSpine, BraceSetsByKind)
{
    struct Row {
        int32_t staves;
        int32_t kind;
        int32_t code;
        int32_t start;
        int32_t end;
    };
    // Kind 2 braces the last two staves, 2 and 3 of four, and with a single staff the start is
    // held at 0. Kinds 0, 1 and 3 span all staves and differ in the code of the sign.
    for (const Row& row : {Row {1, 2, 9, 0, 0}, Row {4, 2, 9, 2, 3}, Row {3, 0, 9, 0, 2}, Row {3, 1, 6, 0, 2},
             Row {3, 3, 7, 0, 2}}) {
        SCOPED_TRACE(std::to_string(row.staves) + " staves, kind " + std::to_string(row.kind));
        SystemShape shape;
        shape.staves = row.staves;
        System& system = addLaidOutSystem(*page, score, shape);
        system.createBrace(row.kind);
        const LMSystemBrace& brace = system.brace();
        EXPECT_EQ(brace.routineCode(), 5);
        EXPECT_EQ(brace.x1(), 50.0f);
        ASSERT_EQ(brace.braceList().size(), 1u);
        EXPECT_EQ(brace.braceList()[0]->routineCode(), row.code);
        EXPECT_EQ(brace.braceList()[0]->startStaff(), row.start);
        EXPECT_EQ(brace.braceList()[0]->endStaff(), row.end);
    }
    SystemShape shape;
    shape.staves = 5;
    System& system = addLaidOutSystem(*page, score, shape);
    // Kind 5 reads the score's setup, whose data go in pairs of staves. The pair 2 to 9 is cut off
    // at the last staff, 4, and the pair 7 to 8 lies below all five staves and gives no brace.
    score.braceSetup().data = {};
    score.braceSetup().data[0] = 2;
    score.braceSetup().data[1] = 9;
    score.braceSetup().type[0] = 2;
    score.braceSetup().data[2] = 7;
    score.braceSetup().data[3] = 8;
    system.createBrace(5);
    ASSERT_EQ(system.brace().braceList().size(), 1u);
    EXPECT_EQ(system.brace().braceList()[0]->routineCode(), 8);
    EXPECT_EQ(system.brace().braceList()[0]->endStaff(), 4);
    // Kind 4 leaves the system without a brace, so the one made just before must go.
    system.createBrace(4);
    EXPECT_TRUE(system.brace().braceList().empty());
}

TEST_F(SystemSpine, ANewMeterKeepsThePlaceAndTheBarline)
{
    System& system = addLaidOutSystem(*page, score, SystemShape {});
    // The spine is read through this pointer only before the change. Afterwards it serves as an
    // address to compare, since the system may no longer hold the old spine.
    MSpine* old = system.systemSpine()[1].get();
    const auto barline = old->barline();
    const float start = old->xStart();
    system.changeMSpine(1, -33, 0);
    const MSpine& changed = *system.systemSpine()[1];
    EXPECT_NE(&changed, old);
    EXPECT_EQ(changed.numBeats(), 2);
    EXPECT_EQ(changed.beatType(), 2);
    EXPECT_EQ(changed.barline(), barline);
    EXPECT_EQ(changed.xStart(), start);
    EXPECT_EQ(score.spineFromMeasure(1), &changed);
    EXPECT_EQ(changed.spineButtons().size(), 3u);
}

TEST_F(SystemSpine, StartClefsFollowTheClefInForce)
{
    SystemShape shape;
    shape.staves = 2;
    System& system = addLaidOutSystem(*page, score, shape);
    score.measureInfo(0)->insertClefDataOn(11, 0);
    score.measureInfo(0)->insertClefDataOn(13, 1);
    const float x = system.clefList()[1]->x1();
    // Only the clef sign may change: the place and the staff of each start clef must stay as they
    // were.
    system.checkSystemClefs();
    EXPECT_EQ(system.clefList()[0]->routineCode(), 11);
    EXPECT_EQ(system.clefList()[1]->routineCode(), 13);
    EXPECT_EQ(system.clefList()[1]->x1(), x);
    EXPECT_EQ(system.clefList()[1]->staffAssoc(), system.staffAt(1));
    // The system has no staff 7, so the call must leave its clefs alone.
    system.replaceClefOnWith(7, 10);
    EXPECT_EQ(system.clefList()[1]->routineCode(), 13);
}

TEST_F(SystemSpine, StaffTopsAndSingleObjectsFromTheSpine)
{
    SystemShape shape;
    shape.staves = 3;
    // The staves are global 2, 3 and 4, so ID 3 means the staff at index 1. An index lookup would
    // give the wrong top.
    shape.firstGStaff = 2;
    System& system = addLaidOutSystem(*page, score, shape);
    const MSpine& spine = *system.systemSpine()[1];
    EXPECT_EQ(spine.staffTopWithID(3), system.staffAt(1)->top());
    LMClef image;
    image.setBeatPos(2.0f);
    image.setXOffset(3.0f);
    spine.adjustSingleImage(image);
    // The page position is the system's left edge, 50, plus the beat's place in the spine plus the
    // image's own offset.
    EXPECT_FLOAT_EQ(image.x1(), 50.0f + spine.getBeatPos(2.0f) + 3.0f);
}

}  // namespace
}  // namespace tessarel
