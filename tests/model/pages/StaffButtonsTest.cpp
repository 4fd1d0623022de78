/*
 * Inserts a staff into a system of four and deletes it again, checking that the staff, lyric, mute
 * and solo button lists grow and shrink together and that staff buttons still match their staves
 * by index.
 */
#include "model/pages/System.h"

#include <gtest/gtest.h>

#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

struct StaffButtons : ::testing::Test, ScoreWithPage {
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
};

TEST_F(StaffButtons, StaffButtonsFollowStavesInAndOut)
{
    score.measureMaster().addVoices(6 * ScoreView::voicesPerStaff);
    System::NewStaff setup;
    setup.gStaffNum = 5;
    // The position counts from 1: the new staff, numbered 5, turns up at index 1 in the lists.
    system->insertStaffAtSize(2, setup);
    for (const auto* list : {&system->staffButtons(), &system->lyricButtons(), &system->muteButtons(),
             &system->soloButtons()}) {
        ASSERT_EQ(list->size(), 5u);
    }
    EXPECT_EQ(system->staffButtons()[1]->theStaff(), system->staffAt(1));
    EXPECT_EQ(system->muteButtons()[1]->tag(), 5);
    EXPECT_TRUE(system->deleteStaffWithGNum(5));
    for (const auto* list : {&system->staffButtons(), &system->lyricButtons(), &system->muteButtons(),
             &system->soloButtons()}) {
        ASSERT_EQ(list->size(), 4u);
    }
    // Equal sizes alone would not show that the right button went, so each one is matched to its
    // staff.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(system->staffButtons()[static_cast<std::size_t>(i)]->theStaff(), system->staffAt(i));
    }
}

}  // namespace
}  // namespace tessarel
