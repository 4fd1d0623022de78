/*
 * Checks the table that turns the gaps between staves into editable numbers and writes edited
 * numbers back to the score. Loading measures the system at the cursor, and applying moves staves
 * in that system or also in later ones. Gaps are held as whole half spaces, while the cells show
 * full spaces, so a typed value can lose its fraction. Two helpers set and measure gaps directly
 * on the staves, independently of the table.
 */
#include "editing/structure/StaffSpacingTable.h"

#include <gtest/gtest.h>

#include "model/staves/LMStaff.h"
#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {
namespace staff_spacing_table_test {

using test::BreakScore;

// Places staff index + 1 so that its top line lies `steps` staff steps of
// the upper staff below the upper staff's bottom line.
void placeGap(System& system, int32_t index, float steps)
{
    // y1 is a staff's bottom line and y grows upward, so the top line lies one point size above
    // it. With two staves of 24 points a step is 3 points, and a gap of 10 steps puts the lower
    // staff 30 + 24 = 54 points below the upper one.
    const LMStaff& upper = *system.staffAt(index);
    LMStaff& lower = *system.staffAt(index + 1);
    const float y = upper.y1() - steps * upper.pointSize() * 0.125f - lower.pointSize();
    // Both ends get the same height, which keeps the staff level.
    lower.sety1(y);
    lower.sety2(y);
}

// The inverse of placeGap, measured in steps of the upper staff even when the lower one has
// another size.
float gapInSteps(const System& system, int32_t index)
{
    const LMStaff& upper = *system.staffAt(index);
    const LMStaff& lower = *system.staffAt(index + 1);
    return (upper.y1() - (lower.y1() + lower.pointSize())) / (upper.pointSize() * 0.125f);
}

TEST(StaffSpacingTable, GapsAreMeasuredInTruncatedHalfSpacesAndShownInSpaces)
{
    BreakScore s(2, 3, 2, 1);
    placeGap(s.system(0), 0, 23.9f);
    placeGap(s.system(0), 1, 10.0f);
    s.cursorAt(0);
    StaffSpacingTable table;
    table.loadSpacing(&s.score);
    // 23.9 steps are cut to 23, not rounded to 24, and shown as 23 / 2 = 11.5 spaces. The third
    // entry is 0 because no staff follows the last one.
    EXPECT_EQ(table.halfSpaces()[0], 23);
    EXPECT_FLOAT_EQ(table.cells()[0], 11.5f);
    EXPECT_EQ(table.halfSpaces()[1], 10);
    EXPECT_FLOAT_EQ(table.cells()[1], 5.0f);
    EXPECT_EQ(table.halfSpaces()[2], 0);
    EXPECT_FLOAT_EQ(table.cells()[2], 0.0f);

    // One staff: nothing measured. No score: every cell 0.
    BreakScore single(1, 1, 2, 1);
    // The table still holds 23 from the first score, so the zero shows that loading clears old
    // values.
    single.cursorAt(0);
    table.loadSpacing(&single.score);
    EXPECT_EQ(table.halfSpaces()[0], 0);
    EXPECT_FLOAT_EQ(table.cells()[0], 0.0f);
    table.loadSpacing(nullptr);
    EXPECT_FLOAT_EQ(table.cells()[0], 0.0f);
}

TEST(StaffSpacingTable, TypedSpacesAreKeptAsWholeHalfSpacesAndApplied)
{
    BreakScore s(2, 3, 2, 1);
    s.cursorAt(0);
    StaffSpacingTable::Cells cells {};
    // 3.7 spaces are 7.4 half spaces, and the cut to 7 is applied to the staves too, so the score
    // and the table agree.
    cells[0] = 3.7f;
    cells[1] = 6.0f;
    StaffSpacingTable table;
    ASSERT_TRUE(table.setSpacing(&s.score, cells, 0));
    EXPECT_EQ(table.halfSpaces()[0], 7);
    EXPECT_NEAR(gapInSteps(s.system(0), 0), 7.0f, 0.01f);
    EXPECT_NEAR(gapInSteps(s.system(0), 1), 12.0f, 0.01f);
    // Only the cursor's system.
    EXPECT_GT(std::abs(gapInSteps(s.system(1), 0) - 7.0f), 0.5f);
    EXPECT_FALSE(table.setSpacing(nullptr, cells, 0));
}

TEST(StaffSpacingTable, AGapBelowOneSpaceStopsTheApplicationThere)
{
    struct Case {
        const char* name;
        float first;
        float second;
        bool firstApplied;
        bool secondApplied;
    };
    // Gaps are applied from the top down, and the first one below 1.0 ends the work. With 4.0 and
    // 0.5 the first gap becomes 8 steps and the second is skipped; with 0.5 and 4.0 the valid
    // second gap isn't applied either.
    const Case cases[] = {
        {"second gap too small", 4.0f, 0.5f, true, false},
        {"first gap too small", 0.5f, 4.0f, false, false},
        {"negative first gap", -2.0f, 4.0f, false, false},
        {"both applied", 4.0f, 5.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BreakScore s(1, 3, 2, 1);
        s.cursorAt(0);
        const float before0 = gapInSteps(s.system(0), 0);
        // Taken as a height, not as a gap: when only staff 1 moves, the gap beneath it changes
        // although staff 2 has stayed where it was.
        const float lowestBefore = s.system(0).staffAt(2)->y1();
        StaffSpacingTable::Cells cells {};
        cells[0] = c.first;
        cells[1] = c.second;
        StaffSpacingTable table;
        table.setSpacing(&s.score, cells, 0);
        EXPECT_NEAR(gapInSteps(s.system(0), 0), c.firstApplied ? c.first * 2.0f : before0, 0.01f);
        if (c.secondApplied)
            EXPECT_NEAR(gapInSteps(s.system(0), 1), c.second * 2.0f, 0.01f);
        else
            EXPECT_FLOAT_EQ(s.system(0).staffAt(2)->y1(), lowestBefore);
    }
}

TEST(StaffSpacingTable, EightyStavesShowAndApplyEveryGapToEveryLaterSystem)
{
    BreakScore s(2, 80, 1, 1);
    s.cursorAt(0);
    StaffSpacingTable::Cells cells {};
    // 80 staves have 79 gaps, so index 78 is the last one in use. The 4.5 spaces become 9 half
    // spaces without loss and can be read back unchanged.
    cells.fill(4.5f);
    StaffSpacingTable table;
    ASSERT_TRUE(table.setSpacing(&s.score, cells, 1));
    for (int32_t system = 0; system < 2; ++system)
        for (int32_t k = 0; k < 79; ++k)
            ASSERT_NEAR(gapInSteps(s.system(system), k), 9.0f, 0.01f) << system << " " << k;
    table.loadSpacing(&s.score);
    EXPECT_FLOAT_EQ(table.cells()[78], 4.5f);
    // The gaps are spread over four forms. The first has 19 rows, for gaps 0 to 18, so gap 19
    // opens the second. The fourth begins at gap 59, which puts gap 78 in row 78 - 59 = 19.
    EXPECT_EQ(StaffSpacingTable::formAndRowOf(78), std::make_pair(3, 19));
    EXPECT_EQ(StaffSpacingTable::formAndRowOf(18), std::make_pair(0, 18));
    EXPECT_EQ(StaffSpacingTable::formAndRowOf(19), std::make_pair(1, 0));
    EXPECT_EQ(StaffSpacingTable::formAndRowOf(59), std::make_pair(3, 0));
}

}  // namespace staff_spacing_table_test
}  // namespace
}  // namespace tessarel
