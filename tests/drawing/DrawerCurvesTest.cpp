// Beams, ties, slurs and curves.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::expectPoint;
using test::painted;
using test::pathPoints;

// Each test draws into a RecordingCanvas, reads the painted paths back through the helpers and
// compares their points with worked numbers. Element 0 of a path is its starting move, element 1
// the outer curve and, in filled slurs and ties, element 2 the inner edge running back to the
// start.
struct DrawerCurves : ::testing::Test {
    test::TestFontFinder fonts;
    // Members are built in the order they are declared, so the finder has to stand before the
    // drawer that is constructed from it.
    Drawer drawer { fonts };
};

// The band keeps upright ends at x 10 and 50 and follows the slope of the line. Its lower edge
// lies 2 above the line (20 + 2 = 22, 30 + 2 = 32) and its upper edge a full thickness of 4
// higher, at 26 and 36.
TEST_F(DrawerCurves, BeamBandLiesAboveTheGivenLine)
{
    RecordingCanvas canvas;
    drawer.PSDrawBeam(canvas, 10, 20, 50, 30, 4);
    const auto points = pathPoints(painted(canvas).at(0).path);
    ASSERT_EQ(points.size(), 4U);
    expectPoint(points[0], 10, 22);
    expectPoint(points[1], 50, 32);
    expectPoint(points[2], 50, 36);
    expectPoint(points[3], 10, 26);
}

// The slur has to pass through (150, 70), not merely lean towards it. A cubic with level ends and
// two equally high control points rises to three quarters of their height, so a rise of 20 needs
// control points 20 x 4 / 3 = 26.6667 above 50, which gives 76.6667.
TEST_F(DrawerCurves, SlurThroughItsMiddlePoint)
{
    RecordingCanvas canvas;
    drawer.PSSlur(canvas, 100, 50, 150, 70, 200, 50, 24, 1.5F);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 1U);
    EXPECT_TRUE(paths[0].filled);
    const auto& elements = paths[0].path.elements();
    // Stops the test before elements 1 and 2 are read from a path that is too short.
    ASSERT_GE(elements.size(), 3U);
    expectPoint(elements[1].points[0], 126, 76.6667);
    expectPoint(elements[1].points[1], 174, 76.6667);
    expectPoint(elements[1].points[2], 200, 50);
    // The inner edge returns 1.5 lower; a level slur has no sideways shift.
    expectPoint(elements[2].points[0], 174, 75.1667);
    expectPoint(elements[2].points[1], 126, 75.1667);
    expectPoint(elements[2].points[2], 100, 50);
}

// On a steep slur the inner edge also moves sideways, in step with the slope. The ends (100, 0)
// and (104, 100) have a slope of 100 / 4 = 25, which would push the edge 25 x 2 = 50 away without
// a limit. Held at 1.25 x 2 = 2.5, the control points (104, 120) and (100, 20) become (106.5, 118)
// and (102.5, 18), each also lowered by the thickness of 2.
TEST_F(DrawerCurves, SlurShiftIsHeldWithinItsLimit)
{
    RecordingCanvas canvas;
    drawer.PSSlur5(canvas, 100, 0, 0, 0, 104, 100, 100, 20, 104, 120, 24, 2);
    // The list needs a name of its own: a reference into a temporary list would dangle after this
    // statement.
    const auto elementsPaths = painted(canvas);
    const auto& elements = elementsPaths.at(0).path.elements();
    // slope x thickness would be 50; it stops at 1.25 x thickness.
    expectPoint(elements[2].points[0], 106.5, 118);
    expectPoint(elements[2].points[1], 102.5, 18);
}

// Both ends stand at height 50, so the height and inset in a row give the two outer control points
// directly. For "wide" they are (110, 60.6667) and (190, 60.6667), and the curve itself peaks at
// 50 + 0.75 x 10.6667 = 58.
TEST_F(DrawerCurves, TieHeightsAndInsets)
{
    struct Row {
        const char* name;
        bool dotted;
        bool uniform;
        float x1;
        float x2;
        // 1 bows the tie upwards and -1 downwards; the expected height carries the same sign.
        float direction;
        double height;
        // Distance of each control point from its end of the tie, measured inwards. It follows the
        // width: 10 wide gives 2.5, and the dotted tie 40 wide gives 10.
        double inset;
    };
    const Row rows[] = {
        { "wide", false, false, 100, 200, 1, 10.6667, 10 },
        { "40 wide", false, false, 100, 140, 1, 8, 8 },
        { "10 wide", false, false, 100, 110, 1, 4, 2.5 },
        { "downwards", false, false, 100, 140, -1, -8, 8 },
        { "uniform", false, true, 100, 200, 1, 8.7273, 8 },
        { "dotted uniform", true, true, 100, 200, 1, 12, 25 },
        { "dotted 40 wide", true, false, 100, 140, 1, 8, 10 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        if (row.dotted)
            drawer.PSDrawDottedTie(canvas, row.uniform, row.x1, 50, row.x2, 50, 24, row.direction, 0, 1);
        else
            drawer.PSDrawTie(canvas, row.uniform, row.x1, 50, row.x2, 50, 24, row.direction, 0, 1);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        // A solid tie is a filled shape with two edges. A dotted one is a single stroked curve, so
        // it has no inner edge to check below.
        EXPECT_EQ(paths[0].filled, !row.dotted);
        const PathElement& outer = paths[0].path.elements()[1];
        expectPoint(outer.points[0], row.x1 + row.inset, 50 + row.height);
        expectPoint(outer.points[1], row.x2 - row.inset, 50 + row.height);
        if (!row.dotted) {
            // Three quarters of the thickness in the middle, towards the notes.
            const PathElement& inner = paths[0].path.elements()[2];
            // The inner control point lies one full thickness of 1 back towards the ends.
            // Subtracting the direction handles both bows: 60.6667 becomes 59.6667 when the tie
            // goes up, and 42 becomes 43 when it goes down.
            EXPECT_NEAR(inner.points[0].y, 50 + row.height - row.direction, 1e-4);
        }
    }
}

// The same tie without extra height has its control points 8 above the ends, so an extra 3 gives
// 50 + 8 + 3 = 61.
TEST_F(DrawerCurves, ExtraHeightRaisesTheTie)
{
    RecordingCanvas canvas;
    drawer.PSDrawTie(canvas, false, 100, 50, 140, 50, 24, 1, 3, 1);
    EXPECT_NEAR(painted(canvas)[0].path.elements()[1].points[0].y, 61, 1e-4);
}

// A tie only 1 wide is spread evenly about its middle at 100.5. The solid one grows by 1.5 on each
// side to a width of 4, the dotted one by 0.5 on each side to a width of 2.
TEST_F(DrawerCurves, NarrowTiesWiden)
{
    RecordingCanvas solid;
    drawer.PSDrawTie(solid, false, 100, 50, 101, 50, 24, 1, 0, 1);
    const auto solidElementsPaths = painted(solid);
    const auto& solidElements = solidElementsPaths.at(0).path.elements();
    expectPoint(solidElements[0].points[0], 98.5, 50);
    expectPoint(solidElements[1].points[2], 102.5, 50);

    RecordingCanvas dotted;
    drawer.PSDrawDottedTie(dotted, false, 100, 50, 101, 50, 24, 1, 0, 1);
    const auto dottedElementsPaths = painted(dotted);
    const auto& dottedElements = dottedElementsPaths.at(0).path.elements();
    expectPoint(dottedElements[0].points[0], 99.5, 50);
    expectPoint(dottedElements[1].points[2], 101.5, 50);
}

// The dash pattern is the first call and its removal the last, with no saved state around them.
// The empty pattern is therefore what keeps the dashes from reaching whatever is stroked next on
// the same canvas.
TEST_F(DrawerCurves, DottedTieIsDashedAndSolidAfterwards)
{
    RecordingCanvas canvas;
    drawer.PSDrawDottedTie(canvas, true, 100, 50, 200, 50, 24, 1, 0, 1);
    const auto recorded = test::lines(canvas);
    EXPECT_EQ(recorded.front(), "setLineDash [ 6 4 ] phase 1");
    EXPECT_EQ(recorded.back(), "setLineDash [ ] phase 1");
    EXPECT_NEAR(painted(canvas)[0].width, 1, 1e-9);
}

// The rectangle is kept out by a clip and not by changing the curve, so one path is painted in
// both rows. The state has to be saved before the clip is set and restored afterwards, or later
// drawing would be clipped as well.
TEST_F(DrawerCurves, ClippedTieKeepsOutOfTheRectangle)
{
    struct Row {
        const char* name;
        Rect exclude;
        bool middleShown;
    };
    const Row rows[] = {
        { "rectangle away from the tie", { 300, 300, 10, 10 }, true },
        { "rectangle over the middle", { 140, 50, 20, 20 }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool dotted : { false, true }) {
            RecordingCanvas canvas;
            if (dotted)
                drawer.PSDrawDottedTieClipped(canvas, false, 100, 50, 200, 50, 24, 1, 0, 1, row.exclude);
            else
                drawer.PSDrawTieClipped(canvas, false, 100, 50, 200, 50, 24, 1, 0, 1, row.exclude);
            const CanvasCall* clip = test::firstCall(canvas, CanvasCall::Kind::ClipToPath);
            // The path of the clip is read below, so a missing clip has to end the test here.
            ASSERT_TRUE(clip);
            EXPECT_EQ(test::lines(canvas).front(), "saveState");
            EXPECT_EQ(test::lines(canvas).back(), "restoreState");
            // The tie's ends are always inside the clip; its top middle only when the
            // rectangle is elsewhere.
            EXPECT_TRUE(clip->path.contains({ 100.5, 50.5 }));
            EXPECT_TRUE(clip->path.contains({ 199.5, 50.5 }));
            // (150, 58) is the peak of this tie: 50 + 0.75 x 10.6667. The second rectangle covers
            // x 140 to 160 and y 50 to 70 and so contains it.
            EXPECT_EQ(clip->path.contains({ 150, 58 }), row.middleShown);
            EXPECT_EQ(painted(canvas).size(), 1U);
        }
    }
}

// A plain curve is one stroked path through its middle point, with control points at 20 x 4 / 3 =
// 26.6667. The arrow forms add a filled head as a second path, whose element 2 is the tip.
TEST_F(DrawerCurves, CurvesAndTheirArrowheads)
{
    RecordingCanvas canvas;
    drawer.PSCurve(canvas, 0, 0, 50, 20, 100, 0, 2);
    const auto curve = painted(canvas);
    ASSERT_EQ(curve.size(), 1U);
    EXPECT_FALSE(curve[0].filled);
    EXPECT_NEAR(curve[0].width, 2, 1e-9);
    expectPoint(curve[0].path.elements()[1].points[0], 30, 26.6667);
    expectPoint(curve[0].path.elements()[1].points[1], 70, 26.6667);

    struct Row {
        const char* name;
        float xm;
        float ym;
        // From the control point (70, 40) to the end (100, 0) the direction is (30, -40) / 50 =
        // (0.6, -0.8). Six points further on, the tip is at (103.6, -4.8).
        Point tip;
    };
    // Arrowhead scale 14 / 14 = 1: its tip lies 6 beyond the end point.
    const Row rows[] = {
        { "middle on the end: along the chord", 100, 0, { 106, 0 } },
        { "along the second control point (70, 40)", 50, 30, { 103.6, -4.8 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The recording is shared by the rows, so the calls of the previous drawing have to go or
        // the count of two paths would fail.
        canvas.clear();
        drawer.PSCurveArrow(canvas, 0, 0, row.xm, row.ym, 100, 0, 1, 14);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 2U);
        EXPECT_TRUE(paths[1].filled);
        expectPoint(paths[1].path.elements()[2].points[0], row.tip.x, row.tip.y);
    }

    canvas.clear();
    // Here the control points are given outright. The second one, (100, 30), stands straight above
    // the end point, so the head points straight down and its tip is at 0 - 6.
    drawer.PSCurve5Arrow(canvas, 0, 0, 50, 50, 100, 0, 20, 30, 100, 30, 1, 14);
    expectPoint(painted(canvas)[1].path.elements()[2].points[0], 100, -6);
}

} // namespace
} // namespace tessarel
