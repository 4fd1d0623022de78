/*
 * Checks how VerticalSpacer sets the gaps between the staves of a system and between the systems
 * of a page. Heights grow upward, so the free space between two staves is the upper one's y1 less
 * the top() of the one below. StaffSpacing starts from one laid-out system of four staves,
 * PageSpacing from a page without systems that its tests fill from the top down. Each test calls
 * the spacer, then reads the new heights back from the staves, and in places from the buttons and
 * the page's bottom margin that must follow them.
 */
#include "layout/VerticalSpacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// ---- Staves of a system ---------------------------------------------------------------------

struct StaffSpacing : ::testing::Test, ScoreWithPage {
    // Borrowed from the page; SetUp points it at a new system before each test body runs.
    System* system = nullptr;
    VerticalSpacer spacer {LayoutContext::of(score)};

    void SetUp() override
    {
        // Six measures leave room for a second system, which one test adds from measure 3.
        addMeasureInfos(score, 6);
        SystemShape shape;
        shape.staves = 4;
        shape.pointSize = 24.0f;
        shape.staffDistance = 72.0f;
        system = &addLaidOutSystem(*page, score, shape);
    }
    LMStaff& staff(int32_t index) { return *system->staffAt(index); }
};

// With the top staff's y1 at 600, a space of 30 puts the next staff's top at 570. The two staves
// below shift by the same amount, so their gaps stay as measured beforehand.
TEST_F(StaffSpacing, SpaceBelowAStaffMovesEveryLaterStaff)
{
    const float gap23 = staff(1).y1() - staff(2).y1();
    const float gap34 = staff(2).y1() - staff(3).y1();
    spacer.setSpaceBelowTo(*system, 0, 30.0f);
    EXPECT_FLOAT_EQ(staff(0).y1() - staff(1).top(), 30.0f);
    EXPECT_FLOAT_EQ(staff(1).y1() - staff(2).y1(), gap23);
    EXPECT_FLOAT_EQ(staff(2).y1() - staff(3).y1(), gap34);
    EXPECT_FLOAT_EQ(system->staffButtons()[3]->yPos(), staff(3).y1());
    EXPECT_FLOAT_EQ(spacer.getDistanceAboveStaff(*system, 1), 30.0f);
    // The top staff has no staff above it in the system, so its distance is 0.
    EXPECT_EQ(spacer.getDistanceAboveStaff(*system, 0), 0.0f);
}

TEST_F(StaffSpacing, SpaceAfterMovesOnlyTheNextStaff)
{
    const float third = staff(2).y1();
    spacer.setSpaceAfterTo(*system, 0, 30.0f);
    EXPECT_FLOAT_EQ(staff(0).y1() - staff(1).top(), 30.0f);
    // Compared exactly, because this staff must not move at all: the space below the moved staff
    // takes up the change.
    EXPECT_EQ(staff(2).y1(), third);
    const float last = staff(3).y1();
    // Index 3 is the last staff and 42 is out of range. Neither has a next staff to move, so both
    // calls leave the last staff in place.
    spacer.setSpaceAfterTo(*system, 3, 10.0f);
    spacer.setSpaceAfterTo(*system, 42, 10.0f);
    EXPECT_EQ(staff(3).y1(), last);
}

TEST_F(StaffSpacing, StaffDistancesReachIntoNeighbouringSystems)
{
    // Started at -1 so that a 0 found later shows the call wrote it.
    float above = -1.0f;
    float below = -1.0f;
    spacer.getStaffDistance(*system, &staff(0), above, below);
    EXPECT_EQ(above, 0.0f);
    EXPECT_FLOAT_EQ(below, staff(0).y1() - staff(1).top());

    SystemShape shape;
    shape.firstMeasure = 3;
    shape.topY1 = 200.0f;
    System& lower = addLaidOutSystem(*page, score, shape);
    spacer.getStaffDistance(*system, &staff(3), above, below);
    // The bottom staff has no neighbour in its own system, so the distance runs on to the top
    // staff of the next system on the page.
    EXPECT_FLOAT_EQ(below, staff(3).y1() - lower.topStaff()->top());
    spacer.getStaffDistance(lower, lower.topStaff(), above, below);
    EXPECT_FLOAT_EQ(above, staff(3).y1() - lower.topStaff()->top());
    // A staff outside the system gets 0 for both, overwriting the distance left by the call
    // before.
    LMStaff stranger;
    spacer.getStaffDistance(*system, &stranger, above, below);
    EXPECT_EQ(above, 0.0f);
    EXPECT_EQ(below, 0.0f);
}

// ---- Systems of a page ----------------------------------------------------------------------

struct PageSpacing : ::testing::Test, ScoreWithPage {
    VerticalSpacer spacer {LayoutContext::of(score)};

    void SetUp() override
    {
        addMeasureInfos(score, 100);
        // The bottom margin's handle must exist before a test can read its position.
        page->createPageButtons();
    }
    System& addSystem(int32_t first, int32_t measures, int32_t staves, float topY1)
    {
        SystemShape shape;
        shape.firstMeasure = first;
        shape.measures = measures;
        shape.staves = staves;
        shape.topY1 = topY1;
        return addLaidOutSystem(*page, score, shape);
    }
};

// Spacing is measured from top staff to top staff, so a system of three staves gets the same step
// as one of two. The tolerance of 2 is one grid step of a staff of size 16.
TEST_F(PageSpacing, CentringSpacesSystemTopsEquallyAndKeepsInnerDistances)
{
    System& a = addSystem(0, 3, 2, 600.0f);
    System& b = addSystem(3, 3, 3, 500.0f);
    System& c = addSystem(6, 3, 2, 300.0f);
    const float innerB = b.staffAt(0)->y1() - b.staffAt(1)->y1();
    spacer.centreSystems(*page);
    const float firstGap = a.topStaff()->y1() - b.topStaff()->y1();
    const float secondGap = b.topStaff()->y1() - c.topStaff()->y1();
    EXPECT_NEAR(firstGap, secondGap, 2.0f);
    EXPECT_NEAR(a.topStaff()->y1(), 720.0f - 16.0f, 2.0f);
    EXPECT_NEAR(b.staffAt(0)->y1() - b.staffAt(1)->y1(), innerB, 2.0f);
    // With several systems, the bottom margin and its button end exactly on the last staff's y1.
    EXPECT_EQ(page->bottomMargin(), c.bottomStaff()->y1());
    EXPECT_EQ(page->pageButtonB()->yPos(), c.bottomStaff()->y1());
}

// One system has no gap to share out, hence the check for a finite result. From 704 down to 72
// there are 632 points; staves 60 apart leave 572, or 286 on either side, which puts the top staff
// at 418 and the bottom one at 358.
TEST_F(PageSpacing, CentringASingleSystemPlacesItMidwayBetweenTheMargins)
{
    System& only = addSystem(0, 3, 2, 600.0f);
    spacer.centreSystems(*page);
    const float top = only.topStaff()->y1();
    const float bottom = only.bottomStaff()->y1();
    ASSERT_TRUE(std::isfinite(top));
    EXPECT_NEAR((720.0f - 16.0f) - top, bottom - 72.0f, 2.0f);
    // Unlike with several systems, the margin stays at 72. If it followed the staff, a second run
    // would find less room and move the system again.
    EXPECT_EQ(page->bottomMargin(), 72.0f);
    // A second run finds the system where the first left it.
    spacer.centreSystems(*page);
    EXPECT_EQ(only.topStaff()->y1(), top);
}

TEST_F(PageSpacing, SpacingAnEmptyPageChangesNothing)
{
    spacer.centreSystems(*page);
    spacer.repositionSystems(*page);
    page->resetPageMeasures();
    spacer.resetBottomMargin(*page);
    EXPECT_EQ(spacer.removeFirstSystem(*page, false), nullptr);
    EXPECT_EQ(spacer.removeLastSystem(*page, false), nullptr);
    EXPECT_EQ(page->findSystemFromY(100.0f), nullptr);
    EXPECT_EQ(page->bottomMargin(), 72.0f);
}

// Six staves in two systems make five equal gaps of 632 / 5 = 126.4 points, the one across the
// system break included.
TEST_F(PageSpacing, RepositioningPlacesEveryStaffAtEqualGaps)
{
    addSystem(0, 3, 3, 600.0f);
    addSystem(3, 3, 3, 300.0f);
    spacer.repositionSystems(*page);
    // Each staff snaps to its grid (2 points at size 16) before the next gap.
    const float gap = (720.0f - 16.0f - 72.0f) / 5.0f;
    std::vector<float> ys;
    for (const auto& system : page->systemList()) {
        for (const auto& staff : system->staffList()) {
            ys.push_back(staff->y1());
        }
    }
    // Stops here if a staff is missing, since front() and the loop below rely on the list being
    // filled.
    ASSERT_EQ(ys.size(), 6u);
    EXPECT_EQ(ys.front(), 704.0f);
    for (std::size_t i = 1; i < ys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(ys[i - 1] - ys[i], gap, 2.0f);
    }
    EXPECT_EQ(page->bottomMargin(), page->systemList().back()->bottomStaff()->y1());
}

TEST_F(PageSpacing, SpaceAfterASystem)
{
    System& upper = addSystem(0, 3, 2, 600.0f);
    System& lower = addSystem(3, 3, 2, 300.0f);
    spacer.setSpaceAfterSystem(*page, 0, 50.0f);
    // The upper system's staves stand at 600 and 540, so a space of 50 puts the lower system's top
    // at 490.
    EXPECT_FLOAT_EQ(lower.topStaff()->top(), upper.bottomStaff()->y1() - 50.0f);
    const float before = lower.topStaff()->y1();
    // Nothing follows the last system, whether it is named by index or by pointer, so neither call
    // moves it.
    spacer.setSpaceAfterSystem(*page, 1, 10.0f);
    spacer.setSpaceNoDrawWith(*page, &lower, 10.0f);
    EXPECT_EQ(lower.topStaff()->y1(), before);
    spacer.setSpaceNoDrawWith(*page, &upper, 80.0f);
    EXPECT_FLOAT_EQ(lower.topStaff()->top(), upper.bottomStaff()->y1() - 80.0f);
}

// Systems coming and going leave the page spaced as the flag asks: placed
// anew staff by staff, or centred with their inner distances kept.
TEST_F(PageSpacing, SystemsComingAndGoingRespaceThePage)
{
    struct Case {
        const char* name;
        bool reposition;
    };
    for (const Case& test : {Case {"centred", false}, Case {"repositioned", true}}) {
        SCOPED_TRACE(test.name);
        // A new page for each case keeps the margins and systems of the first out of the second.
        auto fresh = std::make_shared<Page>();
        score.addPage(fresh);
        fresh->createPageButtons();
        SystemShape shape;
        shape.staves = 2;
        shape.topY1 = 650.0f;
        System& first = addLaidOutSystem(*fresh, score, shape);
        shape.firstMeasure = 3;
        shape.topY1 = 500.0f;
        System& second = addLaidOutSystem(*fresh, score, shape);
        // The returned pointer holds the system while it is off the page, so the reference to it
        // stays usable until it is put back.
        auto moved = spacer.removeLastSystem(*fresh, test.reposition);
        ASSERT_EQ(moved.get(), &second);
        // Handles leave the view with their system and return when it is inserted again.
        EXPECT_FALSE(second.systemButtonV()->isInView());
        spacer.insertLastSystem(*fresh, moved, test.reposition);
        EXPECT_TRUE(second.systemButtonV()->isInView());
        EXPECT_EQ(first.topStaff()->y1(), 720.0f - 16.0f);
        EXPECT_EQ(fresh->bottomMargin(), second.bottomStaff()->y1());
        const float inner = first.staffAt(0)->y1() - first.staffAt(1)->y1();
        const float between = first.bottomStaff()->y1() - second.topStaff()->y1();
        // Repositioning makes the gap inside a system equal to the gap between systems; centring
        // keeps the 60 points the system was laid out with.
        if (test.reposition) {
            EXPECT_NEAR(inner, between, 2.0f);
        } else {
            EXPECT_NEAR(inner, 60.0f, 2.0f);
        }
        auto front = spacer.removeFirstSystem(*fresh, test.reposition);
        ASSERT_EQ(front.get(), &first);
        spacer.insertFirstSystem(*fresh, front, test.reposition);
        EXPECT_EQ(fresh->systemList().front().get(), &first);
        spacer.deleteSystems(*fresh, 1, test.reposition);
        ASSERT_EQ(fresh->systemList().size(), 1u);
        // One system left: centred midway, or from the top margin down.
        if (test.reposition) {
            EXPECT_EQ(first.topStaff()->y1(), 720.0f - 16.0f);
        } else {
            // The margin is read from the page instead of taken as 72, because spacing two systems
            // has moved it to the last staff.
            const float room = first.bottomStaff()->y1() - fresh->bottomMargin();
            EXPECT_NEAR((720.0f - 16.0f) - first.topStaff()->y1(), room, 2.0f);
        }
    }
}

}  // namespace
}  // namespace tessarel
