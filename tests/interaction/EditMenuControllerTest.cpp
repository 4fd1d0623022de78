#include "interaction/menus/EditMenuController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "interaction/menus/EditControllerDelegate.h"
#include "interaction/menus/EditMenu2Controller.h"
#include "interaction/menus/EditMenus.h"

namespace tessarel {
namespace {
namespace edit_menu_controller_test {

struct Recorder final : EditControllerDelegate {
    std::vector<int32_t> tags;
    void doEditOperation(int32_t tag) override { tags.push_back(tag); }
};

}  // namespace edit_menu_controller_test

using namespace edit_menu_controller_test;

// A pressed button reaches the delegate with its tag; a panel whose delegate
// let go of it does nothing.
TEST(EditMenuController, ButtonsGoToTheDelegateWhileItIsThere)
{
    EditMenuController panel;
    panel.doAction(0);
    Recorder score;
    panel.setDelegate(&score);
    panel.doAction(5);
    panel.doAction(23);
    EXPECT_EQ(score.tags, (std::vector<int32_t> {5, 23}));
    panel.setDelegate(nullptr);
    panel.doAction(2);
    EXPECT_EQ(score.tags.size(), 2u);
}

// The panel keeps the rectangle it was placed by and places itself against
// it again after a zoom, with its own size; its arrow tells the side.
TEST(EditMenuController, PlacesItselfAndAgainAfterAZoom)
{
    EditMenuController panel;
    panel.setViewSize({80.0, 40.0});
    const Rect selection {250.0, 500.0, 20.0, 60.0};
    const EditMenuController::Placement& above = panel.adjustFrameIn(selection, {100.0, 200.0, 400.0, 500.0});
    EXPECT_EQ(above, (EditMenuController::Placement {{220.0, 590.0, 80.0, 40.0}, 1}));
    EXPECT_EQ(panel.lastRect(), selection);
    EXPECT_EQ(panel.arrowDirection(), 1);
    // Zoomed in: less of the page above the selection is in view.
    panel.scaleLocation({100.0, 200.0, 400.0, 380.0});
    EXPECT_EQ(panel.lastRect(), selection);
    EXPECT_EQ(panel.arrowDirection(), -1);
    EXPECT_DOUBLE_EQ(panel.placement().frame.y, selection.minY() - 130.0);

    // Without a view of its own the panel is a point.
    EditMenuController bare;
    const Rect point = bare.adjustFrameIn(selection, {100.0, 200.0, 400.0, 500.0}).frame;
    EXPECT_EQ(point.width, 0.0);
    EXPECT_EQ(point.height, 0.0);

    bare.setArrowDirection(-1);
    bare.setLastRect({1.0, 2.0, 3.0, 4.0});
    bare.setLinkButton(true);
    EXPECT_EQ(bare.arrowDirection(), -1);
    EXPECT_EQ(bare.lastRect(), (Rect {1.0, 2.0, 3.0, 4.0}));
    EXPECT_TRUE(bare.linkButton());
}

// The two panels differ in their buttons only: the first has the link
// toggle and the arrows, the range panel the commands that span time.
TEST(EditMenuController, TheTwoPanelsDifferInTheirButtons)
{
    const EditMenuController first;
    const EditMenu2Controller range;
    const auto has = [](const EditMenuController& panel, int32_t tag) {
        for (const auto& entry : panel.entries())
            if (entry.tag == tag)
                return true;
        return false;
    };
    EXPECT_TRUE(has(first, EditMenus::linkTag));
    EXPECT_TRUE(has(first, 26));
    EXPECT_FALSE(has(first, 11));
    EXPECT_FALSE(has(range, EditMenus::linkTag));
    EXPECT_TRUE(has(range, 11));
    EXPECT_TRUE(has(range, 19));
}

// The score makes its panels at their first show, never while pop-ups are
// off, and is their delegate: a button pressed on a panel runs through it.
TEST(EditMenuController, TheScoreMakesItsPanelsOnFirstUse)
{
    EditMenus menus;
    std::vector<int32_t> ran;
    menus.setOperations({[](int32_t) { return true; }, [&ran](int32_t tag) { ran.push_back(tag); }});
    menus.setShouldShowPopups(false);
    menus.showEditMenuAt({0, 0, 2, 2}, 0);
    menus.showEditMenu2At({0, 0, 2, 2}, 0);
    EXPECT_EQ(menus.editMenu(), nullptr) << "no panel made while pop-ups are off";
    EXPECT_EQ(menus.editMenu2(), nullptr);

    menus.setShouldShowPopups(true);
    menus.showEditMenuAt({0, 0, 2, 2}, 0);
    ASSERT_NE(menus.editMenu(), nullptr);
    EXPECT_EQ(menus.editMenu()->delegate(), &menus);
    EditMenuController* made = menus.editMenu();
    menus.showEditMenuAt({40, 0, 2, 2}, 0);
    EXPECT_EQ(menus.editMenu(), made) << "shown again, the same panel moves";
    EXPECT_EQ(menus.editMenu2(), nullptr) << "the range panel waits for a range";

    menus.editMenu()->doAction(EditMenus::linkTag);
    EXPECT_TRUE(menus.editLinkOn());
    EXPECT_TRUE(menus.editMenu()->linkButton());
    menus.editMenu()->doAction(9);
    EXPECT_EQ(ran, (std::vector<int32_t> {9}));
    EXPECT_FALSE(menus.editMenuVisible());
    EXPECT_FALSE(menus.editMenu()->linkButton()) << "hidden, the link button goes off";

    menus.showEditMenu2At({0, 0, 2, 2}, 0);
    ASSERT_NE(menus.editMenu2(), nullptr);
    menus.editMenu2()->doAction(17);
    EXPECT_EQ(ran, (std::vector<int32_t> {9, 17}));
    EXPECT_FALSE(menus.editMenu2Visible());
}

// A panel handed in becomes the score's; the one replaced lets go of it.
TEST(EditMenuController, AReplacedPanelLetsGoOfTheScore)
{
    EditMenus menus;
    auto own = std::make_unique<EditMenuController>();
    EditMenuController* first = own.get();
    menus.setEditMenu(std::move(own));
    EXPECT_EQ(first->delegate(), &menus);
    auto range = std::make_unique<EditMenu2Controller>();
    menus.setEditMenu2(std::move(range));
    EXPECT_EQ(menus.editMenu2()->delegate(), &menus);
    menus.enableEditMenuLink();
    EXPECT_TRUE(menus.linkButton()) << "the button follows once the panel exists";
    EXPECT_FALSE(menus.editLinkOn());
}

}  // namespace
}  // namespace tessarel
