// The order the written repeats, endings and jumps make a score's measures
// play in, and the performance map rows that play it.
#include "playback/RepeatPlan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace repeat_plan_test {

// Measures counted from 1, as a musician reads them.
std::string orderText(const std::vector<int32_t>& order)
{
    // Order entries are indexes from 0, so {0, 1, 0} reads "1 2 1".
    std::string text;
    for (const int32_t m : order) {
        // The space goes in front of a number, so the text never ends in one and an empty order
        // gives an empty string.
        if (!text.empty())
            text += ' ';
        text += std::to_string(m + 1);
    }
    return text;
}

TEST(RepeatPlan, TheOrderAMusicianPlays)
{
    // Each plan names its measures from 0; the order reads from 1.
    const struct {
        // Printed when a row fails, since the rows share one EXPECT below.
        const char* name;
        int32_t measures;
        std::function<void(RepeatPlan&)> marks;
        const char* order;
    } cases[] = {
        {"no marks", 3, [](RepeatPlan&) {}, "1 2 3"},
        {"a repeat from its start", 5,
            [](RepeatPlan& p) {
                // Both marks count in the repeat: indexes 1 to 3 are measures 2 to 4, played twice
                // before 5.
                p.setStartsRepeat(1);
                p.setEndsRepeat(3);
            },
            "1 2 3 4 2 3 4 5"},
        {"a repeat without a start goes back to the first measure", 4, [](RepeatPlan& p) { p.setEndsRepeat(2); },
            "1 2 3 1 2 3 4"},
        // MuseScore 3 goes back to the first measure here too; a musician
        // repeats the second half alone.
        {"a second repeat without a start goes back to the first one's end", 5,
            [](RepeatPlan& p) {
                // The first repeat ends with measure 2, so the second goes back to 3 and not to 1.
                p.setEndsRepeat(1);
                p.setEndsRepeat(3);
            },
            "1 2 1 2 3 4 3 4 5"},
        {"three times", 4,
            [](RepeatPlan& p) {
                p.setStartsRepeat(1);
                // The second argument is the total number of passes, not the extra ones: 3 plays
                // measures 2 and 3 three times.
                p.setEndsRepeat(2, 3);
            },
            "1 2 3 2 3 2 3 4"},
        {"once is still a repeat", 2, [](RepeatPlan& p) { p.setEndsRepeat(0, 1); }, "1 1 2"},
        {"first and second endings", 5,
            [](RepeatPlan& p) {
                p.setStartsRepeat(0);
                // An ending takes its first and last measure, both included, and the passes that
                // play it. Pass 2 leaves out measure 3 and goes from 2 to 4.
                p.addEnding(2, 2, {1});
                p.setEndsRepeat(2);
                p.addEnding(3, 3, {2});
            },
            "1 2 3 1 2 4 5"},
        {"an ending for two passes, then the third", 4,
            [](RepeatPlan& p) {
                p.setStartsRepeat(0);
                // The repeat must ask for three passes here, or the ending for pass 3 would never
                // be reached.
                p.addEnding(1, 1, {1, 2});
                p.setEndsRepeat(1, 3);
                p.addEnding(2, 2, {3});
            },
            "1 2 1 2 1 3 4"},
        {"the second ending closes its section", 6,
            [](RepeatPlan& p) {
                // No start is marked. The repeat at measure 5 goes back to 4, the measure after
                // the second ending, and not to 1 or 3.
                p.addEnding(1, 1, {1});
                p.setEndsRepeat(1);
                p.addEnding(2, 2, {2});
                p.setEndsRepeat(4);
            },
            "1 2 1 3 4 5 4 5 6"},
        {"an ending for a pass that never comes is passed over", 4,
            [](RepeatPlan& p) {
                p.setStartsRepeat(0);
                // Pass 1 skips measure 2, and the repeat written on it is skipped as well, so no
                // second pass begins.
                p.addEnding(1, 1, {3});
                p.setEndsRepeat(1);
            },
            "1 3 4"},
        {"of two endings at one measure the first counts; a later one cuts an earlier short", 6,
            [](RepeatPlan& p) {
                // The second ending at index 1 is dropped, and the one at index 2 cuts the first
                // down to measure 2 alone. Pass 2 therefore goes 1 3 and carries on with 4.
                p.addEnding(1, 3, {1});
                p.addEnding(1, 1, {2});
                p.setEndsRepeat(1);
                p.addEnding(2, 2, {2});
            },
            "1 2 1 3 4 5 6"},
        {"da capo al fine", 4,
            [](RepeatPlan& p) {
                // The fine ends the piece only after the jump, and its own measure still sounds.
                p.setFine(1);
                p.setDaCapo(3);
            },
            "1 2 3 4 1 2"},
        {"a fine before any jump is played through", 3, [](RepeatPlan& p) { p.setFine(0); }, "1 2 3"},
        {"da capo plays the repeats once", 4,
            [](RepeatPlan& p) {
                // Measures 1 and 2 play twice before the jump and once after it, up to the fine in
                // measure 3.
                p.setStartsRepeat(0);
                p.setEndsRepeat(1);
                p.setFine(2);
                p.setDaCapo(3);
            },
            "1 2 1 2 3 4 1 2 3"},
        {"da capo takes the last ending", 4,
            [](RepeatPlan& p) {
                // After the jump the single pass counts as the last one, so it takes measure 3 and
                // skips 2. The da capo in measure 4 isn't obeyed a second time, or the order would
                // never end.
                p.setStartsRepeat(0);
                p.addEnding(1, 1, {1});
                p.setEndsRepeat(1);
                p.addEnding(2, 2, {2});
                p.setDaCapo(3);
            },
            "1 2 1 3 4 1 3 4"},
        {"a jump in a repeated measure waits for its last pass", 3,
            [](RepeatPlan& p) {
                // Repeat and da capo share measure 2. The repeat wins on pass 1, the jump comes
                // after pass 2, and the fine then stops at measure 1.
                p.setEndsRepeat(1);
                p.setDaCapo(1);
                p.setFine(0);
            },
            "1 2 1 2 1"},
        {"dal segno al coda", 7,
            [](RepeatPlan& p) {
                // The way back from measure 5 leads to 2, and the to coda in 3 leaps to 6, so 4
                // and 5 play only once.
                p.addSegno(1);
                p.setToCoda(2);
                p.setDalSegno(4);
                p.addCoda(5);
            },
            "1 2 3 4 5 2 3 6 7"},
        {"a to coda before the jump is played through", 4,
            [](RepeatPlan& p) {
                p.setToCoda(0);
                p.addCoda(2);
            },
            "1 2 3 4"},
        {"segni by name", 5,
            [](RepeatPlan& p) {
                // The second argument names the segno. The jump asks for 1 and goes to measure 1,
                // though the segno in measure 3 is nearer.
                p.addSegno(0, 1);
                p.addSegno(2, 2);
                p.setDalSegno(3, 1);
            },
            "1 2 3 4 1 2 3 4 5"},
        {"a name no segno has takes the nearest", 5,
            [](RepeatPlan& p) {
                // No segno is called 7, so the jump from measure 4 takes the one in measure 3, the
                // closer of the two.
                p.addSegno(1, 1);
                p.addSegno(2, 2);
                p.setDalSegno(3, 7);
            },
            "1 2 3 4 3 4 5"},
        {"dal segno without a segno is no jump", 3, [](RepeatPlan& p) { p.setDalSegno(1); }, "1 2 3"},
        {"marks outside the score are ignored", 2,
            [](RepeatPlan& p) {
                // With two measures only indexes 0 and 1 exist, so 5, -1 and 9 must leave the plan
                // unmarked.
                p.setEndsRepeat(5);
                p.setDaCapo(-1);
                p.addEnding(9, 10, {1});
            },
            "1 2"},
    };
    for (const auto& c : cases) {
        // A new plan for each row keeps the marks of one case out of the next.
        RepeatPlan plan(c.measures);
        c.marks(plan);
        EXPECT_EQ(orderText(plan.playingOrder()), c.order) << c.name;
    }
}

TEST(RepeatPlan, TheMapPlaysTheOrder)
{
    RepeatPlan plan(5);
    // The order is 1 2 3 1 2 4 5, which falls into the runs 1-3, 1-2 and 4-5, one map row each.
    plan.setStartsRepeat(0);
    plan.addEnding(2, 2, {1});
    plan.setEndsRepeat(2);
    plan.addEnding(3, 3, {2});
    PerformanceMap map;
    // Starts as the opposite of the expected answer, so the check proves that fillMap wrote it.
    bool fitted = false;
    ASSERT_TRUE(plan.fillMap(map, &fitted));
    EXPECT_TRUE(fitted);
    EXPECT_TRUE(map.shouldUsePerfMap());
    // A run to the score's end reaches "last", so measures added later play too.
    EXPECT_EQ(map.rows()[0], (PerformanceMap::Row {1, 3}));
    EXPECT_EQ(map.rows()[1], (PerformanceMap::Row {1, 2}));
    EXPECT_EQ(map.rows()[2], (PerformanceMap::Row {4, -1}));
    // The row after the last run is left at its default.
    EXPECT_EQ(map.rows()[3], (PerformanceMap::Row {}));
    // Reading the rows back gives measure indexes with -1 after the last one, so the list is cut
    // at the first -1 before it is compared.
    std::vector<int32_t> order = map.readPerformanceDataFromWith(0, 5);
    order.erase(std::find(order.begin(), order.end(), -1), order.end());
    EXPECT_EQ(order, plan.playingOrder());

    // Marks that change nothing need no map: it stays as it was.
    RepeatPlan straight(3);
    // A fine and a to coda act only after a jump, and this plan has none.
    straight.setFine(2);
    straight.setToCoda(1);
    PerformanceMap untouched;
    EXPECT_FALSE(straight.fillMap(untouched));
    EXPECT_FALSE(untouched.shouldUsePerfMap());
    EXPECT_EQ(untouched.rows()[0], (PerformanceMap::Row {1, -1}));
}

TEST(RepeatPlan, PastTheMapsRowsTheLastPlaysOnToTheEnd)
{
    // Thirty repeated measures make thirty runs of two measures each and one
    // after them.
    RepeatPlan plan(31);
    // Start and end on the same measure play it twice: 30 times 2, plus measure 31 once, makes 61.
    for (int32_t m = 0; m < 30; ++m) {
        plan.setStartsRepeat(m);
        plan.setEndsRepeat(m);
    }
    const std::vector<int32_t> order = plan.playingOrder();
    ASSERT_EQ(order.size(), 61u);
    bool fitted = true;
    const auto rows = RepeatPlan::rowsFor(order, 31, &fitted);
    EXPECT_FALSE(fitted);
    ASSERT_EQ(rows.size(), PerformanceMap::rowCount);
    // A run breaks wherever a measure comes again: 1, then 1 2, then 2 3. After the first row, the
    // row at index k holds measures k and k + 1.
    EXPECT_EQ(rows[0], (PerformanceMap::Row {1, 1}));
    EXPECT_EQ(rows[1], (PerformanceMap::Row {1, 2}));
    EXPECT_EQ(rows[22], (PerformanceMap::Row {22, 23}));
    // The last row opens where its own run does, but -1 sends it on to the score's end, so the
    // repeats after it are lost while every later measure still plays.
    EXPECT_EQ(rows[23], (PerformanceMap::Row {23, -1}));
    // What fits stays exact.
    EXPECT_TRUE((RepeatPlan::rowsFor({0, 1, 0, 1, 2}, 3, &fitted).size() == 2 && fitted));
}

}  // namespace repeat_plan_test
}  // namespace
}  // namespace tessarel
