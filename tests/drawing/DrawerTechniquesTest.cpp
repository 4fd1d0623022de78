// Technique signs, measure rests and tremolo marks.
#include <gtest/gtest.h>

#include <functional>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::drawnGlyphs;
using test::expectPoint;
using test::expectPoints;
using test::painted;
using test::pathPoints;

// Draws signs, measure rests and tremolos on a fresh RecordingCanvas each time and checks the
// geometry that was painted. A table row gives the arguments and the expected result. Paths are
// compared in drawing order, so their index matters, and the digits of a rest are read separately
// through drawnGlyphs. Signs and tremolos are placed at (100, 50) with size 24, which lets their
// offsets be read straight from the numbers.
struct DrawerTechniques : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };
};

TEST_F(DrawerTechniques, TechniqueSigns)
{
    struct Stroke {
        bool filled;
        double width;
        // Bounds of the path alone, without its line width: the second stroke of PSDrawBartokPizz
        // is 1 thick, yet its box has width 0.
        Rect bounds;
    };
    struct Row {
        const char* name;
        std::function<void(Drawer&, Canvas&)> draw;
        std::vector<Stroke> strokes;
    };
    // In PSDrawDamp both boxes are centred on the point: the one 9.6 wide begins at 100 - 4.8 =
    // 95.2 and the one 16 wide at 92. PSDrawDampAll adds a third stroke with the same box as the
    // second.
    const Row rows[] = {
        { "PSDrawBartokPizz", [](Drawer& d, Canvas& c) { d.PSDrawBartokPizz(c, 100, 50, 24); },
            { { false, 1, { 96, 46, 8, 8 } }, { false, 1, { 100, 50, 0, 8 } } } },
        { "PSDrawDamp", [](Drawer& d, Canvas& c) { d.PSDrawDamp(c, 100, 50, 24); },
            { { false, 1.5, { 95.2, 45.2, 9.6, 9.6 } }, { false, 1.5, { 92, 42, 16, 16 } } } },
        { "PSDrawDampAll", [](Drawer& d, Canvas& c) { d.PSDrawDampAll(c, 100, 50, 24); },
            { { false, 1.5, { 95.2, 45.2, 9.6, 9.6 } }, { false, 1.5, { 92, 42, 16, 16 } },
                { false, 1.5, { 92, 42, 16, 16 } } } },
        { "PSDrawNailPizz", [](Drawer& d, Canvas& c) { d.PSDrawNailPizz(c, 100, 50, 24); },
            { { false, 1, { 96, 46, 8, 8 } }, { true, 1, { 99, 49, 2, 2 } } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        row.draw(drawer, canvas);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), row.strokes.size());
        for (std::size_t index = 0; index < paths.size(); ++index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(paths[index].filled, row.strokes[index].filled);
            // A fill has no line width to compare, so the 1 given for the filled stroke of
            // PSDrawNailPizz has no effect.
            if (!paths[index].filled) {
                EXPECT_NEAR(paths[index].width, row.strokes[index].width, 1e-6);
            }
            const Rect box = paths[index].path.boundingBox();
            const Rect& want = row.strokes[index].bounds;
            EXPECT_NEAR(box.x, want.x, 1e-3);
            EXPECT_NEAR(box.y, want.y, 1e-3);
            EXPECT_NEAR(box.width, want.width, 1e-3);
            EXPECT_NEAR(box.height, want.height, 1e-3);
        }
    }
}

TEST_F(DrawerTechniques, NailIsOneClosedCrescent)
{
    RecordingCanvas canvas;
    drawer.PSDrawNail(canvas, 100, 50, 24);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 1U);
    EXPECT_DOUBLE_EQ(paths[0].width, 1);
    // The first and last points are both (96, 48), so the outline comes back to where it began. It
    // runs to (104, 48) through points at y 54 and returns through points at y 51, which gives the
    // crescent its thickness.
    expectPoints(pathPoints(paths[0].path),
        { { 96, 48 }, { 97, 54 }, { 103, 54 }, { 104, 48 }, { 103, 51 }, { 97, 51 }, { 96, 48 } });
}

TEST_F(DrawerTechniques, MeasureRests)
{
    struct Row {
        int count;
        std::vector<Point> bar;
        std::size_t digits;
        double digitX;
    };
    // The gap is centred on 150 and widens with the number of digits: its half width is 6.6, 9.6
    // and 13.8 for one to three digits, then 4.2 more for each further one, so ten digits give
    // 13.8 + 7 * 4.2 = 43.2 and a gap from 106.8. The first digit stands 2 inside the gap. Zero
    // and negative counts leave the bar unbroken and without digits.
    const Row rows[] = {
        { 5, { { 100, 50 }, { 143.4, 50 }, { 156.6, 50 }, { 200, 50 } }, 1, 145.4 },
        { 12, { { 100, 50 }, { 140.4, 50 }, { 159.6, 50 }, { 200, 50 } }, 2, 142.4 },
        { 123, { { 100, 50 }, { 136.2, 50 }, { 163.8, 50 }, { 200, 50 } }, 3, 138.2 },
        // Counts past the digit table's three places draw every digit, each widening the gap.
        { 1234, { { 100, 50 }, { 132, 50 }, { 168, 50 }, { 200, 50 } }, 4, 134 },
        { 2147483647, { { 100, 50 }, { 106.8, 50 }, { 193.2, 50 }, { 200, 50 } }, 10, 108.8 },
        { 0, { { 100, 50 }, { 200, 50 } }, 0, 0 },
        { -3, { { 100, 50 }, { 200, 50 } }, 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        RecordingCanvas canvas;
        drawer.PSMeasureRest(canvas, row.count, 0, 100, 50, 200, 24);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 2U);
        EXPECT_DOUBLE_EQ(paths[0].width, 1);
        // Path 0 holds both end strokes, which reach a quarter of the size to either side of the
        // bar, from 50 - 6 to 50 + 6.
        expectPoints(pathPoints(paths[0].path), { { 100, 44 }, { 100, 56 }, { 200, 44 }, { 200, 56 } });
        EXPECT_DOUBLE_EQ(paths[1].width, 6);
        expectPoints(pathPoints(paths[1].path), row.bar);
        const auto glyphs = drawnGlyphs(canvas);
        ASSERT_EQ(glyphs.size(), row.digits);
        // Rests without digits have no glyph to read a position from.
        if (row.digits > 0) {
            EXPECT_NEAR(glyphs[0].position.x, row.digitX, 1e-3);
        }
    }
}

TEST_F(DrawerTechniques, TremoloKinds)
{
    struct Row {
        int kind;
        std::size_t paths;
        bool filled;
        Rect bounds;
    };
    // Kinds 1, 3 and 4 are that many slashes. The edge at y 53 stays, and each slash beyond the
    // first adds 4 towards smaller y: 6.4 + 2 * 4 = 14.4 for three. Kinds 5 to 7 are stroked in a
    // 6 by 6 box centred on the point, and the kinds 0, -1 and 9 paint nothing.
    const Row rows[] = {
        { 1, 1, true, { 96, 46.6, 8, 6.4 } },
        { 3, 1, true, { 96, 38.6, 8, 14.4 } },
        { 4, 1, true, { 96, 34.6, 8, 18.4 } },
        { 5, 1, false, { 97, 47, 6, 6 } },
        { 6, 1, false, { 97, 47, 6, 6 } },
        { 7, 1, false, { 97, 47, 6, 6 } },
        { 8, 1, true, {} },
        { 0, 0, false, {} },
        { -1, 0, false, {} },
        { 9, 0, false, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        RecordingCanvas canvas;
        drawer.PSDrawTrem(canvas, 100, 50, 24, row.kind);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), row.paths);
        if (row.paths == 0)
            continue;
        EXPECT_EQ(paths[0].filled, row.filled);
        if (!row.filled) {
            EXPECT_DOUBLE_EQ(paths[0].width, 1);
        }
        // Kind 8 leaves its bounds empty, which skips the box; its starting point is checked at
        // the end of the test instead.
        if (row.bounds.width > 0) {
            const Rect box = paths[0].path.boundingBox();
            EXPECT_NEAR(box.x, row.bounds.x, 1e-3);
            EXPECT_NEAR(box.y, row.bounds.y, 1e-3);
            EXPECT_NEAR(box.width, row.bounds.width, 1e-3);
            EXPECT_NEAR(box.height, row.bounds.height, 1e-3);
        }
    }
    // Kind 3: three slashes 8 wide, 4 high and 2.4 thick, 4 apart, the first from (96, 49).
    RecordingCanvas three;
    drawer.PSDrawTrem(three, 100, 50, 24, 3);
    const auto starts = test::subpathStarts(painted(three)[0].path);
    expectPoints(starts, { { 96, 49 }, { 96, 45 }, { 96, 41 } });
    const auto corners = pathPoints(painted(three)[0].path);
    // The slice of four corners below needs at least that many points.
    ASSERT_GE(corners.size(), 4U);
    expectPoints({ corners.begin(), corners.begin() + 4 }, { { 96, 49 }, { 104, 53 }, { 104, 50.6 }, { 96, 46.6 } });
    RecordingCanvas z;
    drawer.PSDrawTrem(z, 100, 50, 24, 8);
    expectPoint(pathPoints(painted(z)[0].path).front(), 95.5, 56.4);
}

} // namespace
} // namespace tessarel
