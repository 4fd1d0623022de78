#include "editing/structure/LabelCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/structure/StaffCommands.h"
#include "model/staves/LMStaff.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

// Three systems of three staves; staff 1 is hidden on the middle system.
struct Labels : ::testing::Test {
    test::StructureScore s {3, 3, 4};
    LabelCommands commands {s.score};
    const LabelCommands::Labels violas {"Viola", "div.", 10.0f};

    void SetUp() override
    {
        for (int32_t system = 0; system < 3; ++system)
            for (const auto& staff : s.system(system).staffList()) {
                staff->setMainString("Old");
                staff->setSecondString("old");
            }
        s.cursorAt(4);
        StaffCommands(s.formatter(), s.score).hideStaff(false, 0, 1);
        s.score.takePendingRedraw();
    }
    // Main and second label of a global staff on a system, hidden or not.
    std::vector<std::string> labels(int32_t system, int32_t gStaffNum)
    {
        const LMStaff* staff = s.system(system).findStaffObjIfPresentOrHiddenWithGNum(gStaffNum);
        return {staff->mainString(), staff->secondString()};
    }
    bool redrawn() { return !s.score.takePendingRedraw().isEmpty(); }
};

TEST_F(Labels, SettingSkipsSystemsThatHideTheStaff)
{
    s.cursorAt(0);
    commands.changeStaffLabels(1, 1, violas);
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(labels(0, 1), std::vector<std::string>({"Viola", "div."}));
    EXPECT_EQ(labels(1, 1), std::vector<std::string>({"Old", "old"}));
    EXPECT_EQ(labels(2, 1), std::vector<std::string>({"Viola", "div."}));
    EXPECT_EQ(labels(0, 0), std::vector<std::string>({"Old", "old"}));
    const LMStaff& staff = *s.system(0).findStaffObjIfPresentWithGNum(1);
    ASSERT_TRUE(staff.mainFont());
    EXPECT_EQ(staff.mainFont()->size, 10.0f);
    EXPECT_EQ(staff.secondFont()->size, 10.0f);
}

TEST_F(Labels, ScopeZeroIsTheCursorsSystemAndEmptyCellsClear)
{
    s.cursorAt(9);
    commands.changeStaffLabels(2, 0, LabelCommands::Labels {"", "", 12.0f});
    EXPECT_EQ(labels(2, 2), std::vector<std::string>({"", ""}));
    EXPECT_EQ(labels(1, 2), std::vector<std::string>({"Old", "old"}));
}

TEST_F(Labels, ClearingAnAbsentStaffInOneSystemChangesNothingAndDoesNotRedraw)
{
    s.cursorAt(4);
    commands.clearStaffLabels(1, 0);
    EXPECT_FALSE(redrawn());
    EXPECT_EQ(labels(1, 1), std::vector<std::string>({"Old", "old"}));
    commands.clearStaffLabels(0, 0);
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(labels(1, 0), std::vector<std::string>({"", ""}));
    EXPECT_EQ(labels(0, 0), std::vector<std::string>({"Old", "old"}));
    // Scope 1 redraws even where only hidden staves were met.
    s.cursorAt(4);
    commands.clearStaffLabels(1, 1);
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(labels(2, 1), std::vector<std::string>({"", ""}));
}

TEST_F(Labels, RemovingAllTouchesOnlyStavesWithRecords)
{
    s.cursorAt(0);
    // A staff whose global number the score keeps no record of.
    s.system(0).staffList()[2]->setGStaffNum(7);
    commands.removeAllStaffLabels(1);
    EXPECT_TRUE(redrawn());
    EXPECT_EQ(labels(0, 0), std::vector<std::string>({"", ""}));
    EXPECT_EQ(labels(0, 7), std::vector<std::string>({"Old", "old"}));
    EXPECT_EQ(labels(1, 1), std::vector<std::string>({"Old", "old"}));
    EXPECT_EQ(labels(2, 2), std::vector<std::string>({"", ""}));
}

TEST_F(Labels, JustificationFollowsTheScope)
{
    s.cursorAt(4);
    commands.changeJust(0, 2);
    EXPECT_EQ(s.system(0).staffLabelJust(), 0);
    EXPECT_EQ(s.system(1).staffLabelJust(), 2);
    EXPECT_EQ(s.system(2).staffLabelJust(), 0);
    commands.changeJust(1, 1);
    EXPECT_EQ(s.system(0).staffLabelJust(), 0);
    EXPECT_EQ(s.system(1).staffLabelJust(), 1);
    EXPECT_EQ(s.system(2).staffLabelJust(), 1);
}

TEST_F(Labels, OtherScopesDoNothingNotEvenRedraw)
{
    for (const int32_t scope : {-1, 2}) {
        SCOPED_TRACE(scope);
        commands.changeStaffLabels(0, scope, violas);
        commands.clearStaffLabels(0, scope);
        commands.removeAllStaffLabels(scope);
        commands.changeJust(scope, 2);
        EXPECT_FALSE(redrawn());
        EXPECT_EQ(labels(1, 0), std::vector<std::string>({"Old", "old"}));
        EXPECT_EQ(s.system(1).staffLabelJust(), 0);
    }
}

}  // namespace
}  // namespace tessarel
