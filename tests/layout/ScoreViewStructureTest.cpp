/*
 * Checks what ScoreView answers about its structure: system numbering within pages, clock times
 * from meters and tempo, and the staff under the cursor.
 */
#include <gtest/gtest.h>

#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

TEST(ScoreViewStructure, SystemsAreCountedOnTheirPages)
{
    test::StructureScore s {3, 2, 4, 2};
    // With three systems to a page, system 3 is the first on the second page and counts from 0
    // again.
    EXPECT_EQ(s.score.systemNumOf(s.system(0)), 0);
    EXPECT_EQ(s.score.systemNumOf(s.system(2)), 2);
    EXPECT_EQ(s.score.systemNumOf(s.system(3)), 0);
    EXPECT_EQ(s.score.lastSystemInScore(), &s.system(5));
    System loose;
    EXPECT_EQ(s.score.systemNumOf(loose), -1);
    ScoreView empty;
    EXPECT_EQ(empty.lastSystemInScore(), nullptr);
}

TEST(ScoreViewStructure, ClockTimesFollowTheMetersAtTheScoreTempo)
{
    test::StructureScore s;
    s.score.setScoreTempo(120.0f);
    s.info(1).setTimeSig(3, 4);
    s.score.calcScoreDurations();
    EXPECT_FLOAT_EQ(s.info(0).measureStartDur(), 0.0f);
    // At 120 quarters a minute a beat lasts 0.5 seconds, so 4/4 takes 2 and 3/4 takes 1.5.
    EXPECT_FLOAT_EQ(s.info(0).measureEndDur(), 2.0f);
    EXPECT_FLOAT_EQ(s.info(1).measureEndDur(), 3.5f);
    EXPECT_FLOAT_EQ(s.info(2).measureStartDur(), 3.5f);
}

TEST(ScoreViewStructure, TheCursorStaffIsFoundInItsSystem)
{
    test::StructureScore s;
    s.cursorAt(5, 1);
    EXPECT_EQ(s.score.staffNumber(), 1);
    s.system(1).hideStaffWithGNum(0);
    // Hiding staff 0 moves staff 1 up to index 0.
    EXPECT_EQ(s.score.staffNumber(), 0);
    s.score.setGStaffNumber(0);
    EXPECT_EQ(s.score.staffNumber(), -1);
}

}  // namespace
}  // namespace tessarel
