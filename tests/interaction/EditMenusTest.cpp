#include "interaction/menus/EditMenus.h"

#include <gtest/gtest.h>

#include <vector>

#include "interaction/display/PageDisplay.h"
#include "interaction/tools/ControlPointDrag.h"
#include "settings/Preferences.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

struct MenuBench {
    EditMenus menus;
    std::vector<int32_t> ran;
    MenuBench()
    {
        menus.setOperations({[](int32_t tag) { return tag != 3; }, [this](int32_t tag) { ran.push_back(tag); }});
    }
};

// What each button does to the menus after its operation.
TEST(EditMenus, ButtonsCloseStayOrComeBack)
{
    struct Case {
        const char* what;
        int32_t tag;
        bool runs;
        bool shownAfter;
    };
    const Case cases[] = {
        {"delete runs and closes", 0, true, false},
        {"paste that does not apply still closes", 3, false, false},
        {"a range command closes", 17, true, false},
        {"an arrow steps and the menu comes back", 26, true, true},
        {"below the first tag: nothing, closed", -1, false, false},
        {"past the last tag: nothing, shown", 28, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuBench b;
        b.menus.showEditMenuAt({10, 20, 30, 40}, 2);
        b.menus.doEditOperation(c.tag);
        EXPECT_EQ(b.ran, c.runs ? std::vector<int32_t> {c.tag} : std::vector<int32_t> {});
        EXPECT_EQ(b.menus.editMenuVisible(), c.shownAfter);
        if (c.shownAfter) {
            EXPECT_EQ(b.menus.lastEditMenuLocation(), (Rect {10, 20, 30, 40}));
            EXPECT_EQ(b.menus.lastEditMenuPage(), 2);
        }
    }
}

// The link toggle makes plain clicks add to the selection until the menus
// are hidden; a reset keeps it.
TEST(EditMenus, TheLinkToggleOutlivesAResetButNotAHide)
{
    MenuBench b;
    EXPECT_FALSE(b.menus.isShiftKeyDown(0));
    EXPECT_TRUE(b.menus.isShiftKeyDown(MouseModifiers::shift));
    b.menus.showEditMenuAt({0, 0, 2, 2}, 0);
    b.menus.doEditOperation(EditMenus::linkTag);
    EXPECT_TRUE(b.menus.editMenuVisible()) << "the toggle leaves the menu up";
    EXPECT_TRUE(b.menus.isShiftKeyDown(0));
    EXPECT_TRUE(b.ran.empty());
    b.menus.resetEditMenu();
    EXPECT_FALSE(b.menus.editMenuVisible());
    EXPECT_TRUE(b.menus.editLinkOn());
    b.menus.showEditMenuAt({0, 0, 2, 2}, 0);
    b.menus.hideEditMenu();
    EXPECT_FALSE(b.menus.editLinkOn());
    EXPECT_FALSE(b.menus.isShiftKeyDown(0));
}

// Showing again moves the menu; with pop-ups turned off nothing shows.
TEST(EditMenus, ShowingMovesTheMenuAndPopupsCanBeTurnedOff)
{
    MenuBench b;
    b.menus.showEditMenuAt({0, 0, 2, 2}, 0);
    b.menus.showEditMenuAt({50, 60, 2, 2}, 1);
    EXPECT_TRUE(b.menus.editMenuVisible());
    EXPECT_FALSE(b.menus.editMenu2Visible());
    EXPECT_EQ(b.menus.lastEditMenuLocation(), (Rect {50, 60, 2, 2}));
    b.menus.showEditMenu2At({5, 5, 20, 24}, 1);
    EXPECT_TRUE(b.menus.editMenu2Visible());
    b.menus.hideEditMenu();
    EXPECT_FALSE(b.menus.editMenuVisible() || b.menus.editMenu2Visible());

    EditMenus quiet;
    quiet.setShouldShowPopups(false);
    quiet.showEditMenuAt({0, 0, 2, 2}, 0);
    quiet.showEditMenu2At({0, 0, 2, 2}, 0);
    EXPECT_FALSE(quiet.editMenuVisible() || quiet.editMenu2Visible());
    EXPECT_EQ(quiet.showCount(), 0);
}

// Every button carries a tag of the table, the first menu has the link toggle.
TEST(EditMenus, EveryButtonHasItsTag)
{
    bool link = false;
    for (const auto& entry : EditMenus::editMenuEntries()) {
        EXPECT_GE(entry.tag, 0);
        EXPECT_LE(entry.tag, EditMenus::lastTag);
        link = link || entry.tag == EditMenus::linkTag;
    }
    EXPECT_TRUE(link);
    for (const auto& entry : EditMenus::editMenu2Entries()) {
        EXPECT_GE(entry.tag, 0);
        EXPECT_LE(entry.tag, EditMenus::lastTag);
        EXPECT_NE(entry.tag, EditMenus::linkTag);
    }
}

// The panel stands above the selection with 130 points of view above it,
// else below; it is held 5 points inside the view's left and right edges.
TEST(EditMenus, ThePanelStandsBesideTheSelection)
{
    const Rect visible {100.0, 200.0, 400.0, 500.0};
    const Size panel {80.0, 40.0};
    struct Case {
        const char* what;
        Rect selection;
        EditMenus::Placement expected;
    };
    const Case cases[] = {
        {"140 below the top: above, 30 clear", {250.0, 500.0, 20.0, 60.0}, {{220.0, 590.0, 80.0, 40.0}, 1}},
        {"120 below the top: below, 130 under", {250.0, 520.0, 20.0, 60.0}, {{220.0, 390.0, 80.0, 40.0}, -1}},
        {"at the left edge: 5 inside", {90.0, 300.0, 20.0, 10.0}, {{105.0, 340.0, 80.0, 40.0}, 1}},
        {"at the right edge: 5 inside", {480.0, 300.0, 20.0, 10.0}, {{415.0, 340.0, 80.0, 40.0}, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EditMenus::adjustFrameIn(c.selection, visible, panel), c.expected);
    }
    const EditMenus::Placement wide = EditMenus::adjustFrameIn({300.0, 300.0, 10.0, 10.0}, visible, {600.0, 40.0});
    EXPECT_DOUBLE_EQ(wide.frame.maxX(), visible.maxX() - 5.0) << "wider than the view: flush with its right edge";
}

// After a zoom the shown menu places itself again against the same selection;
// a hidden one stays where it was.
TEST(EditMenus, AZoomPlacesTheShownMenuAgain)
{
    MenuBench b;
    const Rect selection {250.0, 500.0, 20.0, 60.0};
    b.menus.showEditMenuAt(selection, 0);
    b.menus.placeMenu(selection, {100.0, 200.0, 400.0, 500.0}, {80.0, 40.0});
    b.menus.scaleEditMenu({100.0, 200.0, 400.0, 380.0}, {80.0, 40.0});
    EXPECT_EQ(b.menus.lastRect(), selection);
    EXPECT_EQ(b.menus.placement().arrowDirection, -1) << "less room above in the smaller view";
    b.menus.hideEditMenu();
    const EditMenus::Placement kept = b.menus.placement();
    b.menus.scaleEditMenu({0.0, 0.0, 1000.0, 1000.0}, {80.0, 40.0});
    EXPECT_EQ(b.menus.placement(), kept);
}

// The link button shows the toggle; setting the button alone leaves the
// toggle, and hiding the menus turns both off.
TEST(EditMenus, TheLinkButtonFollowsTheToggle)
{
    MenuBench b;
    b.menus.enableEditMenuLink();
    EXPECT_FALSE(b.menus.linkButton()) << "no menu shown, no button";
    b.menus.showEditMenuAt({0, 0, 2, 2}, 0);
    b.menus.doEditOperation(EditMenus::linkTag);
    EXPECT_TRUE(b.menus.linkButton());
    b.menus.disableEditMenuLink();
    EXPECT_FALSE(b.menus.linkButton());
    EXPECT_TRUE(b.menus.editLinkOn());
    b.menus.enableEditMenuLink();
    b.menus.hideEditMenu();
    EXPECT_FALSE(b.menus.linkButton());
    EXPECT_FALSE(b.menus.editLinkOn());
}

// Whether a selection pops up a menu is the user's choice in the
// preferences, read at each selection.
TEST(EditMenus, ThePreferencesTurnPopupsOff)
{
    test::DocumentScore built;
    PageDisplay display {built.score};
    auto note = built.place(67, 1, 1.0f);
    built.score.appendToEditList(note);
    EditMenus& menus = display.selectionDisplay().editMenus();
    built.controller.getPreferences().setDisplayedValueForKey("ShowPopups", false);
    display.selectionDisplay().showEditMenuAfter(2, {note->x1(), note->y1()}, 0);
    EXPECT_FALSE(menus.editMenuVisible());
    EXPECT_EQ(menus.showCount(), 0);
    built.controller.getPreferences().setDisplayedValueForKey("ShowPopups", true);
    display.selectionDisplay().showEditMenuAfter(2, {note->x1(), note->y1()}, 0);
    EXPECT_TRUE(menus.editMenuVisible());
}

}  // namespace
}  // namespace tessarel
