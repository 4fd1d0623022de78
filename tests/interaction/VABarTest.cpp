/*
 * Checks the geometry, hit testing, texts and fonts of VABar. The staff size sets the cell size
 * and the position places the box, and both the button rectangles and the answers to clicks follow
 * from them. Tests that skip the staff call rely on an initial size of 24.
 */
#include <gtest/gtest.h>

#include "interaction/cursor/VABar.h"

namespace tessarel {
namespace {

TEST(VABarTest, ThreeColumnsOfEightCellsAroundTheStaff)
{
    VABar bar;
    bar.vANewStaff(24.0f);
    bar.vANewPos(100.0f, 500.0f);
    // A cell is three quarters of the staff size, 18 for 24, so the box is 3 by 8 cells, 54 by
    // 144. It starts 2.5 staff sizes below the given y: 500 - 60 = 440.
    EXPECT_EQ(bar.getVABox(), (Rect { 100, 440, 54, 144 }));
    EXPECT_EQ(bar.getSharpBox(), (Rect { 100, 566, 18, 18 }));
    EXPECT_EQ(bar.getVABoxUp(), (Rect { 118, 566, 18, 18 }));
    EXPECT_EQ(bar.getFlatBox(), (Rect { 136, 566, 18, 18 }));
    EXPECT_EQ(bar.getGrabBox(), (Rect { 136, 476, 18, 90 }));
    EXPECT_EQ(bar.getBackBox(), (Rect { 136, 458, 18, 18 }));
    EXPECT_EQ(bar.getRestBox(), (Rect { 100, 440, 18, 18 }));
    EXPECT_EQ(bar.getVABoxDown(), (Rect { 118, 440, 18, 18 }));
    EXPECT_EQ(bar.getUndoBox(), (Rect { 136, 440, 18, 18 }));
    EXPECT_FLOAT_EQ(bar.top(), 584.0f);
    EXPECT_FLOAT_EQ(bar.bottom(), 440.0f);
    EXPECT_EQ(bar.bounds(), (Rect { 98, 438, 58, 148 }));
    EXPECT_FLOAT_EQ(bar.vAPosX(), 100.0f);
}

TEST(VABarTest, AStaffWithoutSizeStillGivesABar)
{
    VABar bar;
    bar.vANewStaff(0.0f);
    EXPECT_FLOAT_EQ(bar.pointSize(), 4.0f);
    // Sizes of zero and below are replaced by 4, so cells are 3 wide and the box starts at 20 - 10
    // = 10.
    bar.vANewStaff(-3.0f);
    bar.vANewPos(10.0f, 20.0f);
    EXPECT_EQ(bar.getVABox(), (Rect { 10, 10, 9, 24 }));
}

TEST(VABarTest, ClicksFindTheFirstButtonInOrder)
{
    VABar bar;
    bar.vANewPos(100.0f, 500.0f);
    struct Case {
        Point point;
        VABar::Box box;
    };
    const Case cases[] = {
        { { 127, 575 }, VABar::Box::up },
        { { 127, 449 }, VABar::Box::down },
        { { 145, 467 }, VABar::Box::back },
        { { 109, 575 }, VABar::Box::sharp },
        { { 145, 575 }, VABar::Box::flat },
        { { 109, 449 }, VABar::Box::rest },
        { { 145, 449 }, VABar::Box::undo },
        { { 145, 520 }, VABar::Box::grab },
        // A corner shared by the up, flat and grab boxes belongs to the up box.
        { { 136, 566 }, VABar::Box::up },
        // The grab box's top edge is also the flat box's bottom edge.
        { { 145, 566 }, VABar::Box::flat },
        // The open middle of the bar is no button.
        { { 110, 500 }, VABar::Box::none },
        { { 300, 500 }, VABar::Box::none },
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.boxAt(c.point), c.box) << c.point.x << "," << c.point.y;
}

TEST(VABarTest, TheBeatIsWrittenFromOneInAtMostFiveCharactersAndTheTupletInThree)
{
    // The beat counts from 0 inside and from 1 in the text. Two decimals are cut to five
    // characters, so 150 reads "151.0" and not "151.00".
    const std::pair<float, const char*> beats[] = {
        { 0.0f, "1.00" }, { 2.5f, "3.50" }, { 3.25f, "4.25" }, { 1.0f / 3.0f, "1.33" }, { 150.0f, "151.0" } };
    for (const auto& [beat, text] : beats)
        EXPECT_EQ(VABar::beatText(beat), text) << beat;
    EXPECT_EQ(VABar::tupletText(0), "");
    EXPECT_EQ(VABar::tupletText(3), "3");
    EXPECT_EQ(VABar::tupletText(1234), "123");
}

TEST(VABarTest, TheFontsFollowTheStaffSize)
{
    VABar bar;
    EXPECT_FLOAT_EQ(bar.positionFont().size, 12.0f);
    EXPECT_FLOAT_EQ(bar.tupletFont().size, 24.0f);
    bar.vANewStaff(-3.0f);
    EXPECT_FLOAT_EQ(bar.pointSize(), 4.0f);
    // The position font is half the staff size, so the substitute size 4 gives 2.
    EXPECT_FLOAT_EQ(bar.positionFont().size, 2.0f);
}

}  // namespace
}  // namespace tessarel
