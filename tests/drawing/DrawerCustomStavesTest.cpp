// Staves of chosen line positions and custom staves with their band.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::painted;
using test::subpathStarts;

// The tests record a staff, take the starting height of each line from the painted path and
// compare the list with worked positions. Print and screen recordings differ in how heights are
// placed and in the line width.
struct DrawerCustomStaves : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };

    // Each staff line is a subpath of one painted path, so the start of a subpath gives the height
    // of its line. The list keeps drawing order and duplicates, which the tests for argument order
    // and repeated lines depend on.
    static std::vector<double> heights(const Path& path)
    {
        std::vector<double> result;
        for (Point start : subpathStarts(path))
            result.push_back(start.y);
        return result;
    }
};

TEST_F(DrawerCustomStaves, PartialStaves)
{
    struct Row {
        const char* name;
        bool screen;
        std::function<void(Drawer&, Canvas&)> draw;
        std::vector<double> lines;
    };
    const Row rows[] = {
        { "PS2Staff 2 4, print", false, [](Drawer& d, Canvas& c) { d.PS2Staff(c, 0, 100, 50, 22, 2, 4); }, { 105, 115 } },
        { "PS2Staff 2 4, screen", true, [](Drawer& d, Canvas& c) { d.PS2Staff(c, 0, 100, 50, 22, 2, 4); },
            { 105.5, 115.5 } },
        { "PS3Staff 1 3 5", false, [](Drawer& d, Canvas& c) { d.PS3Staff(c, 0, 100, 50, 24, 1, 3, 5); },
            { 100, 112, 124 } },
        { "PS4Staff in argument order", false,
            [](Drawer& d, Canvas& c) { d.PS4Staff(c, 0, 100, 50, 24, 5, 1, 3, 7); }, { 124, 100, 112, 136 } },
        { "PS4Staff 1 1 1 1", false, [](Drawer& d, Canvas& c) { d.PS4Staff(c, 0, 100, 50, 24, 1, 1, 1, 1); },
            { 100, 100, 100, 100 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas(row.screen);
        row.draw(drawer, canvas);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_EQ(heights(paths[0].path), row.lines);
        // The third letter of the row name selects the size, 22 for PS2Staff and 24 for the
        // others, so renaming a row can change the expected width. On screen the width is 0.1
        // whatever the size.
        EXPECT_NEAR(paths[0].width, row.screen ? 0.1 : drawer.preferences().staffThickness * (row.name[2] == '2' ? 22 : 24),
            1e-6);
    }
}

// Entries are 2 points apart at size 16, and entry 5 lies on the given height. Entry 0 is thus at
// 200 - 10 = 190 and entry 18 at 200 + 26 = 226. The band reaches from the lowest drawn entry to
// the highest, so it needs two different entries to have any height.
TEST_F(DrawerCustomStaves, CustomStaves)
{
    const Color line { 0.2F, 0.3F, 0.4F, 1 };
    const Color band { 0.9F, 0.9F, 0.5F, 0.5F };
    struct Row {
        const char* name;
        std::vector<std::size_t> drawn;
        float y;
        bool screen;
        std::optional<Rect> band;
        std::vector<double> lines;
    };
    const Row rows[] = {
        { "entries 5 and 13", { 5, 13 }, 200, false, Rect { 0, 200, 80, 16 }, { 200, 216 } },
        { "the five lines of a staff", { 5, 7, 9, 11, 13 }, 200, false, Rect { 0, 200, 80, 16 },
            { 200, 204, 208, 212, 216 } },
        { "only entry 9 has no band", { 9 }, 200, false, std::nullopt, { 208 } },
        { "only entry 0 has no band", { 0 }, 200, false, std::nullopt, { 190 } },
        { "all 19", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }, 200, false,
            Rect { 0, 190, 80, 36 }, { 190, 192, 194, 196, 198, 200, 202, 204, 206, 208, 210, 212, 214, 216, 218, 220,
                222, 224, 226 } },
        { "printed lines are cut to whole points", { 5 }, 100.7F, false, std::nullopt, { 100 } },
        { "screen lines stay where they fall", { 5 }, 100.7F, true, std::nullopt, { 100.7F } },
        { "nothing drawn", {}, 200, false, std::nullopt, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The braces set the entries to zero, meaning not drawn; without them the entries left out
        // of a row would hold undefined values.
        Drawer::CustomStaffLines lines {};
        for (std::size_t entry : row.drawn)
            lines[entry] = 1;
        RecordingCanvas canvas(row.screen);
        drawer.PSStaffArray(canvas, 0, row.y, 80, 16, lines, line, band);
        const auto paths = painted(canvas);
        // Index of the path that holds the lines. The band is painted first so that it lies
        // beneath them, which moves the lines to index 1.
        std::size_t next = 0;
        if (row.band) {
            ASSERT_FALSE(paths.empty());
            EXPECT_TRUE(paths[0].filled);
            EXPECT_EQ(paths[0].path.boundingBox(), *row.band);
            EXPECT_EQ(test::fillColours(canvas).at(0), (std::vector<double> { band.red, band.green, band.blue, band.alpha }));
            next = 1;
        }
        if (row.lines.empty()) {
            EXPECT_EQ(paths.size(), next);
        } else {
            ASSERT_EQ(paths.size(), next + 1);
            // The heights are compared exactly, so the fractional row has to say 100.7F: the
            // double 100.7 is a different number.
            EXPECT_EQ(heights(paths[next].path), row.lines);
            EXPECT_NEAR(paths[next].width, row.screen ? 0.1 : drawer.preferences().staffThickness * 16, 1e-6);
        }
        // The line colour is left set.
        const auto calls = test::lines(canvas);
        // Searching from the end finds the colour in force after the call. The row with nothing
        // drawn is checked too, so the colour has to be set even when no line follows.
        const auto lastStroke = std::find_if(calls.rbegin(), calls.rend(),
            [](const std::string& call) { return call.rfind("setStrokeColor", 0) == 0; });
        ASSERT_NE(lastStroke, calls.rend());
        EXPECT_EQ(*lastStroke, "setStrokeColor " + toString(line));
    }
}

} // namespace
} // namespace tessarel
