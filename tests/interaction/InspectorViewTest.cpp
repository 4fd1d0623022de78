// The inspector windows' column of collapsible panes: which panes stand where,
// how tall the window is, the masks kept at quit, and the loads it refuses.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "interaction/window/InspectorView.h"
#include "interaction/window/TabControlView.h"
#include "interaction/window/TaggedBox.h"

namespace tessarel {
namespace {
namespace inspector_view_test {

// Applies each frame at once and logs it with its animate flag. The two vectors grow together, so
// a test can count the resizes and ask whether the last one was animated.
struct RecordingWindow : InspectorWindowFrame {
    // The y is the bottom edge, so the top starts at 500 + 330 = 830. Keeping that top means
    // lowering y by as much as the height grows.
    Rect current {100, 500, 206, 330};
    Rect screen {0, 0, 1440, 900};
    Size maxSize;
    Size minSize;
    std::vector<Rect> frames;
    std::vector<bool> animated;
    Rect frame() const override { return current; }
    void setFrame(const Rect& frame, bool animate) override
    {
        current = frame;
        frames.push_back(frame);
        animated.push_back(animate);
    }
    void setMaxSize(const Size& size) override { maxSize = size; }
    void setMinSize(const Size& size) override { minSize = size; }
    Rect mainScreenFrame() const override { return screen; }
    double top() const { return current.y + current.height; }
};

// Pane t is 100 + 10t points tall, folding to its 22-point title.
double paneHeight(int tag)
{
    // Each tag gives a different height, so a wrong sum shows that the wrong pane was counted.
    return 100.0 + 10.0 * tag;
}

// The fixture owns the panes and hands the view plain pointers to them. Tests rely on tags
// matching load positions, which loadNine ensures by loading in tag order.
struct Column : ::testing::Test {
    RecordingWindow window;
    InspectorView view {{0, 0, 200, 300}};
    std::vector<std::unique_ptr<TaggedBox>> panes;

    void SetUp() override
    {
        // The open flags are static and outlive a view, so flags left by one test would reach the
        // next.
        InspectorView::wasOpened().fill(false);
        // The window has to be set first, because setInitialState resizes it.
        view.setWindow(&window);
        view.setInitialState();
    }
    TaggedBox* makePane(int tag)
    {
        // Held by unique_ptr so that the pointers given to the view stay valid when the vector
        // grows.
        panes.push_back(std::make_unique<TaggedBox>());
        panes.back()->awakeFromNib({0, 0, 200, paneHeight(tag)});
        return panes.back().get();
    }
    // Tags 0-8 loaded as the application does at start-up.
    void loadNine(int shown, int folded)
    {
        // Bit t of each mask stands for the pane with tag t: a shown mask of 0b101 shows panes 0
        // and 2.
        for (int tag = 0; tag < 9; ++tag)
            view.loadControlViewMenuItemVisibleCollapse(
                makePane(tag), tag, (shown & (1 << tag)) != 0, (folded & (1 << tag)) != 0);
    }
    std::vector<long> shownTags() const
    {
        // Keeps the order of visibleViews, so a comparison checks the stacking as well as the
        // choice of panes.
        std::vector<long> tags;
        for (const TaggedBox* pane : view.visibleViews())
            tags.push_back(pane->tag());
        return tags;
    }
    // Indexes orderedViews by tag, which is right only while the panes were loaded in tag order
    // from 0.
    double paneY(int tag) const { return view.orderedViews()[static_cast<std::size_t>(tag)]->frame().y; }
};

TEST_F(Column, InitialStateMeasuresTheStripAndKeepsTheTopEdge)
{
    EXPECT_FLOAT_EQ(view.controlHeight(), 30.0f);
    EXPECT_FLOAT_EQ(view.controlWidth(), 194.0f);
    // The height drops from 330 to 30, so y has to rise from 500 to 800 for the top to stay at
    // 830.
    EXPECT_DOUBLE_EQ(window.current.height, 30.0);
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
    EXPECT_EQ(window.maxSize, (Size {194.0, 30.0}));
    EXPECT_EQ(window.minSize, (Size {194.0, 30.0}));
    EXPECT_FALSE(view.isOpaque());
    EXPECT_FALSE(view.isFlipped());
}

TEST_F(Column, MasksShowTheirPanesTopToBottomWithTheFoldedOneShort)
{
    // Panes 0, 2 and 7 are shown and pane 2 is folded, so the heights are 100, 22 and 170. From
    // the bottom, pane 7 is at 0, pane 2 at 170 and pane 0 at 192; the panes take 292 points and
    // the window 322.
    loadNine(0b10000101, 0b00000100);
    EXPECT_EQ(shownTags(), (std::vector<long> {0, 2, 7}));
    EXPECT_TRUE(view.orderedViews()[2]->isHidden());
    EXPECT_FALSE(view.orderedViews()[0]->isHidden());
    // The greatest tag on the bottom edge, each pane on the one below.
    EXPECT_DOUBLE_EQ(paneY(7), 0.0);
    EXPECT_DOUBLE_EQ(paneY(2), paneHeight(7));
    EXPECT_DOUBLE_EQ(paneY(0), paneHeight(7) + TaggedBox::titleHeight);
    const double panes = paneHeight(0) + TaggedBox::titleHeight + paneHeight(7);
    EXPECT_FLOAT_EQ(view.maxHeight(), static_cast<float>(panes));
    EXPECT_DOUBLE_EQ(window.current.height, 30.0 + panes);
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
    EXPECT_EQ(window.maxSize.height, 30.0 + panes);
    // The pop-up: item k + 1 for the pane loaded k-th, on where shown.
    ASSERT_EQ(view.controlMenu().size(), 10u);
    EXPECT_EQ(view.controlMenu()[1], (InspectorMenuItem {0, true}));
    EXPECT_EQ(view.controlMenu()[2], (InspectorMenuItem {1, false}));
    EXPECT_EQ(view.controlMenu()[8], (InspectorMenuItem {7, true}));
    // Counts the loaded panes, not just the three shown.
    EXPECT_EQ(view.activeButtons(), 9);

    int listed = 0;
    int hidden = 0;
    // The state read back gives the same two masks that were loaded, so it can be saved and
    // applied again.
    view.calcViews(listed, hidden);
    EXPECT_EQ(listed, 0b10000101);
    EXPECT_EQ(hidden, 0b00000100);
}

TEST_F(Column, ShowingAPaneBetweenOthersMovesThoseAboveUp)
{
    loadNine(0b10000101, 0b00000100);
    const double before0 = paneY(0);
    const double before2 = paneY(2);
    const double height = window.current.height;
    // Pane 3 is 130 tall and goes in directly above pane 7, at y 170. Pane 2 moves from 170 to
    // 300, pane 0 from 192 to 322, and the window grows from 322 to 452.
    view.showHideView(true, 3);
    EXPECT_EQ(shownTags(), (std::vector<long> {0, 2, 3, 7}));
    EXPECT_DOUBLE_EQ(paneY(3), paneHeight(7));
    EXPECT_DOUBLE_EQ(paneY(2), before2 + paneHeight(3));
    EXPECT_DOUBLE_EQ(paneY(0), before0 + paneHeight(3));
    EXPECT_DOUBLE_EQ(paneY(7), 0.0);
    EXPECT_DOUBLE_EQ(window.current.height, height + paneHeight(3));
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
    // Showing a pane resizes without animation, while removePane below animates.
    EXPECT_FALSE(window.animated.back());

    // Hiding it again puts everything back.
    view.showHideView(false, 3);
    EXPECT_EQ(shownTags(), (std::vector<long> {0, 2, 7}));
    EXPECT_DOUBLE_EQ(paneY(0), before0);
    EXPECT_DOUBLE_EQ(window.current.height, height);
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
}

TEST_F(Column, HidingTheOnlyPaneLeavesTheStrip)
{
    loadNine(0b1, 0);
    view.showHideView(false, 0);
    EXPECT_TRUE(view.visibleViews().empty());
    // With no pane left, the window is just the 30-point strip and the panes' total goes back to
    // zero.
    EXPECT_DOUBLE_EQ(window.current.height, 30.0);
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
    EXPECT_FLOAT_EQ(view.maxHeight(), 0.0f);
}

TEST_F(Column, HidingOrRemovingNeverGoesBelowTheStrip)
{
    loadNine(0b11, 0);
    // A window made shorter than its panes by hand.
    window.current.height = 60;
    // The change is taken from the window's present height: 60 less pane 1's 110 would be -50, so
    // the height is held at the 30-point strip even though pane 0 is still shown.
    view.removePane(1);
    EXPECT_DOUBLE_EQ(window.current.height, 30.0);
    EXPECT_TRUE(window.animated.back());
    // Its menu item is left as it was.
    EXPECT_TRUE(view.controlMenu()[2].on);
}

TEST_F(Column, ThePopUpTogglesItsPane)
{
    loadNine(0b1, 0);
    // Item 0 is the title, so item 3 belongs to the pane with tag 2.
    view.doClick(3);
    EXPECT_EQ(shownTags(), (std::vector<long> {0, 2}));
    EXPECT_TRUE(view.controlMenu()[3].on);
    view.doClick(3);
    EXPECT_EQ(shownTags(), (std::vector<long> {0}));
    EXPECT_FALSE(view.controlMenu()[3].on);
    // The title item and items past the panes do nothing.
    view.doClick(0);
    // Nine panes give ten items, numbered 0 to 9, so 15 is past the end.
    view.doClick(15);
    EXPECT_EQ(shownTags(), (std::vector<long> {0}));
}

TEST_F(Column, ConfiguringACollapsedWindowOpensItAndAppliesTheMaskInOneFrame)
{
    loadNine(0b101, 0);
    // collapse takes its direction from the button, so the button has to be set first.
    view.setCollapseButton(true);
    view.collapse();
    EXPECT_DOUBLE_EQ(window.current.height, 30.0);
    // Cleared so that the count below covers configureViews alone.
    window.frames.clear();
    view.configureViews(0b110, 9);
    EXPECT_FALSE(view.collapseButton());
    // Opening the window and changing its panes must reach it as one resize, with no frame in
    // between at the old panes' height.
    ASSERT_EQ(window.frames.size(), 1u);
    EXPECT_EQ(shownTags(), (std::vector<long> {1, 2}));
    // The mask 0b110 replaces panes 0 and 2 by 1 and 2: 30 + 110 + 120 = 260. Menu item 2 goes on
    // and item 1 goes off to match.
    EXPECT_DOUBLE_EQ(window.current.height, 30.0 + paneHeight(1) + paneHeight(2));
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
    EXPECT_TRUE(view.controlMenu()[2].on);
    EXPECT_FALSE(view.controlMenu()[1].on);
}

TEST_F(Column, CollapsingTheWindowKeepsTheTopEdge)
{
    loadNine(0b101, 0);
    const double open = window.current.height;
    // Sets the state and folds the window in one call, without animation. The button followed by
    // collapse, used further down, does animate.
    view.remoteCollapse(true);
    EXPECT_TRUE(view.collapseState());
    EXPECT_DOUBLE_EQ(window.current.height, 30.0);
    EXPECT_FALSE(window.animated.back());
    window.frames.clear();
    // Already collapsed: nothing.
    view.remoteCollapse(true);
    EXPECT_TRUE(window.frames.empty());
    view.setCollapseButton(false);
    view.collapse();
    // The earlier height of 30 + 100 + 120 = 250 comes back, so collapsing must not lose the
    // panes' total.
    EXPECT_DOUBLE_EQ(window.current.height, open);
    EXPECT_TRUE(window.animated.back());
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
}

TEST_F(Column, FoldAllThenOpenAllReopensByPosition)
{
    // Pane 2 is folded before the first click and stays folded.
    loadNine(0b10000101, 0b00000100);
    // Folding all first notes which shown panes were open, then cuts each to its title: the window
    // becomes 30 + 3 * 22 = 96.
    view.collapseAll(false);
    for (const TaggedBox* pane : view.visibleViews())
        EXPECT_TRUE(pane->isHidden());
    EXPECT_DOUBLE_EQ(window.current.height, 30.0 + 3 * TaggedBox::titleHeight);
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
    // The flags go by place among the shown panes, not by tag: places 0, 1 and 2 are panes 0, 2
    // and 7. Pane 2 was already folded, so flag 1 is false.
    EXPECT_EQ(InspectorView::wasOpened()[0], true);
    EXPECT_EQ(InspectorView::wasOpened()[1], false);
    EXPECT_EQ(InspectorView::wasOpened()[2], true);

    // Opened by hand meanwhile: opening all does not grow it twice.
    view.orderedViews()[7]->showHideTab(true);
    view.collapseAll(true);
    EXPECT_FALSE(view.orderedViews()[0]->isHidden());
    EXPECT_TRUE(view.orderedViews()[2]->isHidden());
    EXPECT_FALSE(view.orderedViews()[7]->isHidden());
    EXPECT_DOUBLE_EQ(view.orderedViews()[7]->frame().height, paneHeight(7));
    const double panes = paneHeight(0) + TaggedBox::titleHeight + paneHeight(7);
    // Only pane 0 still has to unfold here, since pane 7 is already at 170. The sum is 30 + 100 +
    // 22 + 170 = 322; counting pane 7 again would add another 148.
    EXPECT_DOUBLE_EQ(window.current.height, 30.0 + panes);
    EXPECT_FLOAT_EQ(view.maxHeight(), static_cast<float>(panes));
    EXPECT_DOUBLE_EQ(paneY(0), paneHeight(7) + TaggedBox::titleHeight);
}

TEST_F(Column, FoldingAllButOnePaneLeavesThatOneOpen)
{
    loadNine(0b111, 0);
    // Panes 0 and 2 shrink to 22 and pane 1 keeps its 110, so the window is 30 + 44 + 110 = 184.
    // Pane 1 starts at 22 and pane 0 at 132.
    view.collapseAllExcept(*view.orderedViews()[1]);
    EXPECT_TRUE(view.orderedViews()[0]->isHidden());
    EXPECT_FALSE(view.orderedViews()[1]->isHidden());
    EXPECT_TRUE(view.orderedViews()[2]->isHidden());
    EXPECT_DOUBLE_EQ(window.current.height, 30.0 + 2 * TaggedBox::titleHeight + paneHeight(1));
    EXPECT_DOUBLE_EQ(paneY(1), TaggedBox::titleHeight);
    EXPECT_DOUBLE_EQ(paneY(0), TaggedBox::titleHeight + paneHeight(1));
}

TEST_F(Column, APaneFoldedByItsToggleResizesTheWindowAtOnce)
{
    loadNine(0b11, 0);
    TabControlView tabs;
    view.orderedViews()[1]->setTabControl(&tabs);
    window.frames.clear();
    // Pane 1 goes from 110 to 22, so pane 0 drops to y 22 and the window shrinks from 240 to 152.
    // The pane itself makes this happen: no call is made on the view.
    view.orderedViews()[1]->showHideTab(false);
    ASSERT_EQ(window.frames.size(), 1u);
    EXPECT_DOUBLE_EQ(window.current.height, 30.0 + paneHeight(0) + TaggedBox::titleHeight);
    EXPECT_DOUBLE_EQ(paneY(0), TaggedBox::titleHeight);
    EXPECT_DOUBLE_EQ(window.top(), 830.0);
}

TEST_F(Column, GoingHomeSticksToTheRightEdge)
{
    loadNine(0b1, 0);
    const double height = window.current.height;
    // Place 0 puts the top 24 points under the screen's top, at 876, and the right edge 4 points
    // in, at 1436. Place 1 puts the top at half the screen height, 450.
    view.goHome(0);
    EXPECT_DOUBLE_EQ(window.current.x + window.current.width, 1440.0 - 4.0);
    EXPECT_DOUBLE_EQ(window.top(), 900.0 - 24.0);
    EXPECT_DOUBLE_EQ(window.current.height, height);
    EXPECT_TRUE(window.animated.back());
    view.goHome(1);
    EXPECT_DOUBLE_EQ(window.top(), 450.0);
}

TEST_F(Column, ATwentyFirstPaneIsRefusedByEveryLoad)
{
    for (int tag = 0; tag < InspectorView::maxPanes; ++tag)
        EXPECT_TRUE(view.loadControlViewMenuItemVisible(makePane(tag), tag, false));
    EXPECT_FALSE(view.loadControlViewMenuItemVisibleCollapse(makePane(20), 20, true, false));
    EXPECT_FALSE(view.loadControlViewMenuItemVisible(makePane(20), 20, true));
    EXPECT_FALSE(view.loadControlViewWithImageAndImageAndRolling(makePane(20), "a", "b", "c"));
    EXPECT_FALSE(view.loadControlView(makePane(20)));
    // A refused pane leaves no trace: the count, the shown panes and the menu, which holds the
    // title and 20 items, stay as they were.
    EXPECT_EQ(view.activeButtons(), InspectorView::maxPanes);
    EXPECT_TRUE(view.visibleViews().empty());
    EXPECT_EQ(view.controlMenu().size(), static_cast<std::size_t>(InspectorView::maxPanes + 1));

    // Every pane shown, then all folded and opened: the open flags hold them all.
    view.configureViews((1 << 20) - 1, 20);
    // The mask has bits 0 to 19 set, one for each of the 20 panes.
    EXPECT_EQ(view.visibleViews().size(), 20u);
    view.collapseAll(false);
    view.collapseAll(true);
    for (const TaggedBox* pane : view.visibleViews())
        EXPECT_FALSE(pane->isHidden());
}

TEST_F(Column, UnknownTagsAreIgnored)
{
    loadNine(0b1, 0);
    const Rect frame = window.current;
    const float height = view.maxHeight();
    view.showHideView(true, 9);
    view.showHideView(true, -1);
    // The version without an update returns a height, which is 0 when nothing changes.
    EXPECT_FLOAT_EQ(view.showHideViewNoUpdate(true, 40), 0.0f);
    view.loadView(1, 25, true);
    // Pane 5 is loaded but not shown, so removing it must not shrink the window.
    view.removePane(5);
    // Hiding a pane not shown changes nothing.
    view.showHideView(false, 4);
    EXPECT_FLOAT_EQ(view.showHideViewNoUpdate(false, 4), 0.0f);
    EXPECT_EQ(shownTags(), (std::vector<long> {0}));
    EXPECT_EQ(window.current, frame);
    EXPECT_FLOAT_EQ(view.maxHeight(), height);
    // The search covers the shown panes only: pane 4 is loaded, yet it is not found.
    EXPECT_EQ(view.findViewWithTag(4), nullptr);
    // Showing a shown pane again does not count it twice.
    view.showHideView(true, 0);
    EXPECT_FLOAT_EQ(view.maxHeight(), height);
    EXPECT_EQ(view.visibleViews().size(), 1u);
}

TEST_F(Column, PanesLoadedWithImagesAreTaggedByPosition)
{
    TaggedBox* first = makePane(0);
    TaggedBox* second = makePane(1);
    EXPECT_TRUE(view.loadControlViewWithImageAndImageAndRollingAndTip(first, "a", "b", "c", "tip"));
    EXPECT_TRUE(view.loadControlViewWithImageAndImageAndRolling(second, "a", "b", "c"));
    // These loads take no tag, so the pane gets its load position. They also add no menu item and
    // leave the pane hidden, which is why the menu still holds just its title.
    EXPECT_EQ(second->tag(), 1);
    EXPECT_EQ(second->inspectorView(), &view);
    EXPECT_EQ(view.controlMenu().size(), 1u);
    EXPECT_TRUE(view.visibleViews().empty());
}

TEST_F(Column, ShowingAPaneStartsItAtItsFirstTab)
{
    loadNine(0, 0);
    TabControlView tabs;
    tabs.setTabs({"One", "Two"});
    // Moves off the first tab beforehand, or the check for tab 0 would pass without any reset.
    tabs.changeTabView(1, false);
    view.orderedViews()[3]->setTabControl(&tabs);
    view.showHideView(true, 3);
    EXPECT_EQ(tabs.selectedTab(), 0);
}

}  // namespace inspector_view_test
}  // namespace
}  // namespace tessarel
