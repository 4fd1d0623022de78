#include "editing/structure/StaffSpacing.h"

#include <gtest/gtest.h>

#include "editing/undo/Undoer.h"
#include "model/staves/LMStaff.h"
#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {
namespace staff_spacing_test {

using test::BreakScore;

// The space from a staff's bottom line to the top line of the one below.
float gapBelow(const System& system, int32_t index)
{
    const LMStaff& upper = *system.staffAt(index);
    const LMStaff& lower = *system.staffAt(index + 1);
    return upper.y1() - (lower.y1() + lower.pointSize());
}

// From the bottom staff of a system to the top staff of the next.
float systemGap(const System& upper, const System& lower)
{
    const LMStaff& top = *lower.staffAt(0);
    return upper.bottomStaff()->y1() - (top.y1() + top.pointSize());
}

TEST(StaffSpacing, SpacesAreStaffLinesOfTheCursorsStaff)
{
    BreakScore s(1, 2, 2, 1);
    s.cursorAt(0);
    EXPECT_FLOAT_EQ(s.system(0).staffAt(0)->pointSize(), 24.0f);
    EXPECT_FLOAT_EQ(StaffSpacing(s.score).pointsFor(2.0f), 12.0f);
}

TEST(StaffSpacing, StaffKindsMoveTheNextStaffOrEveryLaterOne)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t staff;
        // The gaps after staves 0 and 1 afterwards, as a change of the gap
        // before (nan: set to the distance).
        bool firstSet;
        bool secondSet;
        bool secondKept;
    };
    const Case cases[] = {
        // Only staff 2 moves: the gap after staff 1 is the distance, the gap
        // after staff 0 is as it was.
        {"kind 0 on the middle staff", 0, 1, false, true, false},
        // Staff 1 moves alone: the gap after it shrinks or grows by as much.
        {"kind 0 on the top staff", 0, 0, true, false, false},
        // Every staff below moves along: the gap after staff 1 stays.
        {"kind 1 on the top staff", 1, 0, true, false, true},
        {"kind 2 on every staff", 2, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(2, 3, 2, 1);
        s.cursorAt(0, c.staff);
        const System& system = s.system(0);
        const float before0 = gapBelow(system, 0);
        const float before1 = gapBelow(system, 1);
        const float untouched = gapBelow(s.system(1), 0);
        ASSERT_TRUE(StaffSpacing(s.score).doChangeSpacing(c.kind, 0, 6.0f));
        if (c.firstSet) {
            EXPECT_NEAR(gapBelow(system, 0), 36.0f, 0.5f);
        } else {
            EXPECT_NEAR(gapBelow(system, 0), before0, 0.01f);
        }
        if (c.secondSet) {
            EXPECT_NEAR(gapBelow(system, 1), 36.0f, 0.5f);
        } else if (c.secondKept) {
            EXPECT_NEAR(gapBelow(system, 1), before1, 0.5f);
        } else if (!c.firstSet) {
            EXPECT_NEAR(gapBelow(system, 1), before1, 0.01f);
        }
        // Scope 0: the next system is left alone.
        EXPECT_NEAR(gapBelow(s.system(1), 0), untouched, 0.01f);
    }
}

TEST(StaffSpacing, KindZeroOnTheLastStaffChangesNothing)
{
    BreakScore s(1, 2, 2, 1);
    s.cursorAt(0, 1);
    const float y0 = s.system(0).staffAt(0)->y1();
    const float y1 = s.system(0).staffAt(1)->y1();
    StaffSpacing(s.score).doChangeSpacing(0, 0, 10.0f);
    EXPECT_FLOAT_EQ(s.system(0).staffAt(0)->y1(), y0);
    EXPECT_FLOAT_EQ(s.system(0).staffAt(1)->y1(), y1);
}

TEST(StaffSpacing, SystemGapsOfAPageAndOfOneSystem)
{
    BreakScore s(4, 1, 2, 1);
    s.cursorAt(0);
    ASSERT_TRUE(StaffSpacing(s.score).doChangeSpacing(3, 1, 8.0f));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(systemGap(s.system(i), s.system(i + 1)), 48.0f, 0.5f) << i;

    // Scope 0 on the last system of the page changes nothing.
    const float last = s.system(3).staffAt(0)->y1();
    s.cursorAt(7);
    StaffSpacing(s.score).doChangeSpacing(3, 0, 2.0f);
    EXPECT_FLOAT_EQ(s.system(3).staffAt(0)->y1(), last);
    // Scope 0 on the first: only the second system moves.
    const float third = s.system(2).staffAt(0)->y1();
    s.cursorAt(0);
    StaffSpacing(s.score).doChangeSpacing(3, 0, 4.0f);
    EXPECT_NEAR(systemGap(s.system(0), s.system(1)), 24.0f, 0.5f);
    EXPECT_FLOAT_EQ(s.system(2).staffAt(0)->y1(), third);
}

TEST(StaffSpacing, OtherKindsAndScopesDoNothingAndUndoIsKept)
{
    BreakScore s(2, 2, 2, 1);
    s.cursorAt(0);
    auto note = s.note(0, 0.0f);
    s.score.undoer().recordAddedImages(std::vector<std::shared_ptr<LMImage>> {note});
    const float y = s.system(0).staffAt(1)->y1();
    EXPECT_FALSE(StaffSpacing(s.score).doChangeSpacing(5, 0, 4.0f));
    EXPECT_FALSE(StaffSpacing(s.score).doChangeSpacing(0, 3, 4.0f));
    EXPECT_FLOAT_EQ(s.system(0).staffAt(1)->y1(), y);
    EXPECT_TRUE(StaffSpacing(s.score).doChangeSpacing(0, 0, 4.0f));
    EXPECT_TRUE(s.score.undoer().canUndo());
}

}  // namespace staff_spacing_test
}  // namespace
}  // namespace tessarel
