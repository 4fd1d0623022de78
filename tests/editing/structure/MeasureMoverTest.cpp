#include "editing/structure/MeasureMover.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {

using test::BreakScore;

TEST(MeasureMover, WrappingTheLastMeasureForwardAddsAPageAndMovesItThere)
{
    BreakScore s(3, 2, 4, 1);
    s.fill();
    const auto before = s.music();
    s.cursorAt(11);
    s.mover().wrapMeasureForward();
    ASSERT_EQ(s.pageCount(), 2);
    const System& first = *s.page(1).systemList().front();
    EXPECT_EQ(first.firstMeasure(), 11);
    EXPECT_EQ(s.score.findSystemFromMeasure(11), &first);
    EXPECT_EQ(s.system(2).lastMeasure(), 10);
    EXPECT_EQ(s.music(), before);
    // Both systems are stretched to the full width of their staves.
    const float right = first.topStaff()->x2();
    EXPECT_NEAR(first.lastBarline(), right, 1.0f);
    EXPECT_NEAR(s.system(2).lastBarline(), right, 1.0f);
    s.expectConsistentLayout();
}

TEST(MeasureMover, AThreeMeasureRestMovesAsOne)
{
    BreakScore s(3, 2, 4, 2);
    const auto sign = s.multiMeasureRest(1, 3);
    s.cursorAt(0);
    s.mover().wrapMeasureForward();
    EXPECT_EQ(s.system(0).mInSystem(), 1);
    EXPECT_EQ(s.system(1).firstMeasure(), 1);
    EXPECT_EQ(s.system(1).mInSystem(), 7);
    EXPECT_EQ(s.system(1).moveableMeasuresInSystem(), 5);
    // The rest is stretched over its three measures again.
    EXPECT_EQ(sign->measureNum2(), 3);
    s.expectConsistentLayout();

    // Backward it comes back whole too.
    s.cursorAt(1);
    s.mover().wrapMeasureBackward();
    EXPECT_EQ(s.system(0).mInSystem(), 4);
    EXPECT_EQ(s.system(1).firstMeasure(), 4);
    s.expectConsistentLayout();
}

// Pushing measures moves a multi-measure rest whole, wherever the push takes
// it, and stretches its rest over its measures again; a system holding nothing
// but the group keeps it.
TEST(MeasureMover, PushingMovesAMultiMeasureRestWhole)
{
    {
        SCOPED_TRACE("one push moves the group at the end of the first system");
        BreakScore s(3, 2, 4, 1);
        const auto sign = s.multiMeasureRest(1, 3);
        EXPECT_EQ(s.mover().wrapDown(s.system(0), 1), &s.system(1));
        EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {1, 7, 4}));
        EXPECT_EQ(s.system(1).firstMeasure(), 1);
        EXPECT_EQ(sign->measureNum2(), 3);
        s.expectConsistentLayout();
    }
    {
        SCOPED_TRACE("the push runs on and the last system drops an empty measure");
        BreakScore s(3, 2, 4, 1);
        const auto sign = s.multiMeasureRest(1, 3);
        s.mover().sendMeasuresFromSystem(1, s.system(0));
        EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {1, 6, 4}));
        EXPECT_EQ(s.system(1).firstMeasure(), 1);
        EXPECT_EQ(sign->measureNum2(), 3);
        s.expectConsistentLayout();
    }
    {
        SCOPED_TRACE("a group further on is passed on whole by the system before it");
        BreakScore s(3, 2, 4, 1);
        const auto sign = s.multiMeasureRest(5, 7);
        s.mover().sendMeasuresNoFormatFromSystem(1, s.system(0));
        EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {3, 2, 6}));
        EXPECT_EQ(s.system(2).firstMeasure(), 5);
        EXPECT_EQ(sign->measureNum2(), 7);
        s.expectConsistentLayout();
    }
    {
        SCOPED_TRACE("a system of one group keeps it");
        BreakScore s(3, 2, 4, 1);
        s.multiMeasureRest(0, 3);
        EXPECT_EQ(s.mover().wrapDown(s.system(0), 1), nullptr);
        s.mover().sendMeasuresFromSystem(1, s.system(0));
        EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 4, 4}));
        s.expectConsistentLayout();
    }
}

// A pass moves nothing when the system's last group is as large as the
// system, even with a measure before it: the group fills it, reaching on
// into the next system. One measure smaller, the group moves whole.
TEST(MeasureMover, AGroupAsLargeAsItsSystemStaysWhereItIs)
{
    struct Case {
        const char* name;
        int32_t first;
        int32_t last;
        bool answered;
        std::vector<int32_t> layout;
    };
    const Case cases[] = {
        {"one group of the system's four measures", 0, 3, false, {4, 4, 4}},
        {"a measure and three of a four-measure group", 1, 4, true, {4, 4, 4}},
        {"a measure and a three-measure group", 1, 3, true, {1, 7, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(3, 2, 4, 1);
        s.multiMeasureRest(c.first, c.last);
        System* answer = s.mover().wrapDown(s.system(0), 1);
        EXPECT_EQ(answer, c.answered ? &s.system(1) : nullptr);
        EXPECT_EQ(s.measuresPerSystem(), c.layout);
    }
}

TEST(MeasureMover, CursorCommandsDoNothingWhereNothingCanMove)
{
    struct Case {
        const char* name;
        int32_t groupFirst;  // -1: no multi-measure rest
        int32_t cursor;
        bool forward;
    };
    const Case cases[] = {
        {"a system holding one group keeps it", 0, 0, true},
        {"backward on the score's first system", -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(3, 2, 4, 2);
        if (c.groupFirst >= 0)
            s.multiMeasureRest(c.groupFirst, c.groupFirst + 3);
        const auto layout = s.measuresPerSystem();
        s.cursorAt(c.cursor);
        if (c.forward)
            s.mover().wrapMeasureForward();
        else
            s.mover().wrapMeasureBackward();
        EXPECT_EQ(s.measuresPerSystem(), layout);
    }
}

TEST(MeasureMover, PushingStopsAtALockedSystem)
{
    BreakScore s(3, 2, 4, 1);
    s.system(1).setLocked(true);
    EXPECT_EQ(s.mover().findLastSystemStarting(s.system(0)), &s.system(0));
    EXPECT_EQ(s.mover().findLastSystemStarting(s.system(1)), &s.system(1));
    EXPECT_EQ(s.mover().findLastSystemStarting(s.system(2)), &s.system(2));
    s.mover().sendMeasuresFromSystem(1, s.system(0));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 4, 4}));
}

TEST(MeasureMover, TheLastSystemDropsOnlyEmptyMeasures)
{
    struct Case {
        const char* name;
        bool finalNote;
        std::vector<int32_t> layout;
        int32_t measures;
    };
    const Case cases[] = {
        {"an empty last measure is dropped", false, {4, 3, 4}, 11},
        // The fault: one object a voice counted as empty, so a final whole
        // note was deleted with its measure.
        {"a final whole note keeps its measure", true, {4, 3, 5}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(3, 2, 4, 1);
        if (c.finalNote)
            s.note(11, 0.0f, 0, LMNote::wholeCode);
        const auto before = s.music();
        s.mover().sendMeasuresFromSystem(1, s.system(1));
        EXPECT_EQ(s.measuresPerSystem(), c.layout);
        EXPECT_EQ(s.measureCount(), c.measures);
        EXPECT_EQ(s.music(), before);
        s.expectConsistentLayout();
    }
}

TEST(MeasureMover, PullingIntoTheLastSystemAppendsEmptyMeasures)
{
    BreakScore s(3, 2, 4, 1);
    s.mover().getMeasuresToSystem(1, s.system(2));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 4, 5}));
    EXPECT_EQ(s.measureCount(), 13);
    s.mover().getMeasuresToSystem(2, s.system(0));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {6, 4, 5}));
    EXPECT_EQ(s.measureCount(), 15);
    s.expectConsistentLayout();
}

TEST(MeasureMover, PullingStopsBeforeASystemRunsOutOfMeasures)
{
    BreakScore s(3, 2, 4, 1);
    // The run of system 0 ends at system 1 (system 2 is locked): system 1 can
    // give three of its four measures, not seven.
    s.system(2).setLocked(true);
    s.mover().getMeasuresToSystem(7, s.system(0));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {7, 1, 4}));
    EXPECT_EQ(s.mover().wrapUp(s.system(1), 3), &s.system(0));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {7, 1, 4}));
    s.expectConsistentLayout();
}

TEST(MeasureMover, ElementaryMovesKeepEverySystemWithAMeasure)
{
    BreakScore s(3, 2, 4, 1);
    EXPECT_EQ(s.mover().wrapDown(s.system(0), 10), &s.system(1));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {1, 7, 4}));
    EXPECT_EQ(s.mover().wrapUp(s.system(2), 10), &s.system(1));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {1, 10, 1}));
    // A system with one measure gives nothing away.
    EXPECT_EQ(s.mover().wrapDown(s.system(0), 1), nullptr);
    s.expectConsistentLayout();
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

TEST(MeasureMover, SingleMeasureCascades)
{
    test::BreakScore s(3, 2, 4, 1);
    s.note(11, 0.0f, 0, LMNote::wholeCode);
    const auto before = s.music();
    // Cascaded to the end: the last system keeps the measure holding the final note.
    s.mover().wrapToBottomFrom(s.system(0));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {3, 4, 5}));
    s.mover().wrapFromBottomTo(s.system(0));
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {4, 4, 5}));
    EXPECT_EQ(s.measureCount(), 13);
    s.mover().wrapFromNext(s.system(0), 2);
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {6, 2, 5}));
    s.mover().wrapOutOf(s.system(0), 1);
    s.mover().wrapInto(s.system(2), 2);
    EXPECT_EQ(s.measuresPerSystem(), (std::vector<int32_t> {5, 5, 3}));
    EXPECT_EQ(s.music(), before);
    s.expectConsistentLayout();
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

TEST(MeasureMover, APageTextTakesTheMeasureNowUnderIt)
{
    test::BreakScore s(3, 2, 4, 1);
    auto text = std::make_shared<LMText>();
    text->setRoutineCode(LMText::pageTextCode);
    s.placeOn(*text, 3, 0.0f, 0);
    const float x = s.system(0).startOfMeasure(3) + 10.0f;
    const float y = s.system(0).topStaff()->y1() + 10.0f;
    text->setCoords(x, y, x + 40.0f, y);
    text->setPageNum(0);
    s.score.measureMaster().measureAt(0, 3)->addImage(text);
    s.score.addTitleText(*text);
    // Measure 3 goes to the next system; the first system's three measures
    // now fill its width, and the place of the text lies over measure 2.
    s.cursorAt(0);
    s.mover().wrapMeasureForward();
    text->setCoords(x, y, x + 40.0f, y);
    s.mover().upkeep().quickTextCheck();
    EXPECT_EQ(text->measureNum(), 2);
    const auto& held = s.score.measureMaster().measureAt(0, 2)->noteList();
    EXPECT_NE(std::find(held.begin(), held.end(), text), held.end());
    EXPECT_TRUE(s.score.measureMaster().measureAt(0, 3)->noteList().empty());
}

}  // namespace
}  // namespace tessarel
