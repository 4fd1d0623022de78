// The inspector's collapsible boxes and tab strips, the mode palettes, the
// tool strip and the transport button images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/window/TabControlView.h"
#include "interaction/window/TaggedBox.h"
#include "interaction/window/TempView.h"
#include "interaction/window/ToolButtonView.h"
#include "interaction/window/TransportButtonCell.h"
#include "interaction/window/TransportButtonCell2.h"

namespace tessarel {
namespace {
namespace small_window_views_test {

// Stands in for both the inspector layout and the tab actions, so that calls from the box and from
// the tabs land in one list and their order can be compared. The two viewDidCollapse overloads are
// logged under different words, which is how a test tells a collapse started by a tab from one
// started by the inspector.
struct RecordingInspector : InspectorBoxLayout, InspectorTabActions {
    std::vector<std::string> calls;
    void viewDidCollapse(TaggedBox&, double height) override { calls.push_back("collapse " + std::to_string(int(height))); }
    void viewDidCollapse(TaggedBox&, double, double height) override
    {
        // The middle argument is left out of the record; only the height that was freed or taken
        // back is compared, cut to a whole number.
        calls.push_back("quiet " + std::to_string(int(height)));
    }
    void collapseAllExcept(TaggedBox&) override { calls.emplace_back("all but"); }
    void setDeletePage() override { calls.emplace_back("delete page"); }
    void findNextImage() override { calls.emplace_back("info"); }
    void loadNextBeam() override { calls.emplace_back("beam"); }
};

// Connects a box, its tab strip and the recorder in both directions: the strip opens and closes
// the box, and the box reports back to the strip and the inspector. The parts are handed each
// other's addresses, so an instance has to stay where it was built.
struct InspectorBox {
    RecordingInspector inspector;
    TaggedBox box;
    TabControlView tabs;
    InspectorBox()
    {
        // A height of 122 leaves 100 points to fold away above the 22 points that remain when the
        // box is collapsed.
        box.awakeFromNib({0, 0, 200, 122});
        box.setInspectorView(&inspector);
        box.setTabControl(&tabs);
        tabs.setTaggedBox(&box);
        tabs.setActions(&inspector);
        tabs.setTabs({"Notes", "Info", "Beams"});
    }
};

}  // namespace small_window_views_test

using namespace small_window_views_test;

TEST(TabControlView, TheTabShownTogglesItsBoxAndAnotherTabOpensIt)
{
    InspectorBox pane;
    // Tab 0 already counts as the one shown, so choosing it closes the box instead of switching
    // tabs.
    pane.tabs.changeTabView(0, false);
    EXPECT_TRUE(pane.box.isHidden());
    EXPECT_DOUBLE_EQ(pane.box.frame().height, 22.0);
    EXPECT_FALSE(pane.tabs.toggleButton());
    pane.tabs.changeTabView(0, false);
    EXPECT_FALSE(pane.box.isHidden());
    EXPECT_DOUBLE_EQ(pane.box.frame().height, 122.0);
    pane.tabs.changeTabView(0, false);
    // The box is closed at this point, so choosing a different tab has to open it as well as
    // change the selection.
    pane.tabs.changeTabView(1, false);
    EXPECT_EQ(pane.tabs.selectedTab(), 1);
    EXPECT_FALSE(pane.box.isHidden());
    EXPECT_TRUE(pane.tabs.toggleButton());
    // A positive height is space given up and a negative one is space taken back. The last tab
    // change first reopens the box and only then runs the action of the Info tab.
    EXPECT_EQ(pane.inspector.calls,
        (std::vector<std::string> {"collapse 100", "collapse -100", "collapse 100", "collapse -100", "info"}));
    pane.inspector.calls.clear();
    pane.tabs.changeTabView(2, true);
    // With true as the second argument the other boxes are closed before the tab's own action
    // runs. This box is already open, so no collapse of its own is logged.
    EXPECT_EQ(pane.inspector.calls, (std::vector<std::string> {"all but", "beam"}));
}

TEST(TaggedBox, InspectorCollapsesAreQuietAndMoveTheToggle)
{
    InspectorBox pane;
    EXPECT_DOUBLE_EQ(pane.box.collapseHeight(), 100.0);
    // The return value is the change in height for the caller to use: 100 when hiding and -100
    // when showing again.
    EXPECT_DOUBLE_EQ(pane.box.performHide(), 100.0);
    EXPECT_TRUE(pane.box.isHidden());
    EXPECT_FALSE(pane.tabs.toggleButton());
    EXPECT_DOUBLE_EQ(pane.box.performShow(), -100.0);
    EXPECT_TRUE(pane.tabs.toggleButton());
    // The box is showing here, so false hides it, again through the quiet overload; that accounts
    // for the third entry expected below.
    pane.box.showHideTabNoUpdate(false);
    EXPECT_EQ(pane.inspector.calls, (std::vector<std::string> {"quiet 100", "quiet -100", "quiet 100"}));
    EXPECT_DOUBLE_EQ(pane.box.frame().width, 200.0);
}

TEST(TempView, JumpsOnlyToAnotherExistingPalette)
{
    TempView palettes;
    // With no palette added yet, -1 stands for no current view.
    EXPECT_EQ(palettes.currentView(), -1);
    for (int expected = 0; expected < 4; ++expected)
        EXPECT_EQ(palettes.addView(), expected);
    // Four palettes fill the view, and a fifth is refused with -1 instead of an index.
    EXPECT_EQ(palettes.addView(), -1);
    EXPECT_TRUE(palettes.jumpViewTo(2));
    EXPECT_FALSE(palettes.jumpViewTo(2));
    // Index 4 is one past the last palette. A refused jump, whether to the current view or outside
    // the range, leaves the current view at 2.
    EXPECT_FALSE(palettes.jumpViewTo(4));
    EXPECT_FALSE(palettes.jumpViewTo(-1));
    EXPECT_EQ(palettes.currentView(), 2);
}

TEST(ToolButtonView, TheStripStopsAtItsEnds)
{
    ToolButtonView strip;
    strip.shiftLeft();
    EXPECT_EQ(strip.buttonPosition(), 0);
    EXPECT_FALSE(strip.arrowLeft());
    // Two more clicks than the strip has positions to the right, so the last two must change
    // nothing.
    for (int click = 0; click < 14; ++click)
        strip.shiftRight();
    EXPECT_EQ(strip.buttonPosition(), 12);
    // Each position moves the palette 25 points to the left: 12 * 25 = 300.
    EXPECT_DOUBLE_EQ(strip.paletteOffset(), -300.0);
    EXPECT_TRUE(strip.arrowLeft());
    EXPECT_FALSE(strip.arrowRight());
    strip.shiftLeft();
    EXPECT_EQ(strip.buttonPosition(), 11);
    EXPECT_TRUE(strip.arrowRight());
}

TEST(TransportButtonCell, RollOverShowsOnlyWhileOff)
{
    TransportButtonCell pause;
    pause.awakeFromNib("newPause", "pause.tiff", "pauseOn.tiff");
    EXPECT_TRUE(pause.isBorderedOnlyWhileMouseInside());
    pause.mouseEntered();
    EXPECT_EQ(pause.image(), "ltPauseRoll.tiff");
    pause.beginTracking();
    EXPECT_EQ(pause.image(), "ltPauseDep.tiff");
    // Ending the press with the state on brings back the plain image, although the mouse has not
    // left the button.
    pause.endTracking(true, true);
    EXPECT_EQ(pause.image(), "pause.tiff");
    pause.mouseExited();
    pause.mouseEntered();
    EXPECT_EQ(pause.image(), "pause.tiff") << "once on, moving over it changes nothing";
    pause.beginTracking();
    // While the cell is on, a press changes the alternate image, since that is the one belonging
    // to the on state.
    EXPECT_EQ(pause.alternateImage(), "ltPauseHDep.tiff");
    pause.endTracking(true, false);
    // Once the cell is off again the roll-over image returns without a new mouseEntered, because
    // the mouse is still inside.
    EXPECT_EQ(pause.image(), "ltPauseRoll.tiff");

    TransportButtonCell other;
    other.awakeFromNib("somethingElse", "a.tiff", "b.tiff");
    other.mouseEntered();
    // A title with no known image set keeps the images it was given, even with the mouse over it.
    EXPECT_EQ(other.image(), "a.tiff");
    EXPECT_EQ(TransportButtonCell::imagesForTitle("tempPause").down, "smPauseDep.tiff");
}

// Without roll-over the pressed image shows only while the mouse is down.
TEST(TransportButtonCell2, PressedImagesLastOnlyWhileTracking)
{
    TransportButtonCell2 play;
    play.awakeFromNib("tempPlay", "play.tiff", "stop.tiff");
    play.beginTracking();
    EXPECT_EQ(play.image(), "smPlayDep.tiff");
    play.endTracking(true);
    EXPECT_EQ(play.image(), "play.tiff");
    play.beginTracking();
    // The first press left the cell on, so the second one swaps the alternate image and not the
    // normal one.
    EXPECT_EQ(play.alternateImage(), "smStopDep.tiff");
    play.endTracking(false);
    EXPECT_EQ(play.alternateImage(), "stop.tiff");

    TransportButtonCell2 rolling;
    rolling.awakeFromNib("newPlay", "a.tiff", "b.tiff");
    rolling.beginTracking();
    EXPECT_EQ(rolling.image(), "a.tiff") << "a roll-over title is the other cell kind's";
}

}  // namespace
}  // namespace tessarel
