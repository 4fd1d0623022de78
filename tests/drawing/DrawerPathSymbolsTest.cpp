// Glissando lines, Corvane flags, fermatas, strums, the chord grid and small symbols.
#include <gtest/gtest.h>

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
using test::subpathStarts;

// Checks symbols that Drawer builds largely from paths: lines, flags, fermatas, strums, arrows and
// the chord grid. The drawing goes into a RecordingCanvas, and painted() then gives the painted
// paths in order, so an index such as paths[1] depends on the order in which Drawer paints the
// parts. Where colour or dash settings matter, the recorded lines are compared as text. Canvases
// used for several symbols are cleared in between, unless the case means to collect them together.
struct DrawerPathSymbols : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };
};

TEST_F(DrawerPathSymbols, GlissandoKinds)
{
    struct Row {
        int kind;
        std::vector<double> widths;
        bool dashed;
    };
    // Kind 6 paints two dashed paths, 1 and 0.5 wide, where the other dashed kinds paint one.
    // Kinds outside the known range, here 8 and -1, paint nothing.
    const Row rows[] = {
        { 0, { 0.5 }, false },
        { 1, { 1 }, false },
        { 2, { 2 }, false },
        { 5, { 0.5 }, true },
        { 6, { 1, 0.5 }, true },
        { 7, { 0.5 }, true },
        { 8, {}, false },
        { -1, {}, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        RecordingCanvas canvas;
        drawer.PSGlissNote(canvas, row.kind, 0, 0, 50, 20, 24, 0);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), row.widths.size());
        for (std::size_t index = 0; index < paths.size(); ++index)
            EXPECT_NEAR(paths[index].width, row.widths[index], 1e-6);
        if (row.dashed) {
            // The dash pattern is set before anything else and emptied at the very end. Without
            // that last call, lines drawn later on the same canvas would come out dashed as well.
            EXPECT_EQ(test::lines(canvas).front(), "setLineDash [ 6 4 ] phase 1");
            EXPECT_EQ(test::lines(canvas).back(), "setLineDash [ ] phase 1");
        }
    }
    // Kinds 5 and 7 are compared call by call, this time with 2 as the last argument, so they have
    // to agree in more than their line width.
    RecordingCanvas five;
    RecordingCanvas seven;
    drawer.PSGlissNote(five, 5, 0, 0, 50, 20, 24, 2);
    drawer.PSGlissNote(seven, 7, 0, 0, 50, 20, 24, 2);
    EXPECT_EQ(five.calls(), seven.calls());

    // The wavy kinds are the wiggle line at three quarters and one and a half
    // times the size.
    for (const auto& [kind, factor] : { std::pair { 3, 0.75F }, std::pair { 4, 1.5F } }) {
        SCOPED_TRACE(kind);
        RecordingCanvas wavy;
        drawer.PSGlissNote(wavy, kind, 0, 0, 120, 20, 24, 0);
        RecordingCanvas wiggles;
        drawer.PSGliss(wiggles, 0, 0, 120, 20, factor * 24, drawer.musicFont());
        // Two empty recordings would also be equal, so this makes sure that the wavy line drew
        // some glyphs. The sizes compared are 0.75 x 24 = 18 and 1.5 x 24 = 36.
        EXPECT_FALSE(test::drawnGlyphs(wavy).empty());
        EXPECT_EQ(wavy.calls(), wiggles.calls());
    }
}

TEST_F(DrawerPathSymbols, LinePathShapes)
{
    struct Row {
        int pathKind;
        std::vector<Point> points;
    };
    // Kinds 1 to 3 go by way of the corner (10, 0). Their two middle points lie on the edges that
    // meet there, at half, three quarters and the whole of the way to it, so for kind 3 they
    // coincide. Kind 9 is unknown and gives the straight line of kind 0.
    const Row rows[] = {
        { 0, { { 0, 0 }, { 10, 10 } } },
        { 1, { { 0, 0 }, { 5, 0 }, { 10, 5 }, { 10, 10 } } },
        { 2, { { 0, 0 }, { 7.5, 0 }, { 10, 2.5 }, { 10, 10 } } },
        { 3, { { 0, 0 }, { 10, 0 }, { 10, 0 }, { 10, 10 } } },
        { 9, { { 0, 0 }, { 10, 10 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pathKind);
        RecordingCanvas canvas;
        drawer.PSDrawLinePath(canvas, 0, 0, 10, 10, 2, row.pathKind);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        expectPoints(pathPoints(paths[0].path), row.points);
        EXPECT_NEAR(paths[0].width, 2, 1e-9);
    }
}

TEST_F(DrawerPathSymbols, CorvaneFlagStrokes)
{
    // At size 20 these preferences give strokes 0.25 x 20 = 5 apart and 0.2 x 20 = 4 thick. They
    // have to be set before the flags are drawn.
    DrawingPreferences preferences;
    preferences.beamSpacing = 0.25F;
    preferences.beamThickness = 0.2F;
    drawer.setPreferences(preferences);
    RecordingCanvas canvas;
    drawer.PSCorvaneFlagAbove(canvas, 10, 100, 20, 3);
    drawer.PSCorvaneFlagBelow(canvas, 10, 100, 20, 2);
    drawer.PSCorvaneFlagBelow(canvas, 10, 100, 20, 0);
    const auto paths = painted(canvas);
    // Three calls give two paths, because a count of 0 paints nothing. The strokes of one flag are
    // subpaths of a single path, stepping down in y for the flag above and up for the flag below.
    ASSERT_EQ(paths.size(), 2U);
    expectPoints(subpathStarts(paths[0].path), { { 10, 100 }, { 10, 95 }, { 10, 90 } });
    expectPoints(subpathStarts(paths[1].path), { { 10, 100 }, { 10, 105 } });
    // Each stroke slants 5.5 to the right and is 4 thick.
    const auto points = pathPoints(paths[0].path);
    // The upper edge falls from (10, 100) to (15.5, 96), and the next point lies 4 lower, which is
    // the thickness.
    expectPoint(points[1], 15.5, 96);
    expectPoint(points[2], 15.5, 92);

    // An absurd count stops at sixteen strokes.
    canvas.clear();
    drawer.PSCorvaneFlagAbove(canvas, 10, 100, 20, 1'000'000'000);
    EXPECT_EQ(subpathStarts(painted(canvas).at(0).path).size(), 16U);
}

TEST_F(DrawerPathSymbols, SquareFermatas)
{
    RecordingCanvas canvas;
    // Paints the dot, the bar and the two uprights, in that order.
    drawer.PSDrawFermataSmall(canvas, 0, 0, 24, 0);
    auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 3U);
    const Rect dot = paths[0].path.boundingBox();
    EXPECT_NEAR(dot.x + dot.width / 2, 0, 1e-5);
    EXPECT_NEAR(dot.y + dot.height / 2, 2, 1e-5);
    EXPECT_NEAR(dot.width, 2.6, 1e-4);
    expectPoints(pathPoints(paths[1].path), { { -7, 8 }, { 7, 8 } });
    EXPECT_NEAR(paths[1].width, 3, 1e-6);
    // The uprights begin at the outer edge of the bar: the bar lies at 8 and is 3 wide, so its
    // edge is at 8 + 1.5 = 9.5.
    expectPoints(pathPoints(paths[2].path), { { -7, 9.5 }, { -7, 1.5 }, { 7, 9.5 }, { 7, 1.5 } });
    EXPECT_NEAR(paths[2].width, 0.5, 1e-6);

    canvas.clear();
    // With 1 as the last argument the bar lies on the negative side of y. The same rule gives the
    // uprights' outer end: -8 - 4 / 2 = -10.
    drawer.PSDrawFermataLarge(canvas, 0, 0, 24, 1);
    paths = painted(canvas);
    EXPECT_NEAR(paths[0].path.boundingBox().width, 3, 1e-4);
    expectPoints(pathPoints(paths[1].path), { { -9, -8 }, { 9, -8 } });
    EXPECT_NEAR(paths[1].width, 4, 1e-6);
    expectPoints(pathPoints(paths[2].path), { { -9, -10 }, { -9, -1 }, { 9, -10 }, { 9, -1 } });
}

TEST_F(DrawerPathSymbols, AngledFermatasAndStrums)
{
    RecordingCanvas canvas;
    drawer.PSAngledFermata(canvas, 0, 0, 24);
    auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    // The outline goes up to the outer tip at 9 and returns through the inner tip at 5.5, so the
    // angle is thickest in the middle.
    expectPoints(pathPoints(paths[0].path), { { -8, 0 }, { 0, 9 }, { 8, 0 }, { 0, 5.5 } });
    EXPECT_NEAR(paths[1].path.boundingBox().width, 24 / 8.5, 1e-4);
    EXPECT_NEAR(paths[1].path.boundingBox().y, 0, 1e-4);

    canvas.clear();
    drawer.PSAngledFermataBelow(canvas, 0, 0, 24);
    paths = painted(canvas);
    expectPoints(pathPoints(paths[0].path), { { -8, 0 }, { 0, -9 }, { 8, 0 }, { 0, -5.5 } });
    // The angle is mirrored exactly, but the dot is not: its box starts at -2, where a mirrored
    // dot 24 / 8.5 = 2.82 high would start at -2.82.
    EXPECT_NEAR(paths[1].path.boundingBox().y, -2, 1e-4);

    canvas.clear();
    drawer.PSStrum(canvas, 0, 0, 24);
    drawer.PSStrumOpenD(canvas, 0, 0, 24);
    paths = painted(canvas);
    EXPECT_TRUE(paths[0].filled);
    // Both strums go onto one canvas, the filled one first. The open shape is the filled one
    // turned half round and moved 0.75 to the left, its line width: (10, 3) becomes (-10, -3) and
    // then (-10.75, -3).
    expectPoints(pathPoints(paths[0].path), { { 0, 0 }, { 10, 10 }, { 10, 3 }, { 0, -7 } });
    EXPECT_FALSE(paths[1].filled);
    EXPECT_NEAR(paths[1].width, 0.75, 1e-6);
    expectPoints(pathPoints(paths[1].path), { { -0.75, 0 }, { -10.75, -10 }, { -10.75, -3 }, { -0.75, 7 } });
}

TEST_F(DrawerPathSymbols, GuitarChordGrid)
{
    RecordingCanvas canvas;
    drawer.PSGuitarChar(canvas, 0, 0, 20);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 1U);
    const auto points = pathPoints(paths[0].path);
    // Six strings and five frets with two ends apiece make 22 points. The strings come first, so
    // the frets start at index 12.
    ASSERT_EQ(points.size(), 22U);
    for (int string = 0; string < 6; ++string) {
        SCOPED_TRACE(string);
        // At size 20 the strings are 4 apart and the frets 5. The strings reach down to -15, one
        // fret space beyond the lowest fret at -10.
        expectPoint(points[2 * string], -10 + 4 * string, -15);
        expectPoint(points[2 * string + 1], -10 + 4 * string, 10);
    }
    for (int fret = 0; fret < 5; ++fret) {
        SCOPED_TRACE(fret);
        expectPoint(points[12 + 2 * fret], -10, -10 + 5 * fret);
        expectPoint(points[13 + 2 * fret], 10, -10 + 5 * fret);
    }
}

TEST_F(DrawerPathSymbols, ColoursLeftBehind)
{
    RecordingCanvas canvas;
    drawer.PSErase(canvas, 0, 0, 10, 10);
    // Erasing is a 6 wide stroke in white, so it covers what is there but removes nothing from the
    // recording.
    EXPECT_EQ(test::lines(canvas)[1], "setStrokeColor " + toString(Color::white()));
    EXPECT_NEAR(painted(canvas)[0].width, 6, 1e-9);

    canvas.clear();
    drawer.PSShiftLeft(canvas, 100, 50);
    auto recorded = test::lines(canvas);
    EXPECT_EQ(recorded[1], "setStrokeColor " + toString(Color { 1, 0, 0, 1 }));
    auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    expectPoints(pathPoints(paths[0].path), { { 91, 50 }, { 94, 53 }, { 108, 53 }, { 108, 47 }, { 94, 47 }, { 91, 50 } });
    EXPECT_EQ(subpathStarts(paths[1].path).size(), 2U);
    EXPECT_EQ(recorded.back(), "restoreState");
    // The stroke colour is set to black, five lines from the end, ahead of the closing
    // restoreState.
    EXPECT_EQ(recorded[recorded.size() - 5], "setStrokeColor " + toString(Color::black()));

    canvas.clear();
    drawer.PSShiftRight(canvas, 100, 50);
    paths = painted(canvas);
    // The left arrow's outline mirrored about x, segment by segment.
    expectPoints(pathPoints(paths[0].path), { { 109, 50 }, { 106, 53 }, { 92, 53 }, { 92, 47 }, { 106, 47 }, { 109, 50 } });
    EXPECT_EQ(subpathStarts(paths[1].path).size(), 1U);

    canvas.clear();
    drawer.PSFlashArrow(canvas, { 10, 20, 100, 50 });
    recorded = test::lines(canvas);
    paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    // The arrow keeps 1 inside the rectangle's left side and its far edge in y, 20 + 50 - 1 = 69.
    // It is 18 wide whatever room there is, and its tip at 42 stops short of the rectangle's edge
    // at 20.
    expectPoints(pathPoints(paths[0].path), { { 11, 69 }, { 11, 51 }, { 20, 42 }, { 29, 51 }, { 29, 69 } });
    EXPECT_TRUE(paths[1].filled);
    // The fill colour may be set anywhere in the recording, so it is searched for. The final line
    // is checked by position, since black has to be the last stroke colour set.
    EXPECT_NE(std::find(recorded.begin(), recorded.end(), "setFillColor " + toString(drawer.tolvekColor())),
        recorded.end());
    EXPECT_EQ(recorded.back(), "setStrokeColor " + toString(Color::black()));
}

TEST_F(DrawerPathSymbols, SlashAndHook)
{
    RecordingCanvas canvas;
    drawer.PSFermSlash(canvas, 0, 0, 24);
    drawer.PSDrawHook(canvas, 0, 0, 24);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    // The second line of the slash is the first one moved 4 to the right.
    expectPoints(pathPoints(paths[0].path), { { -3, -3 }, { 3, 9 }, { 1, -3 }, { 7, 9 } });
    EXPECT_NEAR(paths[0].width, 24.0 / 18, 1e-6);
    EXPECT_TRUE(paths[1].filled);
    // For the hook, the fill and this fourth point are what is compared.
    expectPoint(pathPoints(paths[1].path)[3], 4, -2);
}

} // namespace
} // namespace tessarel
