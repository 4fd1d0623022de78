// The transport's counters without a window: the measure and beat a display
// beat falls in, along the order the performance plays.
#include <gtest/gtest.h>

#include <vector>

#include "app/AppTransport.h"
#include "tests/document/DocumentScore.h"

namespace tessarel::test {
namespace {

TEST(AppTransport, TheMeasureBeatCounterFollowsThePlayedOrder)
{
    DocumentScore doc({1, 2, 1, 4, 4, 4});
    struct Case {
        std::vector<int32_t> order;
        double oneBasedBeat;
        const char* shown;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, -1}, 1.0, "1 : 1"},
        {{0, 1, 2, 3, -1}, 6.5, "2 : 2"},
        {{0, 1, 2, 3, -1}, 16.99, "4 : 4"},
        // Past the end the last measure stays.
        {{0, 1, 2, 3, -1}, 40.0, "4 : 28"},
        // A repeat: the third entry is measure 1 again.
        {{0, 1, 0, 1, -1}, 9.0, "1 : 1"},
        {{2, 3, -1}, 1.0, "3 : 1"},
        {{2, 3, -1}, 5.0, "4 : 1"},
        // Before the start counts as the start.
        {{0, 1, -1}, 0.0, "1 : 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppTransport::measureBeatText(doc.score, c.order, c.oneBasedBeat), c.shown) << c.oneBasedBeat;
}

}  // namespace
}  // namespace tessarel::test
