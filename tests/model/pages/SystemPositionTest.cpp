/*
 * Checks vertical placement: staves moved by dragging, by a given space or with the whole system,
 * and the buttons that must follow them. The fixture lays out four staves 72 points apart, the top
 * one at y1 600, with y growing upward. Most tests change one staff or button, call the system and
 * compare positions. The last ones cover lyric lines shared with later systems and the button
 * lists that run parallel to the staves.
 */
#include "model/pages/System.h"

#include <gtest/gtest.h>

#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct SystemPosition : ::testing::Test, ScoreWithPage {
    System* system = nullptr;

    void SetUp() override
    {
        addMeasureInfos(score, 6);
        SystemShape shape;
        shape.staves = 4;
        shape.pointSize = 24.0f;
        shape.staffDistance = 72.0f;
        system = &addLaidOutSystem(*page, score, shape);
    }
    // Returns a reference to a staff by its place in the system, 0 at the top; the index must name
    // an existing staff.
    LMStaff& staff(int32_t index) { return *system->staffAt(index); }
};

TEST_F(SystemPosition, ADraggedStaffSnapsToItsStepGrid)
{
    LayoutButton& button = *system->staffButtons()[1];
    button.setYPos(101.3f);
    // The button is moved first, as a drag would do, and the system then reads its position. Both
    // end at 102, so the button is corrected together with the staff.
    system->adjustStaff(&staff(1), &button);
    EXPECT_EQ(staff(1).y1(), 102.0f);
    EXPECT_EQ(button.yPos(), 102.0f);
    // Only that staff moves; the barlines follow.
    EXPECT_EQ(staff(0).y1(), 600.0f);
    // Staff 1 now lies below staff 2 at 456, and still the others do not give way.
    EXPECT_EQ(staff(2).y1(), 456.0f);
}

TEST_F(SystemPosition, SpaceBelowAStaffMovesEveryLaterStaff)
{
    // The gaps between later staves are recorded because they have to survive: those staves move
    // as a block.
    const float gap23 = staff(1).y1() - staff(2).y1();
    const float gap34 = staff(2).y1() - staff(3).y1();
    system->setSpaceBelowTo(0, 30.0f);
    EXPECT_FLOAT_EQ(staff(0).y1() - staff(1).top(), 30.0f);
    EXPECT_FLOAT_EQ(staff(1).y1() - staff(2).y1(), gap23);
    EXPECT_FLOAT_EQ(staff(2).y1() - staff(3).y1(), gap34);
    EXPECT_FLOAT_EQ(system->staffButtons()[3]->yPos(), staff(3).y1());
    EXPECT_FLOAT_EQ(system->getDistanceAboveStaff(1), 30.0f);
    // The top staff has no staff above it in the system, so its distance is 0.
    EXPECT_EQ(system->getDistanceAboveStaff(0), 0.0f);
}

TEST_F(SystemPosition, SpaceAfterMovesOnlyTheNextStaff)
{
    const float third = staff(2).y1();
    system->setSpaceAfterTo(0, 30.0f);
    EXPECT_FLOAT_EQ(staff(0).y1() - staff(1).top(), 30.0f);
    EXPECT_EQ(staff(2).y1(), third);
    const float last = staff(3).y1();
    // Staff 3 is the last and 42 does not exist, so neither call has a next staff to move.
    system->setSpaceAfterTo(3, 10.0f);
    system->setSpaceAfterTo(42, 10.0f);
    EXPECT_EQ(staff(3).y1(), last);
}

TEST_F(SystemPosition, StaffDistancesReachIntoNeighbouringSystems)
{
    // Starting at -1 shows that the call writes both results, including the 0 for a top staff with
    // no system above.
    float above = -1.0f;
    float below = -1.0f;
    system->getStaffDistance(&staff(0), above, below);
    EXPECT_EQ(above, 0.0f);
    EXPECT_FLOAT_EQ(below, staff(0).y1() - staff(1).top());

    SystemShape shape;
    shape.firstMeasure = 3;
    shape.topY1 = 200.0f;
    // With a second system below, the last staff measures down to that system's top staff, and the
    // same distance is found from the other side.
    System& lower = addLaidOutSystem(*page, score, shape);
    system->getStaffDistance(&staff(3), above, below);
    EXPECT_FLOAT_EQ(below, staff(3).y1() - lower.topStaff()->top());
    lower.getStaffDistance(lower.topStaff(), above, below);
    EXPECT_FLOAT_EQ(above, staff(3).y1() - lower.topStaff()->top());
    LMStaff stranger;
    // A staff that belongs to no system resets both results to 0 instead of leaving the distance
    // from the previous call.
    system->getStaffDistance(&stranger, above, below);
    EXPECT_EQ(above, 0.0f);
    EXPECT_EQ(below, 0.0f);
}

TEST_F(SystemPosition, PlacingTheSystemMovesStavesAndButtonsTogether)
{
    // Lyric lines keep their distance from their own staff, so the offset is compared and not the
    // position.
    const float lyricOffset = system->lyricButtons()[2]->yPos() - staff(2).y1();
    system->adjustSystemVTo(500.0f);
    EXPECT_FLOAT_EQ(system->topStaff()->top(), 500.0f);
    EXPECT_FLOAT_EQ(staff(0).y1() - staff(1).y1(), 72.0f);
    EXPECT_FLOAT_EQ(system->lyricButtons()[2]->yPos() - staff(2).y1(), lyricOffset);
    EXPECT_FLOAT_EQ(system->staffButtons()[2]->yPos(), staff(2).y1());
    EXPECT_FLOAT_EQ(system->systemButtonH()->yPos(), 500.0f + 16.0f);
    EXPECT_FLOAT_EQ(system->muteButtons()[1]->yPos(), staff(1).top());
    EXPECT_FLOAT_EQ(system->systemSpine()[0]->barlineButton()->yPos(), staff(0).y1() + 24.0f + 16.0f);
}

TEST_F(SystemPosition, ALyricDragWithOptionReachesEveryLaterSystem)
{
    SystemShape shape;
    shape.staves = 4;
    shape.pointSize = 24.0f;
    shape.firstMeasure = 3;
    shape.topY1 = 300.0f;
    System& later = addLaidOutSystem(*page, score, shape);
    LayoutButton& lyric = *system->lyricButtons()[1];
    // 33 points below the staff differs from the initial 20, so a copied offset can be told from
    // an untouched one.
    lyric.setYPos(staff(1).y1() - 33.0f);
    system->adjustLyrics(&staff(1), &lyric, false);
    // Without the option flag the later system keeps its 20. With it, the 33 is applied relative
    // to that system's own staff, and only to the staff with the same index.
    EXPECT_FLOAT_EQ(later.lyricButtons()[1]->yPos(), later.staffAt(1)->y1() - 20.0f);
    system->adjustLyrics(&staff(1), &lyric, true);
    EXPECT_FLOAT_EQ(later.lyricButtons()[1]->yPos(), later.staffAt(1)->y1() - 33.0f);
    EXPECT_FLOAT_EQ(later.lyricButtons()[0]->yPos(), later.staffAt(0)->y1() - 20.0f);
}

TEST_F(SystemPosition, StaffButtonsFollowStavesInAndOut)
{
    // Staff number 5 counts from 0, so the score needs voices for six staves before the new staff
    // can refer to them.
    score.measureMaster().addVoices(6 * ScoreView::voicesPerStaff);
    System::NewStaff setup;
    setup.gStaffNum = 5;
    system->insertStaffAtSize(2, setup);
    for (const auto* list : {&system->staffButtons(), &system->lyricButtons(), &system->muteButtons(),
             &system->soloButtons()}) {
        ASSERT_EQ(list->size(), 5u);
    }
    // The new staff sits at index 1, and its buttons must be inserted at the same place in all
    // four lists, because the index is what ties a button to its staff.
    EXPECT_EQ(system->staffButtons()[1]->theStaff(), system->staffAt(1));
    EXPECT_EQ(system->muteButtons()[1]->tag(), 5);
    EXPECT_TRUE(system->deleteStaffWithGNum(5));
    for (const auto* list : {&system->staffButtons(), &system->lyricButtons(), &system->muteButtons(),
             &system->soloButtons()}) {
        ASSERT_EQ(list->size(), 4u);
    }
    // After the deletion each staff button must again point to the staff at its own index; a list
    // closed up at the wrong place would fail here even with the right length.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(system->staffButtons()[static_cast<std::size_t>(i)]->theStaff(), system->staffAt(i));
    }
}

}  // namespace
}  // namespace tessarel
