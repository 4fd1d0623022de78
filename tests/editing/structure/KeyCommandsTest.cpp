#include "editing/structure/KeyCommands.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemKeySig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMKeySig.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

struct Keys : ::testing::Test {
    test::StructureScore s;
    KeyCommands commands {s.formatter(), s.score};

    // The codes of the spans of the barline standing before a measure.
    std::vector<int32_t> barlineBefore(int32_t measure) const
    {
        std::vector<int32_t> codes;
        for (const auto& span : s.score.spineFromMeasure(measure - 1)->barline()->barlineList())
            codes.push_back(span->routineCode());
        return codes;
    }
    bool shows(int32_t measure) { return s.info(measure).displayKeySig(); }
    int32_t key(int32_t measure, int32_t staff = 0) { return s.info(measure).keySigOn(staff); }
};

TEST_F(Keys, AOneMeasureChangeOnAllStavesComesBackAfterIt)
{
    ASSERT_EQ(barlineBefore(5), std::vector<int32_t>({19}));
    s.cursorAt(5);
    commands.newKeySig(1, 0, 2);
    EXPECT_TRUE(shows(5));
    EXPECT_EQ(key(5, 0), 2);
    EXPECT_EQ(key(5, 1), 2);
    for (const auto& signature : s.info(5).keySigObj()->keySigList())
        EXPECT_EQ(signature->keySig(), 2);
    EXPECT_TRUE(shows(6));
    EXPECT_EQ(key(6, 0), 0);
    EXPECT_EQ(key(6, 1), 0);
    EXPECT_FALSE(shows(7));
    EXPECT_EQ(barlineBefore(5), std::vector<int32_t>({25}));
    EXPECT_EQ(barlineBefore(6), std::vector<int32_t>({25}));
    EXPECT_EQ(barlineBefore(7), std::vector<int32_t>({19}));

    // Hidden again: the key stays, the barline before is single.
    commands.hideCurrentKeySig();
    for (const auto& signature : s.info(5).keySigObj()->keySigList())
        EXPECT_FALSE(signature->visible());
    EXPECT_EQ(key(5), 2);
    EXPECT_EQ(barlineBefore(5), std::vector<int32_t>({19}));
}

TEST_F(Keys, TheKeyOfTheFirstMeasureAgainShowsNothingThere)
{
    ASSERT_TRUE(shows(0));
    s.cursorAt(0);
    commands.newKeySig(1, 0, 0);
    EXPECT_FALSE(shows(0));
    EXPECT_EQ(key(0), 0);
    test::StructureScore other;
    KeyCommands otherCommands {other.formatter(), other.score};
    other.cursorAt(0);
    otherCommands.newKeySig(1, 2, 0);
    EXPECT_FALSE(other.info(0).displayKeySig());
}

TEST_F(Keys, TheKeyInForceToTheEndLeavesOnlySystemStartsShowing)
{
    s.cursorAt(5);
    commands.newKeySig(1, 0, 2);
    ASSERT_TRUE(shows(6));
    s.cursorAt(2);
    commands.newKeySig(1, 2, 0);
    for (int32_t m = 1; m < s.measureCount(); ++m) {
        const bool systemStart = s.score.findSystemFromMeasure(m)->firstMeasure() == m;
        EXPECT_EQ(shows(m), systemStart) << m;
        EXPECT_EQ(key(m), 0) << m;
    }
    EXPECT_EQ(barlineBefore(5), std::vector<int32_t>({19}));
    EXPECT_EQ(barlineBefore(6), std::vector<int32_t>({19}));
}

TEST_F(Keys, AllStavesToTheEndTakeTheNewKey)
{
    s.cursorAt(2);
    commands.newKeySig(1, 2, -3);
    EXPECT_TRUE(shows(2));
    EXPECT_FALSE(shows(3));
    for (int32_t m = 2; m < s.measureCount(); ++m) {
        EXPECT_EQ(key(m, 0), -3) << m;
        EXPECT_EQ(key(m, 1), -3) << m;
    }
    EXPECT_EQ(key(1), 0);
    EXPECT_EQ(barlineBefore(2), std::vector<int32_t>({25}));
}

TEST_F(Keys, OneStaffUpToTheNextChangeStopsAtItsOwnNextKey)
{
    s.cursorAt(7, 0);
    commands.newKeySig(0, 2, -1);
    ASSERT_EQ(key(7, 0), -1);
    ASSERT_EQ(key(7, 1), 0);
    s.cursorAt(2, 0);
    commands.newKeySig(0, 1, 3);
    for (int32_t m = 2; m < 7; ++m) {
        EXPECT_EQ(key(m, 0), 3) << m;
        EXPECT_EQ(key(m, 1), 0) << m;
    }
    EXPECT_EQ(key(7, 0), -1);
    EXPECT_EQ(key(9, 0), -1);
    EXPECT_TRUE(shows(2));
}

TEST_F(Keys, OneStaffInOneMeasure)
{
    s.cursorAt(3, 1);
    commands.newKeySig(0, 0, 4);
    EXPECT_EQ(key(3, 1), 4);
    EXPECT_EQ(key(3, 0), 0);
    EXPECT_EQ(key(4, 1), 0);
    EXPECT_TRUE(shows(3));
    EXPECT_EQ(barlineBefore(3), std::vector<int32_t>({25}));
}

TEST_F(Keys, ShowingAMeasureWithoutAChangeBuildsItFromItsOwnKeys)
{
    s.info(2).changeKeySigType(1);
    s.cursorAt(2);
    commands.showCurrentKeySig();
    ASSERT_TRUE(shows(2));
    EXPECT_GT(s.info(2).keySigObj()->width(), 0.0f);
    for (const auto& signature : s.info(2).keySigObj()->keySigList())
        EXPECT_EQ(signature->keySig(), 1);
    EXPECT_EQ(barlineBefore(2), std::vector<int32_t>({25}));

    // Hiding one staff's signature in a measure without one only re-places.
    s.cursorAt(3, 1);
    commands.hideKeySigThisStaff();
    EXPECT_FALSE(shows(3));
    s.cursorAt(2, 1);
    commands.hideKeySigThisStaff();
    EXPECT_TRUE(s.info(2).keySigObj()->keySigList()[0]->visible());
    EXPECT_FALSE(s.info(2).keySigObj()->keySigList()[1]->visible());
}

TEST_F(Keys, UnknownScopesDoNothing)
{
    s.cursorAt(3);
    commands.newKeySig(2, 0, 5);
    commands.newKeySig(1, 3, 5);
    commands.newKeySig(0, -1, 5);
    for (int32_t m = 0; m < s.measureCount(); ++m)
        EXPECT_EQ(key(m), 0) << m;
}

TEST_F(Keys, ATransposingStaffTakesItsKeyThroughout)
{
    s.cursorAt(5);
    commands.newKeySig(1, 0, 2);
    KeyCommands::transpositionKeySigInScore(3, 1, s.score);
    for (int32_t m = 0; m < s.measureCount(); ++m)
        EXPECT_EQ(key(m, 1), 3) << m;
    EXPECT_EQ(key(5, 0), 2);
    EXPECT_EQ(key(7, 0), 0);
}

}  // namespace
}  // namespace tessarel
