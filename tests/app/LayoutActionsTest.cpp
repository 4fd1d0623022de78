#include "app/LayoutActions.h"

#include <gtest/gtest.h>

#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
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

TEST(LayoutActions, AChangedStaffTakesTheCodeOfTheKindChosenAndDottedLinesTheirForm)
{
    struct Case {
        int32_t typeIndex;
        int32_t dash;
        int32_t code;
    };
    // Three lines, six lines, the sound staff, dotted three lines; an index
    // outside the menu leaves the five lines.
    for (const Case& c : {Case {3, 0, 262}, Case {0, 0, 264}, Case {18, 0, 480}, Case {3, 1, 1262}, Case {25, 0, 1}}) {
        MainScore s(1, 2);
        s.cursorAt(0);
        LayoutActions::LabelCells labels;
        s.actions().sISChangeStaff(c.typeIndex, 0, 1, labels, c.dash);
        EXPECT_EQ(s.system(0).staffAt(0)->routineCode(), c.code) << c.typeIndex;
        EXPECT_EQ(s.system(0).staffAt(1)->routineCode(), 1);
    }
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

TEST(LayoutActions, ABeginRepeatOnAndOffLeavesTheSpineWhereItWas)
{
    MainScore s(1, 1);
    s.cursorAt(1);
    MSpine& spine = *s.score.spineFromMeasure(1);
    const float start = spine.startMeasure();
    const float room = spine.barline()->pointSize() * 0.75f;
    ASSERT_GT(room, 0.0f);
    s.actions().addRemoveBeginRepeat();
    EXPECT_TRUE(spine.barline()->hasBeginRepeat());
    EXPECT_NEAR(spine.startMeasure(), start + room, 0.01f);
    s.actions().addRemoveBeginRepeat();
    EXPECT_FALSE(spine.barline()->hasBeginRepeat());
    EXPECT_NEAR(spine.startMeasure(), start, 0.01f);
}

TEST(LayoutActions, ClearingTheLabelsOfStaffOneFromTheCursorOn)
{
    MainScore s(2, 2);
    for (int32_t i = 0; i < 2; ++i) {
        s.system(i).staffAt(0)->setMainString("Violin");
        s.system(i).staffAt(0)->setSecondString("Vn.");
        s.system(i).staffAt(1)->setMainString("Cello");
    }
    s.cursorAt(0);
    s.actions().clearTheStaffLabels(1, 1);
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(s.system(i).staffAt(0)->mainString().empty()) << i;
        EXPECT_TRUE(s.system(i).staffAt(0)->secondString().empty()) << i;
        EXPECT_EQ(s.system(i).staffAt(1)->mainString(), "Cello") << i;
    }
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
