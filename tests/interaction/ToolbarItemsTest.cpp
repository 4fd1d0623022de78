/*
 * Exercises the window toolbar's actions, number fields and tool palette on a generated score. An
 * action name goes to perform, which runs it on the page display or the navigation, hands it to
 * the application's forwarding callbacks, or refuses it. Page and cursor are then read back from
 * those two objects, as they have to stay in step with the toolbar's fields. The cursor's items
 * need a navigation to be set first, while page items work without one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/cursor/Navigation.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/window/WindowToolbar.h"
#include "document/entry/EntryContext.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// Three pages of two systems of four measures: page p holds measures 8p to 8p + 7.
struct ToolbarBench {
    // The score is declared first because the display, the navigation and the toolbar are built
    // from it in turn.
    DocumentScore built {DocumentShape {3, 2, 2, 4, 4, 4}};
    PageDisplay display {built.score};
    Navigation navigation {built.score};
    WindowToolbar bar {built.score, display};

    ToolbarBench()
    {
        display.jumpPage(0);
        // The toolbar's constructor does not take the navigation, so it is attached here; without
        // it the beat items are not offered.
        bar.setNavigation(&navigation);
    }
};

// The page and measure items and fields: where each leaves the current page
// and the cursor's measure.
TEST(ToolbarItems, PageAndMeasureItemsMoveThePageAndTheCursor)
{
    // The lambdas capture nothing, so they convert to plain function pointers and each row can be
    // run on a toolbar of its own.
    struct Case {
        const char* what;
        void (*run)(WindowToolbar&);
        int32_t page;
        int32_t measure;
    };
    // A tag of -1 means forward and 1 means back. Fields count from 1 and the model from 0, so
    // measure 10 is index 9, on page 9 / 8 = 1. Out of range the two fields differ: a page is
    // ignored, while a measure is held to the score, so 500 becomes the last index, 23.
    const Case cases[] = {
        {"Next Page (tag -1) turns forward to the page's first measure",
            [](WindowToolbar& b) { b.perform("nextPage:", -1); }, 1, 8},
        {"Previous Page on the first page stays", [](WindowToolbar& b) { b.perform("nextPage:", 1); }, 0, 0},
        {"page field 3 is the third page", [](WindowToolbar& b) { b.setThePage(3); }, 2, 16},
        {"page field 0 changes nothing", [](WindowToolbar& b) { b.setThePage(0); }, 0, 0},
        {"page field past the score changes nothing", [](WindowToolbar& b) { b.jumpToPage(9); }, 0, 0},
        {"measure field 10 is measure 9 on the second page", [](WindowToolbar& b) { b.setTheMeasure(10); }, 1, 9},
        {"measure field 0 is the first measure", [](WindowToolbar& b) { b.setTheMeasure(0); }, 0, 0},
        {"a measure past the score is the last", [](WindowToolbar& b) { b.setTheMeasure(500); }, 2, 23},
        {"Next Measure (tag -1) steps on", [](WindowToolbar& b) { b.perform("nextMeasure:", -1); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each row keeps one row's page and cursor from carrying over into the
        // next.
        ToolbarBench b;
        c.run(b.bar);
        EXPECT_EQ(b.display.cPage(), c.page);
        EXPECT_EQ(b.navigation.cMeasure(), c.measure);
        // The fields are checked along with the model, as they must follow moves made by the items
        // too, not just numbers typed into them.
        EXPECT_EQ(b.bar.pageField(), c.page + 1);
        EXPECT_EQ(b.bar.measureField(), c.measure + 1);
    }
}

TEST(ToolbarItems, TheMeasureFieldPutsTheCursorOnTheFirstBeat)
{
    ToolbarBench b;
    // Moves off beat 0 first; otherwise the return to the first beat could not be told from a
    // cursor that never moved.
    b.bar.perform("nextBeat:", -1);
    EXPECT_GT(b.navigation.beatCounter(), 0.0f);
    b.bar.setTheMeasure(5);
    EXPECT_EQ(b.navigation.cMeasure(), 4);
    EXPECT_EQ(b.navigation.beatCounter(), 0.0f);
}

// Entries run here, are handed to the application, or are not offered.
TEST(ToolbarItems, ActionsRunHereOrAreForwardedOrAreNotOffered)
{
    ToolbarBench b;
    EXPECT_TRUE(b.bar.canPerform("nextPage:"));
    EXPECT_TRUE(b.bar.canPerform("stepBack:"));
    EXPECT_FALSE(b.bar.canPerform("toolbarPlay:")) << "nothing plays without the application";
    EXPECT_FALSE(b.bar.perform("toolbarPlay:", -1));

    std::vector<std::string> forwarded;
    // The first callback says which actions the application takes, the second carries them out. An
    // action the first one declines never reaches the second, so slurNotes: fails and leaves no
    // trace in the list.
    b.bar.setForwarding({[](std::string_view action) { return action == "tieNotes:"; },
        [&forwarded](std::string_view action, int32_t) { forwarded.emplace_back(action); }});
    EXPECT_TRUE(b.bar.perform("tieNotes:", 0));
    EXPECT_FALSE(b.bar.perform("slurNotes:", 0));
    EXPECT_EQ(forwarded, std::vector<std::string> {"tieNotes:"});

    // This toolbar gets no navigation, which is the one difference from the bench's.
    WindowToolbar lost {b.built.score, b.display};
    EXPECT_FALSE(lost.canPerform("nextBeat:")) << "the cursor's items need the cursor's navigation";
    EXPECT_TRUE(lost.canPerform("nextPage:"));
    EXPECT_TRUE(WindowToolbar::validateToolbarItem("Page Setup Item Identifier"));
}

// A tool change and a page turn put the pop-up menus away; the multi-page item
// switches the display.
TEST(ToolbarItems, ToolChangesAndPageTurnsHideThePopUpMenus)
{
    ToolbarBench b;
    // A reference to the display's own menus, so what the toolbar hides is visible here. Two
    // different menus are used, one for the tool change and one for the page turn.
    EditMenus& menus = b.display.selectionDisplay().editMenus();
    menus.showEditMenuAt({10, 10, 2, 2}, 0);
    b.bar.setWhatFlag(2);
    EXPECT_FALSE(menus.editMenuVisible());
    menus.showEditMenu2At({10, 10, 20, 24}, 0);
    b.bar.perform("nextPage:", -1);
    EXPECT_FALSE(menus.editMenu2Visible());
    b.bar.toggleMultiPage(true);
    EXPECT_TRUE(b.display.multiPageDisplay());
    b.bar.toggleMultiPage(false);
    EXPECT_FALSE(b.display.multiPageDisplay());
}

// The palette follows the tool-order setting; a mode without an image keeps
// the image its cell had.
TEST(ToolbarItems, ThePaletteFollowsTheToolOrder)
{
    ToolbarBench b;
    b.bar.reorderPalette(1);
    EXPECT_EQ(b.bar.modeList(), WindowToolbar::paletteOrder(1));
    EXPECT_EQ(b.bar.allTools()[9].tag, 9);
    EXPECT_EQ(b.bar.allTools()[9].image, "max.tiff");
    // Mode 20 has no image. The cell takes the new tag all the same and goes on showing the
    // picture of mode 9.
    b.bar.setToolImageAtWith(9, 20);
    EXPECT_EQ(b.bar.allTools()[9].tag, 20);
    EXPECT_EQ(b.bar.allTools()[9].image, "max.tiff");
    b.bar.setToolImageAtWith(WindowToolbar::paletteColumns, 3);
    // An order number that does not exist falls back to order 0 and does not keep the order 1
    // chosen before.
    b.bar.reorderPalette(5);
    EXPECT_EQ(b.bar.modeList(), WindowToolbar::paletteOrder(0));
    // The chosen tool is stored in the score, and both setters write it there, so other users of
    // the score see the change.
    b.bar.setWhat(3);
    EXPECT_EQ(b.built.score.whatFlag(), 3);
    b.bar.changeWhatFlag(0);
    EXPECT_EQ(b.built.score.whatFlag(), 0);
}

}  // namespace
}  // namespace tessarel
