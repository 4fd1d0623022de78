// The gaps a held staff handle shows beside itself, in line distances cut
// toward zero to halves, reaching the neighbouring systems of the page.
#include <gtest/gtest.h>

#include <string>

#include "model/pages/LayoutButton.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

TEST(StaffDistance, GapsShowInLineDistancesCutTowardZeroToHalves)
{
    struct Case {
        float gap;  // points between the upper staff's bottom line and the lower's top line
        std::string shown;
    };
    // 20-point staves: one line distance is 5 points.
    const Case cases[] = {{14.5f, "2.5"}, {15.0f, "3.0"}, {2.0f, ""}, {-3.0f, "-0.5"}, {0.0f, ""}, {39.9f, "7.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        test::SplitScore s({{600.0f}}, 2, 20.0f, 2);
        System& system = *s.systems[0];
        LMStaff& upper = *system.staffAt(0);
        LMStaff& lower = *system.staffAt(1);
        lower.sety1(upper.y1() - c.gap - lower.pointSize());
        EXPECT_EQ(LayoutButton::staffGapText(system.getStaffDistance(upper, s.pages[0].get()).below), c.shown);
        EXPECT_EQ(LayoutButton::staffGapText(system.getStaffDistance(lower, s.pages[0].get()).above), c.shown);
    }
}

TEST(StaffDistance, GapsReachTheNeighbouringSystemsOfThePageOnly)
{
    // Page 0: systems at 600 and 420 (two staves 60 apart); page 1: one at 600.
    test::SplitScore s({{600.0f, 420.0f}, {600.0f}}, 2, 20.0f, 2);
    const Page* first = s.pages[0].get();
    System& top = *s.systems[0];
    System& second = *s.systems[1];
    System& nextPage = *s.systems[2];
    // Between the systems: 540 - (420 + 20) = 100 points, 20 line distances.
    EXPECT_EQ(top.getStaffDistance(*top.staffAt(1), first).below, 20.0f);
    EXPECT_EQ(second.getStaffDistance(*second.staffAt(0), first).above, 20.0f);
    EXPECT_EQ(top.getStaffDistance(*top.staffAt(0), first).above, 0.0f) << "nothing above the page's first staff";
    EXPECT_EQ(second.getStaffDistance(*second.staffAt(1), first).below, 0.0f) << "the next page is no neighbour";
    EXPECT_EQ(nextPage.getStaffDistance(*nextPage.staffAt(0), s.pages[1].get()).above, 0.0f);
    // Without its page a system knows only its own staves.
    EXPECT_EQ(top.getStaffDistance(*top.staffAt(1), nullptr).below, 0.0f);
    EXPECT_EQ(top.getStaffDistance(*top.staffAt(1), nullptr).above, 8.0f);
}

}  // namespace
}  // namespace tessarel
