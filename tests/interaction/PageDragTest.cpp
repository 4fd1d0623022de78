// Dragging on the pages: a double click on a pedal line, smart slurs left out
// of a dragged selection, and the pages a dragged object redraws in
// multi-page display.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "interaction/display/PageDisplay.h"
#include "interaction/tools/PageTools.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/tools/ControlPointDrag.h"
#include "editing/commands/Editor.h"
#include "editing/entry/GraphicsEditor.h"
#include "interaction/tools/SelectionDrag.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMNote.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/System.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

// Four pages of one system of three measures: page p holds measures 3p to 3p + 2.
struct DragPages {
    test::SplitScore s {{{600.0f}, {600.0f}, {600.0f}, {600.0f}}};
    PageDisplay display {s.score};

    std::set<int32_t> redrawnPages()
    {
        std::set<int32_t> pages;
        for (const auto& request : display.pendingInvalidations())
            pages.insert(request.page);
        return pages;
    }
};

// What a dragged object redraws in multi-page display: the page of its
// measure and the page the drag runs on; a split graphic every page it
// crosses, whichever way it runs.
TEST(PageDrag, ADraggedObjectRedrawsThePagesItStandsOn)
{
    struct Case {
        const char* what;
        int32_t m1, m2;
        bool split;
        int32_t dragPage;
        std::set<int32_t> pages;
    };
    const Case cases[] = {
        {"an object dragged on its own page", 1, 1, false, 0, {0}},
        {"an object of page 2 dragged from page 1's view", 4, 4, false, 0, {0, 1}},
        {"a split line onto the next page", 1, 4, true, 0, {0, 1}},
        {"a split line three pages on redraws all four", 1, 10, true, 0, {0, 1, 2, 3}},
        {"a split line whose second point comes first", 10, 4, true, 3, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DragPages d;
        d.display.makeMultiPageDisplay();
        auto line = d.s.place<LMGraphics>(LMGraphics::horizontalLineCode, c.m1, 1.0f, 2, c.m2, 1.0f, 2);
        line->setIsSplit(c.split ? LMGraphics::SplitLine : 0);
        (void)d.display.takeViewInvalidations();
        ControlPointDrag::redrawMultiplePages(d.display, *line, line->getExtendedEraseRect(), c.dragPage);
        EXPECT_EQ(d.redrawnPages(), c.pages);
    }
}

// A double click on a pedal line adds a pedal-change point and runs no tool;
// elsewhere it is a click of the tool.
TEST(PageDrag, ADoubleClickOnAPedalLineAddsAChangePoint)
{
    DragPages d;
    for (System* system : d.s.systems)
        system->createButtons();
    const float lyricY = d.s.systemOf(1).lyricButtonOn(&d.s.staffOf(1))->yPos();
    d.s.score.setWhatFlag(Editor::rangeToolMode);
    auto pedal = GraphicsEditor::editBuildNewPedal(2, {0, 2, 0, d.s.xAt(0, 1.0f), d.s.xAt(2, 1.0f)}, d.s.score);
    ASSERT_NE(pedal, nullptr);
    PageTools tools {d.s.score, d.display, 0};
    d.s.score.setWhatFlag(PageTools::Select);

    tools.mouseDown({{d.s.xAt(1, 2.0f), lyricY}, 0, 2});
    EXPECT_FALSE(tools.tracking()) << "no tool runs";
    ASSERT_EQ(pedal->pointList().size(), 1u);
    EXPECT_EQ(pedal->measureNumExtra(3), 1);
    EXPECT_TRUE(d.s.score.editList().empty());

    // Past the line's end the double click is the select tool's press.
    tools.mouseDown({{d.s.xAt(2, 3.0f), lyricY}, 0, 2});
    EXPECT_TRUE(tools.tracking());
    tools.mouseUp({{d.s.xAt(2, 3.0f), lyricY}, 0, 1});
    EXPECT_EQ(pedal->pointList().size(), 1u);
}

// Smart slurs among several selected objects stay where their notes put them:
// the drag leaves them out of the selection, and a slur dragged alone moves.
TEST(PageDrag, SmartSlursLeaveADraggedSelectionOfSeveral)
{
    DragPages d;
    auto line = d.s.place<LMGraphics>(LMGraphics::horizontalLineCode, 1, 1.0f, 2, 1, 2.0f, 2);
    auto slur = std::make_shared<LMImage>();
    slur->setRoutineCode(160);
    SelectionDisplay& shown = d.display.selectionDisplay();
    for (const bool alone : {false, true}) {
        SCOPED_TRACE(alone ? "the slur alone" : "a slur and a line");
        d.s.score.clearEditListAndUpdate();
        if (!alone)
            d.s.score.appendToEditList(line);
        d.s.score.appendToEditList(slur);
        slur->setIsSelected(true);
        shown.beginEditRect({0.0, 0.0}, 0);
        shown.drawEditRect({600.0, 800.0});
        shown.endEditRect();
        SelectionDrag drag {d.s.score, shown, 0};
        ASSERT_TRUE(drag.press({300.0, 400.0}, 0));
        const auto& list = d.s.score.editList();
        EXPECT_EQ(std::find(list.begin(), list.end(), slur) != list.end(), alone);
        EXPECT_EQ(slur->isSelected(), alone);
        drag.release();
    }
}

}  // namespace
}  // namespace tessarel
