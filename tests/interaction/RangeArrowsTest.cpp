/*
 * Checks where the arrows marking a selected range stand, how the range tool sets them and how
 * they are drawn. Each test builds a bench holding a score and its page display, then sets the
 * range marks and edit mode directly or through mouse events. The marks say where the range runs,
 * while the edit mode decides whether a start arrow, both ends or nothing is shown, so the two
 * have to agree. Most checks read the arrows computed for one page, counted from 0, and the last
 * test records the drawing itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "interaction/display/PageDisplay.h"
#include "interaction/tools/PageTools.h"
#include "interaction/display/SelectionDisplay.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;
using Arrow = SelectionDisplay::ScoreArrow;
using Kind = SelectionDisplay::ScoreArrow::Kind;

// Four pages of two systems of three staves, four measures a system: page p
// holds measures 8p to 8p + 7.
struct ArrowBench {
    // Declared before the display, which is constructed from this score.
    DocumentScore built {DocumentShape {4, 2, 3, 4, 4, 4}};
    PageDisplay display {built.score};

    ArrowBench() { display.jumpPage(0); }
    SelectionDisplay& shown() { return display.selectionDisplay(); }
    void range(int32_t startM, int32_t startStaff, float startX, int32_t endM, int32_t endStaff, float endX)
    {
        // Filled in field order: start measure, staff and x, then the same for the end. The mode
        // set next is what makes the end half count.
        shown().rangeMarks() = {startM, startStaff, startX, endM, endStaff, endX};
        built.score.setEditMode(SelectionDisplay::RangeComplete);
    }
    // These four helpers give the outer limits of an arrow: 20 units above a staff's top, 20 below
    // its y1, and 20 outside the left or right end of the system's first staff. Since y grows
    // upwards, the upper margin is added and the lower one subtracted.
    float top(int32_t measure, int32_t staff) { return built.staffOf(measure, staff).top() + 20.0f; }
    float bottom(int32_t measure, int32_t staff) { return built.staffOf(measure, staff).y1() - 20.0f; }
    float left(int32_t measure) { return built.systemOf(measure).staffAt(0)->x1() - 20.0f; }
    float right(int32_t measure) { return built.systemOf(measure).staffAt(0)->x2() + 20.0f; }
};

// Where the arrows of a range stand on each page, in single-page and
// multi-page display.
TEST(RangeArrows, ArrowsStandAtTheMarksOrWhereTheRangeRunsOn)
{
    struct Case {
        const char* what;
        bool multiPage;
        int32_t page;
        int32_t startM, startStaff, endM, endStaff;
        // Built from the bench once the marks are set.
        std::vector<Arrow> (*expected)(ArrowBench&);
    };
    // With eight measures a page, a range from 9 to 27 starts on page index 1 (8 to 15), crosses
    // index 2 (16 to 23) and ends on index 3 (24 to 31). Where the range runs over a page's edge,
    // single-page display puts an ordinary Start or End arrow there, while multi-page display puts
    // a Continue arrow.
    const Case cases[] = {
        {"one system: both arrows span the upper to the lower staff", false, 0, 1, 0, 2, 2,
            [](ArrowBench& b) {
                return std::vector<Arrow> {{Kind::Start, 100.0f, b.top(1, 0), b.bottom(1, 2)},
                    {Kind::End, 300.0f, b.top(1, 0), b.bottom(1, 2)}};
            }},
        {"two systems: each arrow spans its own system's staves", false, 0, 1, 0, 5, 1,
            [](ArrowBench& b) {
                return std::vector<Arrow> {{Kind::Start, 100.0f, b.top(1, 0), b.bottom(1, 1)},
                    {Kind::End, 300.0f, b.top(5, 0), b.bottom(5, 1)}};
            }},
        {"single page, range from an earlier page: start at the first system's edge", false, 1, 2, 0, 10, 2,
            [](ArrowBench& b) {
                return std::vector<Arrow> {{Kind::Start, b.left(8), b.top(8, 0), b.bottom(8, 2)},
                    {Kind::End, 300.0f, b.top(10, 0), b.bottom(10, 2)}};
            }},
        {"single page, range on to a later page: end past the last system", false, 0, 2, 0, 12, 2,
            [](ArrowBench& b) {
                return std::vector<Arrow> {{Kind::Start, 100.0f, b.top(2, 0), b.bottom(2, 2)},
                    {Kind::End, b.right(7), b.top(7, 0), b.bottom(7, 2)}};
            }},
        {"single page the range does not reach: nothing", false, 2, 2, 0, 12, 2,
            [](ArrowBench&) { return std::vector<Arrow> {}; }},
        {"multi-page, page 2 of 2-4: start, then on to the next page", true, 1, 9, 0, 27, 2,
            [](ArrowBench& b) {
                return std::vector<Arrow> {{Kind::Start, 100.0f, b.top(9, 0), b.bottom(9, 2)},
                    {Kind::Continue, b.right(15), b.top(15, 0), b.bottom(15, 2)}};
            }},
        {"multi-page, page 3 of 2-4: continued at both ends", true, 2, 9, 0, 27, 2,
            [](ArrowBench& b) {
                return std::vector<Arrow> {{Kind::Continue, b.left(16), b.top(16, 0), b.bottom(16, 2)},
                    {Kind::Continue, b.right(23), b.top(23, 0), b.bottom(23, 2)}};
            }},
        {"multi-page, page 4 of 2-4: continued, then the end", true, 3, 9, 0, 27, 2,
            [](ArrowBench& b) {
                // The End arrow comes before the Continue arrow although it stands further right;
                // the lists are compared in order, so swapping them fails the case.
                return std::vector<Arrow> {{Kind::End, 300.0f, b.top(27, 0), b.bottom(27, 2)},
                    {Kind::Continue, b.left(24), b.top(24, 0), b.bottom(24, 2)}};
            }},
        {"multi-page, a page before the range: nothing", true, 0, 9, 0, 27, 2,
            [](ArrowBench&) { return std::vector<Arrow> {}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each case, so no display mode, page or marks carry over from the case
        // before.
        ArrowBench b;
        if (c.multiPage)
            b.display.makeMultiPageDisplay();
        else
            b.display.jumpPage(c.page);
        b.range(c.startM, c.startStaff, 100.0f, c.endM, c.endStaff, 300.0f);
        // The expected list is worked out after the marks and display mode are set, from the same
        // bench, so both sides see the same layout.
        EXPECT_EQ(b.shown().scoreArrowsOnPage(c.page), c.expected(b));
    }
}

// While the range waits for its end only the start arrow shows, over the start
// staff alone; outside the range modes nothing shows.
TEST(RangeArrows, TheStartArrowAloneWhileTheEndIsAwaited)
{
    ArrowBench b;
    // The zeros in the end half are placeholders. If they were read, the arrow would stretch to
    // staff 0 rather than cover staff 1 alone.
    b.shown().rangeMarks() = {2, 1, 120.0f, 0, 0, 0.0f};
    b.built.score.setEditMode(SelectionDisplay::RangeStarted);
    EXPECT_EQ(b.shown().scoreArrowsOnPage(0), (std::vector<Arrow> {{Kind::Start, 120.0f, b.top(2, 1), b.bottom(2, 1)}}));
    EXPECT_TRUE(b.shown().scoreArrowsOnPage(1).empty());
    // The marks stay as they were, so it is the mode alone that empties the list.
    b.built.score.setEditMode(SelectionDisplay::RectsShown);
    EXPECT_TRUE(b.shown().scoreArrowsOnPage(0).empty());
}

// Two clicks of the range tool: the second press and its drag move the end
// arrow; leaving the edit keeps a waiting start but clears a complete range.
TEST(RangeArrows, TheRangeToolDrawsItsArrowsAndTheEditEndClearsThem)
{
    ArrowBench b;
    PageTools tools {b.built.score, b.display, 0};
    b.built.score.setWhatFlag(PageTools::SelectRange);
    const float y = b.built.staffOf(1, 0).midLine();
    tools.mouseDown({{b.built.xAt(1, 0.0f), y}, 0, 1});
    tools.mouseUp({{b.built.xAt(1, 0.0f), y}, 0, 1});
    ASSERT_EQ(b.shown().scoreArrowsOnPage(0).size(), 1u);
    // Called between the two clicks, this must leave the mode at RangeStarted, or the next press
    // would begin a new range instead of ending this one.
    b.shown().removeEditRect();
    EXPECT_EQ(b.built.score.editMode(), SelectionDisplay::RangeStarted) << "a marked start waits for its end";

    const float lowY = b.built.staffOf(2, 2).midLine();
    tools.mouseDown({{b.built.xAt(2, 1.0f), lowY}, 0, 1});
    // The drag goes on from beat position 1 to 3 in the same measure, so endX must follow the
    // pointer while the measure and staff stay at 2.
    tools.mouseDragged({{b.built.xAt(2, 3.0f), lowY}, 0, 1});
    const auto& marks = b.shown().rangeMarks();
    EXPECT_EQ(marks.endMNum, 2);
    EXPECT_EQ(marks.endStaffNum, 2);
    EXPECT_FLOAT_EQ(marks.endX, b.built.xAt(2, 3.0f));
    tools.mouseUp({{b.built.xAt(2, 3.0f), lowY}, 0, 1});
    const std::vector<Arrow> arrows = b.shown().scoreArrowsOnPage(0);
    ASSERT_EQ(arrows.size(), 2u);
    // Measures 1 and 2 share the first system, so the end arrow spans staves 0 to 2 even though
    // the second click was on staff 2.
    EXPECT_EQ(arrows[1], (Arrow {Kind::End, b.built.xAt(2, 3.0f), b.top(1, 0), b.bottom(1, 2)}));

    (void)b.display.takeViewInvalidations();
    b.shown().removeEditRect();
    EXPECT_EQ(b.built.score.editMode(), SelectionDisplay::None);
    EXPECT_TRUE(b.shown().scoreArrowsOnPage(0).empty());
    EXPECT_FALSE(b.display.takeViewInvalidations().empty()) << "where the arrows stood is redrawn";
}

// The arrows draw in the drawing service's range colour: one bar and its
// heads each.
TEST(RangeArrows, ArrowsDrawInTheRangeColour)
{
    ArrowBench b;
    FontFinder fonts {FontManager::shared()};
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer {fonts, preferences};
    // The components are exact in binary, so widening them to double for the comparison below
    // gives equal numbers.
    const Color range {0.75f, 0.25f, 0.0f, 1.0f};
    drawer.setTolvekColor(range);
    b.range(1, 0, 100.0f, 2, 2, 300.0f);
    RecordingCanvas canvas(true);
    b.shown().drawScoreArrows(canvas, drawer, 0);
    int strokes = 0;
    int fills = 0;
    bool coloured = false;
    for (const CanvasCall& call : canvas.calls()) {
        strokes += call.kind == CanvasCall::Kind::StrokePath ? 1 : 0;
        fills += call.kind == CanvasCall::Kind::FillPath ? 1 : 0;
        coloured = coloured
            || (call.kind == CanvasCall::Kind::SetStrokeColor
                && call.numbers == std::vector<double> {range.red, range.green, range.blue, range.alpha});
    }
    // The range has two arrows, so this means one stroke and one fill for each; the heads of an
    // arrow are filled as a single path.
    EXPECT_EQ(strokes, 2);
    EXPECT_EQ(fills, 2);
    EXPECT_TRUE(coloured);
    RecordingCanvas elsewhere(true);
    // Measures 1 to 2 lie on page index 0, so on the next page not even a colour setting may be
    // recorded.
    b.shown().drawScoreArrows(elsewhere, drawer, 1);
    EXPECT_TRUE(elsewhere.calls().empty());
}

}  // namespace
}  // namespace tessarel
