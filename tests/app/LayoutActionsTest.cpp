#include "app/LayoutActions.h"

#include <gtest/gtest.h>

#include "model/staves/LMStaff.h"
#include "tests/editing/structure/BreakScore.h"

namespace tessarel {
namespace {
namespace layout_actions_test {

struct MainScore : test::BreakScore {
    explicit MainScore(int32_t systems, int32_t staves) : BreakScore(systems, staves, 2, 1)
    {
        controller.setMainWindowScore(&score);
    }
    LayoutActions actions() { return LayoutActions(controller); }
};

TEST(LayoutActions, StaffNumbersAreTypedFromOne)
{
    struct Case {
        int32_t typed;
        int32_t hidden;
    };
    for (const Case c : {Case {1, 0}, Case {2, 1}}) {
        SCOPED_TRACE(c.typed);
        MainScore s(2, 2);
        s.cursorAt(0);
        s.actions().sISHideStaff(false, 0, c.typed);
        EXPECT_TRUE(s.system(0).thisStaffIsHidden(c.hidden));
        EXPECT_FALSE(s.system(0).thisStaffIsHidden(1 - c.hidden));
        // Scope 0: the next system keeps both.
        EXPECT_EQ(s.system(1).staffCount(), 2);
        // Shown again from the number as typed.
        LayoutActions::LabelCells labels {"Flute", "Fl."};
        s.actions().sISShowStaff(0, c.typed, 0, 0, labels);
        EXPECT_EQ(s.system(0).staffCount(), 2);
        EXPECT_TRUE(labels.main.empty());
        EXPECT_TRUE(labels.second.empty());
    }
}

TEST(LayoutActions, HidingTheOnlyStaffOfASystemLeavesItShown)
{
    MainScore s(1, 1);
    s.cursorAt(0);
    s.actions().sISHideStaff(false, 0, 1);
    EXPECT_EQ(s.system(0).staffCount(), 1);
    EXPECT_FALSE(s.system(0).thisStaffIsHidden(0));
}

TEST(LayoutActions, StaffChangesAndAdditionsEmptyTheLabelCells)
{
    MainScore s(1, 2);
    s.cursorAt(0);
    LayoutActions::LabelCells labels {"Oboe", "Ob."};
    s.actions().sISChangeStaff(1, 0, 1, labels, 0);
    EXPECT_TRUE(labels.main.empty() && labels.second.empty());
    EXPECT_EQ(s.system(0).staffAt(0)->mainString(), "Oboe");
    // A second change without labels leaves them alone.
    s.actions().sISChangeStaff(1, 0, 1, labels, 0);
    EXPECT_EQ(s.system(0).staffAt(0)->mainString(), "Oboe");
    labels = {"Horn", "Hn."};
    EXPECT_TRUE(s.actions().addStaff(1, 0, 3, labels, 0));
    EXPECT_TRUE(labels.main.empty() && labels.second.empty());
    EXPECT_EQ(s.system(0).staffCount(), 3);
    EXPECT_EQ(s.system(0).staffAt(2)->clefType(), 11);
}

TEST(LayoutActions, CompressionFactor)
{
    EXPECT_FLOAT_EQ(LayoutActions::compressionFactor(0.0f), 1.2f);
    EXPECT_FLOAT_EQ(LayoutActions::compressionFactor(1.0f), 3.2f);
    MainScore s(1, 1);
    s.controller.getPreferences().setCompression(1.0f);
    EXPECT_FLOAT_EQ(s.actions().getCompressionFactor(), 3.2f);
}

}  // namespace layout_actions_test
}  // namespace
}  // namespace tessarel
