// The inspector's pane button strip and the panels' roll-over buttons.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "interaction/window/InspectorView.h"
#include "interaction/window/PaneButtonStrip.h"
#include "interaction/window/RollingButtonCell.h"
#include "interaction/window/TaggedBox.h"

namespace tessarel {
namespace {
namespace pane_buttons_test {

// Builds a column with the given number of panes and a button strip connected to it. The vector
// owns the boxes, and the column is handed raw pointers to them.
struct Strip {
    InspectorView column;
    std::vector<std::unique_ptr<TaggedBox>> panes;
    PaneButtonStrip strip;
    explicit Strip(int count)
    {
        for (int i = 0; i < count; ++i) {
            panes.push_back(std::make_unique<TaggedBox>());
            column.loadControlViewWithImageAndImageAndRolling(panes.back().get(), "", "", "");
        }
        // The strip is connected after the column has been filled, and checkArrows comes last, so
        // the arrows are worked out from the full number of panes.
        strip.setInspectorView(&column);
        strip.checkArrows();
    }
};

TEST(PaneButtonStrip, SevenPanesOrFewerNeedNoArrows)
{
    // Seven is the largest count that fits without scrolling. A shift to the right must then leave
    // both the position and the offset at zero.
    for (const int count : {0, 3, 7}) {
        SCOPED_TRACE(count);
        Strip s(count);
        EXPECT_FALSE(s.strip.arrowLeft());
        EXPECT_FALSE(s.strip.arrowRight());
        s.strip.shiftRight();
        EXPECT_EQ(s.strip.buttonPosition(), 0);
        EXPECT_DOUBLE_EQ(s.strip.offset(), 0.0);
    }
}

TEST(PaneButtonStrip, NinePanesScrollTwoStepsAndBack)
{
    Strip s(9);
    EXPECT_FALSE(s.strip.arrowLeft());
    EXPECT_TRUE(s.strip.arrowRight());
    // Nine panes leave 9 - 7 = 2 steps. Four shifts are asked for, so the last two must do
    // nothing; the offset is negative because the buttons move left.
    for (int i = 0; i < 4; ++i)
        s.strip.shiftRight();
    EXPECT_EQ(s.strip.buttonPosition(), 2);
    EXPECT_DOUBLE_EQ(s.strip.offset(), -2 * PaneButtonStrip::buttonWidth);
    EXPECT_TRUE(s.strip.arrowLeft());
    EXPECT_FALSE(s.strip.arrowRight());
    // One shift more than needed, to show that the strip stops at the first pane.
    for (int i = 0; i < 3; ++i)
        s.strip.shiftLeft();
    EXPECT_EQ(s.strip.buttonPosition(), 0);
    EXPECT_DOUBLE_EQ(s.strip.offset(), 0.0);
    EXPECT_FALSE(s.strip.arrowLeft());
    EXPECT_TRUE(s.strip.arrowRight());
}

TEST(RollingButtonCell, TitlesChooseTheirRollOverImages)
{
    struct Case {
        const char* title;
        const char* image;
    };
    // The last two rows are the fallback: a title without an image of its own, even an empty one,
    // gets the light blue button.
    const Case cases[] = {
        {"play", "ltPlayEdgeRoll.tiff"},
        {"playFrom", "ltPlayFromMidRoll.tiff"},
        {"pause", "ltPauseRoll.tiff"},
        {"readMidiFile", "ltMidiFileRoll.tiff"},
        {"stop", "tinyButtonLtBlue.tiff"},
        {"", "tinyButtonLtBlue.tiff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RollingButtonCell::rollingImageForTitle(c.title), c.image) << c.title;
}

TEST(RollingButtonCell, ShowsTheRollOverImageOnlyWhileTheMouseIsOverAnOffCell)
{
    RollingButtonCell cell;
    // The title picks the roll-over image, and the other two arguments are the cell's own images,
    // which come back when the roll-over ends.
    cell.awakeFromNib("play", "play.tiff", "playOn.tiff");
    EXPECT_TRUE(cell.isBorderedOnlyWhileMouseInside());
    EXPECT_FALSE(cell.showsBorder());
    cell.mouseEntered();
    EXPECT_TRUE(cell.showsBorder());
    EXPECT_EQ(cell.image(), "ltPlayEdgeRoll.tiff");
    // The roll-over image replaces both images, so the alternate one does not show through while
    // the mouse is over the cell.
    EXPECT_EQ(cell.alternateImage(), "ltPlayEdgeRoll.tiff");
    // Clicked on: its own images although the mouse is still over it.
    cell.trackMouse(false, true);
    EXPECT_EQ(cell.image(), "play.tiff");
    EXPECT_EQ(cell.alternateImage(), "playOn.tiff");
    // Leaving and entering again does not bring the roll-over image back: being on counts for more
    // than the mouse.
    cell.mouseExited();
    cell.mouseEntered();
    EXPECT_EQ(cell.image(), "play.tiff");
    // Clicked off again, still under the mouse.
    cell.trackMouse(true, false);
    EXPECT_EQ(cell.image(), "ltPlayEdgeRoll.tiff");
    cell.mouseExited();
    EXPECT_EQ(cell.image(), "play.tiff");
    EXPECT_EQ(cell.alternateImage(), "playOn.tiff");
}

TEST(RollingButtonCell, WithoutARollOverImageItIsAPlainButton)
{
    // awakeFromNib is not called, so there is no roll-over image to show. The whole round of mouse
    // calls must leave the image empty, and the border stays visible even after the mouse has
    // left.
    RollingButtonCell cell;
    cell.mouseEntered();
    cell.trackMouse(false, false);
    cell.mouseExited();
    cell.resetImages();
    EXPECT_TRUE(cell.image().empty());
    EXPECT_TRUE(cell.showsBorder());
}

}  // namespace pane_buttons_test
}  // namespace
}  // namespace tessarel
