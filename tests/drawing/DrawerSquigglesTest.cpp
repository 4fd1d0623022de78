// Squiggle lines, freehand shapes and pedal lines with change humps.
#include <gtest/gtest.h>

#include <functional>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::expectPoint;
using test::expectPoints;
using test::painted;
using test::pathPoints;

// Checks the lines that Drawer builds from repeated pieces: squiggles, freehand shapes and pedal
// lines with humps at the pedal changes. Most cases are tables whose rows name a drawing method or
// kind, its input and the expected path. Where the exact points would be unwieldy, segments()
// counts the pieces of the path, which shows how many periods or loops were fitted in. The rest
// compare the points themselves or the order of filled and stroked paths.
struct DrawerSquiggles : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };

    static std::size_t segments(const Path& path)
    {
        // Moves are left out of the count, so a path that merely starts somewhere counts 0.
        std::size_t count = 0;
        for (const PathElement& element : path.elements())
            count += element.kind == PathElement::Kind::Line || element.kind == PathElement::Kind::Cubic ? 1 : 0;
        return count;
    }
};

TEST_F(DrawerSquiggles, SquiggleKinds)
{
    struct Row {
        const char* name;
        int kind;
        float length;
        float size;
        std::size_t segments;
    };
    // Lengths are written as periods x period length, so the count can be read off: a zigzag
    // period is 0.8 x 20 = 16 long and has 4 segments, so 5 periods give 20. A square wave has 5
    // per period. The number of periods is rounded and capped at 1024, hence 1024 x 4 = 4096.
    // Loops use a unit of 0.35 x 20 = 7, where lead-in and lead-out take 1.875 units and a loop 1
    // / 1.43 = 0.70; at 2.2 units just 0.325 is left, so no loop fits.
    const Row rows[] = {
        { "zigzag, 5 periods", 26, 5 * 0.8F * 20, 20, 20 },
        { "zigzag, 4.4 periods round to 4", 26, 4.4F * 0.8F * 20, 20, 16 },
        { "zigzag, 4.6 periods round to 5", 26, 4.6F * 0.8F * 20, 20, 20 },
        { "zigzag, half a period draws nothing", 26, 0.4F * 20, 20, 0 },
        { "dense zigzag", 27, 3 * 0.4F * 20, 20, 12 },
        { "flat wave", 28, 2 * 0.6F * 20, 20, 8 },
        { "tall wave", 29, 2 * 0.6F * 20, 20, 8 },
        { "square wave", 30, 3 * 0.8F * 20, 20, 15 },
        { "size 0 draws no period", 26, 100, 0, 0 },
        { "a line of a million periods stops at 1024", 26, 1e6F * 0.8F * 20, 20, 4096 },
        { "loops: lead-in, 3 loops, lead-out", 31, (1.875F + 3 / 1.43F) * 7, 20, 1 + 3 * 2 + 2 + 1 },
        { "loops, too short for one", 31, 2.2F * 7, 20, 2 },
        { "loops at size 0", 31, 100, 0, 2 },
        { "kind 25 draws nothing", 25, 100, 20, 0 },
        { "kind 32 draws nothing", 32, 100, 20, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        // The line runs in the direction (0.6, 0.8), which has length 1, so its length is exactly
        // row.length although it slopes. Counts taken from the width or the height alone would be
        // wrong.
        drawer.PSSquiggle(canvas, 10, 10, 10 + row.length * 0.6F, 10 + row.length * 0.8F, row.size, 1.5F, row.kind);
        const auto paths = painted(canvas);
        if (row.kind < 26 || row.kind > 31) {
            EXPECT_TRUE(paths.empty());
            continue;
        }
        // One path is painted even when no period fits. It then consists of its start at (10, 10),
        // which is why the first point can be compared in all the remaining rows.
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_DOUBLE_EQ(paths[0].width, 1.5);
        EXPECT_EQ(segments(paths[0].path), row.segments);
        expectPoint(pathPoints(paths[0].path).front(), 10, 10);
    }
}

TEST_F(DrawerSquiggles, ZigzagRunsAlongTheLine)
{
    RecordingCanvas canvas;
    drawer.PSSquiggle(canvas, 0, 0, 0, 16, 20, 1, 26);
    // One period of 4 x 0.2 x size turned upwards: the first peak lies to the left.
    expectPoints(pathPoints(painted(canvas)[0].path), { { 0, 0 }, { -4, 4 }, { 0, 8 }, { 4, 12 }, { 0, 16 } }, 1e-4);
    // Drawing the squiggle also changes the drawer's music font, to half the size passed in.
    EXPECT_FLOAT_EQ(drawer.mFont()->pointSize(), 10);
}

TEST_F(DrawerSquiggles, LoopPieces)
{
    using Piece = void (Drawer::*)(Canvas&, float, float, float, float, float, float, int);
    const float u = 7; // 0.35 x 20
    struct Row {
        const char* name;
        Piece draw;
        float length;
        std::size_t segments;
        Point start;
    };
    // A single lead takes 0.9375 units, half of what the whole line needs for both. The start
    // piece begins on the line itself, while the middle and end pieces begin 3.5 off it, half a
    // unit, where a loop is already under way. The lengths leave room for exactly 2 or 3 loops.
    const Row rows[] = {
        { "start: lead-in and loops", &Drawer::PSSquiggle6Start, (0.9375F + 2 / 1.43F) * u, 1 + 2 * 2 + 1, { 0, 0 } },
        { "middle: loops only", &Drawer::PSSquiggle6Middle, 3 / 1.43F * u, 3 * 2 + 2, { 0, 3.5 } },
        { "end: loops and lead-out", &Drawer::PSSquiggle6End, (0.9375F + 2 / 1.43F) * u, 2 * 2 + 1 + 1, { 0, 3.5 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.draw)(canvas, 0, 0, row.length, 0, 20, 1, 0);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_EQ(segments(paths[0].path), row.segments);
        expectPoint(pathPoints(paths[0].path).front(), row.start.x, row.start.y);
    }
}

TEST_F(DrawerSquiggles, FreehandShapes)
{
    const Color line { 0.1F, 0.2F, 0.3F, 1 };
    const Color fill { 0.7F, 0.8F, 0.9F, 1 };
    const std::vector<Point> two { { 60, 10 }, { 80, 40 } };
    const std::vector<Point> none;
    struct Row {
        const char* name;
        bool curve;
        const std::vector<Point>* points;
        bool closed;
        int fillMode;
        bool arrowStart;
        bool arrowEnd;
        std::vector<bool> filled; // the painted paths in order
        std::vector<Point> endArrowTip;
    };
    // The filled list gives the painting order: the fill goes before the stroke, and arrowheads
    // come after both as filled paths. Arrowheads depend on closed and not on the fill, so the
    // last row still gets one. Mode 1 leaves the outline out, mode 2 paints both.
    const Row rows[] = {
        { "open polyline, stroke", false, &two, false, 0, false, false, { false }, {} },
        { "closed, fill only", false, &two, true, 1, false, false, { true }, {} },
        { "closed, fill and stroke", false, &two, true, 2, false, false, { true, false }, {} },
        { "closed never gets arrowheads", false, &two, true, 0, true, true, { false }, {} },
        { "open with both arrowheads", false, &two, false, 0, true, true, { false, true, true }, {} },
        { "empty list: end arrow from V0 to V1", false, &none, false, 0, false, true, { false, true },
            { { 40, 0 } } },
        { "smoothed, open", true, &two, false, 0, false, true, { false, true }, {} },
        { "smoothed, filled but open keeps arrowheads", true, &two, false, 1, true, false, { true, true }, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        if (row.curve)
            drawer.PSDrawFreehandCurve(canvas, 10, 0, 40, 0, *row.points, 2, row.closed, row.fillMode, line, fill,
                row.arrowStart, row.arrowEnd, 18);
        else
            drawer.PSDrawFreehand(canvas, 10, 0, 40, 0, *row.points, 2, row.closed, row.fillMode, line, fill,
                row.arrowStart, row.arrowEnd, 18);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), row.filled.size());
        for (std::size_t index = 0; index < paths.size(); ++index)
            EXPECT_EQ(paths[index].filled, row.filled[index]) << index;
        // The arrowhead's tip reaches 6 beyond the last point of the line: V1 is at 40, so the tip
        // is at 46.
        if (!row.endArrowTip.empty())
            expectPoint(pathPoints(paths.back().path)[2], 46, 0);
    }
}

TEST_F(DrawerSquiggles, SmoothedCornersJoinTheThirdsOfTheirEdges)
{
    // With the two leading points the line runs (0, 0), (30, 0), (30, 30) and has one corner to
    // smooth.
    const std::vector<Point> points { { 30, 30 } };
    RecordingCanvas canvas;
    drawer.PSDrawFreehandCurve(canvas, 0, 0, 30, 0, points, 1, false, 0, Color::black(), Color::black(), false,
        false, 18);
    const Path path = painted(canvas)[0].path;
    const auto elements = path.elements();
    ASSERT_EQ(elements.size(), 5U);
    expectPoint(elements[0].points[0], 0, 0);
    // The straight part stops 0.667 of the way along the edge, 0.667 x 30 = 20.01, and the curve
    // ends 0.333 of the way up the next one, 0.333 x 30 = 9.99.
    expectPoint(elements[1].points[0], 20.01, 0);
    EXPECT_EQ(elements[2].kind, PathElement::Kind::Cubic);
    expectPoint(elements[2].points[2], 30, 9.99);
    expectPoint(elements[4].points[0], 30, 30);
    // The cubic form of the quadratic through the corner (30, 0).
    float c1x = 0;
    float c1y = 0;
    float c2x = 0;
    float c2y = 0;
    // The results come back through the last four arguments. The control points lie 0.667 of the
    // way from either end to the corner: from x = 0 towards 10 gives 6.67, and from 20 towards 10
    // gives 13.33.
    Drawer::calcExtraPoint(0, 0, 10, 10, 20, 0, c1x, c1y, c2x, c2y);
    EXPECT_NEAR(c1x, 6.67, 1e-3);
    EXPECT_NEAR(c1y, 6.67, 1e-3);
    EXPECT_NEAR(c2x, 13.33, 1e-3);
    EXPECT_NEAR(c2y, 6.67, 1e-3);
}

TEST_F(DrawerSquiggles, RubberBand)
{
    const std::vector<Point> points { { 50, 50 } };
    struct Row {
        Point extra;
        std::size_t count;
    };
    // Two leading points, one listed point and the extra one make 4. An extra point with 0 in
    // either coordinate is left out, which leaves 3.
    for (const Row& row : { Row { { 70, 80 }, 4 }, Row { { 0, 80 }, 3 }, Row { { 70, 0 }, 3 } }) {
        RecordingCanvas canvas;
        drawer.PSDrawFreehandExtra(canvas, 0, 0, 10, 10, points, 1, row.extra);
        EXPECT_EQ(pathPoints(painted(canvas).at(0).path).size(), row.count);
    }
}

TEST_F(DrawerSquiggles, PedalPieces)
{
    using Piece
        = void (Drawer::*)(Canvas&, float, float, float, float, float, float, int, std::span<const float>);
    struct Row {
        const char* name;
        Piece draw;
        int style;
        std::vector<float> changes;
        float x1;
        float x2;
        std::vector<Point> line;
        bool arrow;
    };
    // At size 20 a hump reaches 5 to either side of its change and is 10 high, and end strokes are
    // 8 long. In a whole line, style 3 has strokes at both ends, style 2 a start stroke and an
    // arrowhead, and style 4 just the end stroke. A start piece leaves out the end stroke, an end
    // piece the start stroke and a middle piece both, so the pieces can follow one another.
    const Row rows[] = {
        { "whole, style 3, one change", &Drawer::PSPianoHumpComplete, 3, { 50 }, 0, 100,
            { { 0, 8 }, { 0, 0 }, { 45, 0 }, { 50, 10 }, { 55, 0 }, { 100, 0 }, { 100, 8 } }, false },
        { "whole, style 0, no change", &Drawer::PSPianoHumpComplete, 0, {}, 0, 100, { { 0, 0 }, { 100, 0 } }, false },
        { "whole, style 2 ends in an arrowhead", &Drawer::PSPianoHumpComplete, 2, {}, 0, 100,
            { { 0, 8 }, { 0, 0 }, { 100, 0 } }, true },
        { "whole, style 4 only ends with a stroke", &Drawer::PSPianoHumpComplete, 4, {}, 0, 100,
            { { 0, 0 }, { 100, 0 }, { 100, 8 } }, false },
        { "start piece, change at its start", &Drawer::PSPianoHumpStart, 1, { 0 }, 0, 100,
            { { -5, 0 }, { -5, 0 }, { 0, 10 }, { 5, 0 }, { 100, 0 } }, false },
        { "start piece runs to its end", &Drawer::PSPianoHumpStart, 3, { 90 }, 0, 80,
            { { 0, 8 }, { 0, 0 }, { 85, 0 }, { 90, 10 }, { 95, 0 }, { 80, 0 } }, false },
        { "middle piece has no strokes", &Drawer::PSPianoHumpMiddle, 3, {}, 0, 100, { { 0, 0 }, { 100, 0 } }, false },
        { "end piece, change at its end", &Drawer::PSPianoHumpEnd, 2, { 100 }, 0, 100,
            { { 0, 0 }, { 95, 0 }, { 100, 10 }, { 105, 0 } }, false },
        { "end piece, style 3", &Drawer::PSPianoHumpEnd, 3, {}, 0, 100, { { 0, 0 }, { 100, 0 }, { 100, 8 } }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.draw)(canvas, row.x1, 0, row.x2, 0, 20, 1.5F, row.style, row.changes);
        const auto paths = painted(canvas);
        // The arrowhead is a path of its own after the line, so the line is paths[0] either way.
        ASSERT_EQ(paths.size(), row.arrow ? 2U : 1U);
        EXPECT_DOUBLE_EQ(paths[0].width, 1.5);
        // Humps are not clipped to the piece. A change at 0 pulls the start back to -5, and a
        // change at 90 in a piece ending at 80 runs out to 95 before the line returns to 80. A
        // change at the end of an end piece lets the line finish at 105.
        expectPoints(pathPoints(paths[0].path), row.line);
    }
}

TEST_F(DrawerSquiggles, SingleHumpAndMidArrow)
{
    struct Row {
        const char* name;
        // The methods take different arguments, so the rows hold callables with one common
        // signature instead of member pointers.
        std::function<void(Drawer&, Canvas&)> draw;
        std::vector<Point> line;
        bool arrow;
    };
    // With style 3, PSPianoHump gives the same line as PSPianoHumpComplete with one change at 50.
    // With style 2 they differ, as the whole line does have a start stroke. PSPianoMidArrow's hump
    // starts at the line's start and is not centred on it, so it spans 0 to 10 with its peak at 5.
    const Row rows[] = {
        { "PSPianoHump style 3", [](Drawer& d, Canvas& c) { d.PSPianoHump(c, 0, 0, 100, 0, 50, 20, 1, 3); },
            { { 0, 8 }, { 0, 0 }, { 45, 0 }, { 50, 10 }, { 55, 0 }, { 100, 0 }, { 100, 8 } }, false },
        { "PSPianoHump style 2 has no start stroke",
            [](Drawer& d, Canvas& c) { d.PSPianoHump(c, 0, 0, 100, 0, 50, 20, 1, 2); },
            { { 0, 0 }, { 45, 0 }, { 50, 10 }, { 55, 0 }, { 100, 0 } }, true },
        { "PSPianoMidArrow", [](Drawer& d, Canvas& c) { d.PSPianoMidArrow(c, 0, 0, 100, 0, 20, 1); },
            { { 0, 0 }, { 5, 10 }, { 10, 0 }, { 100, 0 } }, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        row.draw(drawer, canvas);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), row.arrow ? 2U : 1U);
        expectPoints(pathPoints(paths[0].path), row.line);
    }
}

} // namespace
} // namespace tessarel
