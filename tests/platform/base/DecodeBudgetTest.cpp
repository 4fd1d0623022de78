#include "platform/DecodeBudget.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessarel {
namespace {

// The limit grows with the input between the floor and the ceiling.
TEST(DecodeBudgetTest, LimitFollowsTheInputBetweenFloorAndCeiling)
{
    struct Row {
        std::uint64_t input;
        std::uint64_t limit;
    };
    const std::uint64_t multiple = DecodeBudget::sizeMultiple;
    const Row rows[] = {
        {0, DecodeBudget::floorBytes},
        {DecodeBudget::floorBytes / multiple - 1, DecodeBudget::floorBytes},
        {DecodeBudget::floorBytes / multiple + 1, DecodeBudget::floorBytes + multiple},
        {DecodeBudget::ceilingBytes / multiple, DecodeBudget::ceilingBytes},
        {DecodeBudget::ceilingBytes / multiple + 1, DecodeBudget::ceilingBytes},
        {std::numeric_limits<std::uint64_t>::max(), DecodeBudget::ceilingBytes},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EQ(DecodeBudget(row.input).limit(), row.limit);
    }
}

// Charges add up to the limit exactly; one that would pass it takes nothing, even
// when count times size wraps around.
TEST(DecodeBudgetTest, ChargesStopAtTheLimit)
{
    DecodeBudget budget(0);
    const std::uint64_t limit = budget.limit();
    EXPECT_TRUE(budget.charge(limit - 10));
    EXPECT_FALSE(budget.charge(11));
    EXPECT_FALSE(budget.charge(std::uint64_t{1} << 32, std::uint64_t{1} << 32));
    EXPECT_FALSE(budget.charge(3, 4));
    EXPECT_EQ(budget.spent(), limit - 10);
    EXPECT_TRUE(budget.charge(0, std::numeric_limits<std::uint64_t>::max()));
    EXPECT_TRUE(budget.charge(5, 2));
    EXPECT_EQ(budget.spent(), limit);
    EXPECT_FALSE(budget.charge(1));
}

// Memory let go again (a reader's passing index) is given back, never below
// nothing: many such uses in turn fit a budget that all of them at once would pass.
TEST(DecodeBudgetTest, RefundsGiveBackWhatWasLetGo)
{
    DecodeBudget budget(0);
    const std::uint64_t limit = budget.limit();
    for (int round = 0; round < 10; ++round) {
        ASSERT_TRUE(budget.charge(limit / 2)) << round;
        budget.refund(limit / 2);
    }
    EXPECT_EQ(budget.spent(), 0u);
    EXPECT_TRUE(budget.charge(7));
    budget.refund(100);
    EXPECT_EQ(budget.spent(), 0u) << "a refund past what was spent stops at nothing";
    EXPECT_TRUE(budget.charge(limit));
    EXPECT_FALSE(budget.charge(1));
}

TEST(DecodeBudgetTest, RefusalNamesWhatAndTheLimit)
{
    DecodeBudget budget(64);
    EXPECT_EQ(budget.refusal("1000000 array values"),
        "1000000 array values would take the decoded size past " + std::to_string(budget.limit()) +
            " bytes, the most a file of 64 bytes may decode to");
}

}  // namespace
}  // namespace tessarel
