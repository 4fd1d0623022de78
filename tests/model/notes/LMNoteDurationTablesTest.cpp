/*
 * Checks the pure functions that turn a note value, its dots and up to two tuplet ratios into a
 * length in quarters. Results are compared exactly, so the rounding to five decimals is part of
 * what is tested.
 */
#include "model/notes/Durations.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

TEST(DurationTablesTest, UndottedValuesHalveFromTheDoubleWhole)
{
    const float expected[] = {8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.0f};
    for (int value = 0; value <= 9; ++value) {
        SCOPED_TRACE(value);
        EXPECT_EQ(undottedDuration(value), expected[value]);
    }
    // Values outside 0 to 9 give zero instead of reading past the table.
    EXPECT_EQ(undottedDuration(-1), 0.0f);
    EXPECT_EQ(undottedDuration(10), 0.0f);
}

TEST(DurationTablesTest, DotsTupletsAndNestedTupletsRoundToFiveDecimals)
{
    const TupletRatio none;
    const TupletRatio triplet {3, 2};
    const TupletRatio quintuplet {5, 4};
    struct Row {
        const char* what;
        int value;
        int dots;
        TupletRatio outer;
        TupletRatio inner;
        float duration;
    };
    // The length is the base times the dot factor times each ratio turned over. A sixteenth in 5:4
    // inside 3:2 is 0.25 * 2/3 * 4/5 = 0.13333, and a dotted quarter in a triplet is 1.5 * 2/3 =
    // 1.
    const Row rows[] = {
        {"quarter", 3, 0, none, none, 1.0f},
        {"dotted quarter", 3, 1, none, none, 1.5f},
        {"double-dotted quarter", 3, 2, none, none, 1.75f},
        {"triple-dotted quarter", 3, 3, none, none, 1.875f},
        {"four-dotted quarter", 3, 4, none, none, 1.9375f},
        {"five dots count as none", 3, 5, none, none, 1.0f},
        {"four-dotted 128th", 8, 4, none, none, 0.06055f},  // 0.060546875 to five decimals
        {"triplet eighth", 4, 0, triplet, none, 0.33333f},
        {"dotted quarter in a triplet", 3, 1, triplet, none, 1.0f},
        {"sixteenth in 5:4 inside 3:2", 5, 0, triplet, quintuplet, 0.13333f},
        {"triplet quarter", 3, 0, triplet, none, 0.66667f},
        {"double whole", 0, 1, none, none, 12.0f},
        {"chord place", 9, 2, triplet, none, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(noteDurationFor(row.value, row.dots, row.outer, row.inner), row.duration);
    }
}

TEST(DurationTablesTest, BrokenRatiosCountAsNoTuplet)
{
    // A zero or negative number on either side of the ratio gives factor 1, which also avoids a
    // division by zero.
    EXPECT_EQ(tupletFactor({0, 2}), 1.0f);
    EXPECT_EQ(tupletFactor({3, 0}), 1.0f);
    EXPECT_EQ(tupletFactor({-3, 2}), 1.0f);
    EXPECT_EQ(noteDurationFor(3, 0, {0, 0}, {0, 1}), 1.0f);
}

}  // namespace
}  // namespace tessarel
