/*
 * Exercises the score's ordered list of per-staff data and the small table that holds a run of
 * consecutive staves taken from it. The list is built from staves or from a system, then changed
 * by insertion and queried by global staff number. Order in the list is score order, which need
 * not be numeric order, so the expectations compare whole sequences of numbers. The later tests
 * fill the table from such a list and ask it for distances and successors.
 */
#include "layout/GNumArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/layout/LogWatch.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

std::vector<int32_t> globalNumbers(const ScoreView& score)
{
    std::vector<int32_t> numbers;
    for (const auto& data : score.staffDataList())
        numbers.push_back(data->globalNum());
    return numbers;
}

// Each staff gets its index as number and its own point size (staff 4 has 24), so a test can tell
// which staff a template was copied from.
std::vector<std::shared_ptr<LMStaff>> staves(int32_t count)
{
    std::vector<std::shared_ptr<LMStaff>> list;
    for (int32_t i = 0; i < count; ++i) {
        auto staff = std::make_shared<LMStaff>();
        staff->setGStaffNum(i);
        staff->setPointSize(20.0f + float(i));
        list.push_back(staff);
    }
    return list;
}

// Eighteen staves pass the sixteen MIDI channels, so the wrap shows: staff 16 is back on channel 0
// and staff 17 on channel 1.
TEST(StaffDataList, InitGivesChannelsByStaffAndCopiesTheTemplates)
{
    ScoreView score;
    const auto list = staves(18);
    ASSERT_TRUE(score.initStaffData(list, 18));
    // The counter holds the highest number in use, not the count, so it is one less than the total
    // here.
    EXPECT_EQ(score.globalStaffCounter(), 17);
    ASSERT_EQ(score.totalNumberOfStaves(), 18);
    for (int32_t g = 0; g < 18; ++g) {
        const auto& data = score.staffDataList()[size_t(g)];
        EXPECT_EQ(data->globalNum(), g);
        EXPECT_EQ(data->midiChannel(), g % 16);
        EXPECT_EQ(data->visible(), 1);
        // A different pointer with an equal point size proves a copy.
        EXPECT_NE(data->sTemplate(), list[size_t(g)]);
        EXPECT_EQ(data->sTemplate()->pointSize(), 20.0f + float(g));
    }
    EXPECT_EQ(score.nextGStaff(), 18);
    // The template the layout hands over later is the staff itself.
    score.setStaffDataTemplate(list[4]);
    EXPECT_EQ(score.staffTemplate(4), list[4]);
}

TEST(StaffDataList, InitWithHiddenSkipsNumbersWithoutAStaff)
{
    ScoreFixture fixture(0, 1);
    auto system = fixture.addSystem({0, 2});
    ASSERT_TRUE(fixture.score.initStaffDataWithHidden(*system, 3));
    EXPECT_EQ(globalNumbers(fixture.score), (std::vector<int32_t>{0, 2}));
    // Two entries exist, yet the counter is 2 because it follows the highest number, 2.
    EXPECT_EQ(fixture.score.globalStaffCounter(), 2);
}

TEST(StaffDataList, InsertionAndNeighbours)
{
    ScoreView score;
    score.initStaffData(staves(4), 4);
    // The second argument names the staff to insert before, not an index. The channel still comes
    // from the new number: 18 % 16 = 2.
    ASSERT_TRUE(score.insertStaffDataBefore(18, 2));
    EXPECT_EQ(globalNumbers(score), (std::vector<int32_t>{0, 1, 18, 2, 3}));
    EXPECT_EQ(score.nextGlobalStaff(1), 18);
    EXPECT_EQ(score.previousGlobalStaff(2), 18);
    EXPECT_EQ(score.indexOfGNum(18), 2);
    EXPECT_EQ(score.staffDataList()[2]->midiChannel(), 2);
    EXPECT_TRUE(score.insertStaffDataBefore(7, ScoreView::appendStaff));
    // No staff 42 exists to insert before, so the call fails and the list stays as it was.
    EXPECT_FALSE(score.insertStaffDataBefore(8, 42));
    EXPECT_EQ(globalNumbers(score), (std::vector<int32_t>{0, 1, 18, 2, 3, 7}));
    EXPECT_EQ(score.nextGlobalStaff(7), -1);
    EXPECT_EQ(score.previousGlobalStaff(0), -1);
    // An unknown number gives -1, the same answer as the end of the list.
    EXPECT_EQ(score.nextGlobalStaff(42), -1);

    ScoreView single;
    single.initStaffData(staves(1), 1);
    EXPECT_EQ(single.nextGlobalStaff(0), -1);
}

TEST(StaffDataList, MoreThanEightyStavesAreRefused)
{
    struct Case {
        const char* name;
        bool (*act)(ScoreView&);
        const char* message;
    };
    const Case cases[] = {
        {"init 81", [](ScoreView& s) { return s.initStaffData(staves(81), 81); }, "81 staves refused"},
        {"init with hidden 200",
         [](ScoreView& s) { return s.initStaffDataWithHidden(System(), 200); }, "200 staves refused"},
        {"global staff 80", [](ScoreView& s) { return s.insertStaffDataBefore(80, ScoreView::appendStaff); },
         "global staff 80 refused"},
        {"negative global staff", [](ScoreView& s) { return s.insertStaffDataBefore(-1, 0); },
         "global staff -1 refused"},
        {"an 81st staff",
         [](ScoreView& s) {
             // The list is filled first and 5 is a valid number, so the refusal comes from the
             // count, not the number range.
             s.initStaffData(staves(80), 80);
             return s.insertStaffDataBefore(5, 0);
         },
         "81 staves refused"},
    };
    for (const Case& c : cases) {
        ScoreView score;
        LogWatch log;
        EXPECT_FALSE(c.act(score)) << c.name;
        EXPECT_TRUE(log.mentions(c.message)) << c.name;
        EXPECT_LE(score.totalNumberOfStaves(), 80) << c.name;
    }
    ScoreView full;
    EXPECT_TRUE(full.initStaffData(staves(80), 80));
}

TEST(StaffDataList, LabelsComeFromTheFirstSystem)
{
    ScoreFixture fixture(0, 2);
    auto system = fixture.addSystem({0, 1});
    system->staffList()[1]->setMainString("Cello");
    system->staffList()[1]->setSecondString("Vc.");
    EXPECT_EQ(fixture.score.findMStringFromGNum(1), "Cello");
    EXPECT_EQ(fixture.score.findSStringFromGNum(1), "Vc.");
    EXPECT_EQ(fixture.score.findMStringFromGNum(9), "Cello");  // absent: the last staff
    // Staff 0 exists without a name, so it gives an empty string and does not fall back to the
    // last staff.
    EXPECT_EQ(fixture.score.findMStringFromGNum(0), "");
    LogWatch log;
    fixture.score.findMLabelFromGNum(1);
    EXPECT_TRUE(log.mentions("Deprecated findMLabelFromGNum"));
    EXPECT_EQ(ScoreView().findSStringFromGNum(0), "");
}

// Staff 5 sits between 0 and 1, so a run taken in numeric order would fail the tests.
struct PartTable : ::testing::Test {
    ScoreView source;
    GNumArray table;
    void SetUp() override
    {
        for (const int32_t g : {0, 5, 1, 2})
            source.insertStaffDataBefore(g, ScoreView::appendStaff);
    }
};

// A run stops at the end of the list (from 1, nine asked, two found), a count of 0 still yields
// the first staff, and an absent start yields none. The one table serves all cases, so the check
// for -1 in the remaining entries also catches leftovers from the previous run.
TEST_F(PartTable, TakesConsecutiveStavesInScoreOrder)
{
    struct Case {
        int32_t g, count;
        std::vector<int32_t> filled;
    };
    const Case cases[] = {
        {5, 3, {5, 1, 2}},
        {7, 3, {}},
        {1, 9, {1, 2}},
        {0, 1, {0}},
        {0, 0, {0}},
    };
    for (const Case& c : cases) {
        table.setGNumArray(source.staffDataList(), c.g, c.count);
        for (int32_t i = 0; i < GNumArray::size; ++i) {
            const int32_t expected = size_t(i) < c.filled.size() ? c.filled[size_t(i)] : -1;
            EXPECT_EQ(table.at(i), expected) << "g " << c.g << " count " << c.count << " entry " << i;
        }
    }
}

// The table holds 5, 1, 2. The distance is the position of the first argument minus that of the
// second: staff 2 from staff 5 is 2 - 0 = 2. A backward step gives -1, as does a number outside
// the run.
TEST_F(PartTable, DistancesAndSuccessorsWithinTheRun)
{
    table.setGNumArray(source.staffDataList(), 5, 3);
    struct Case {
        int32_t a, b, distance;
    };
    for (const Case& c : {Case {2, 5, 2}, Case {5, 5, 0}, Case {3, 5, -1}, Case {5, 1, -1}, Case {1, 9, -1}})
        EXPECT_EQ(table.calcNewStaffFrom(c.a, c.b), c.distance) << c.a << " from " << c.b;
    EXPECT_EQ(table.nextGNumArray(5), 1);
    EXPECT_EQ(table.nextGNumArray(2), -1);
    EXPECT_EQ(table.nextGNumArray(7), -1);
}

}  // namespace
}  // namespace tessarel
