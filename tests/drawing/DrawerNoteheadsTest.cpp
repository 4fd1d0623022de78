// Noteheads built from lines and the breve.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::painted;
using test::pathPoints;

TEST(DrawerNoteheads, OutlinesAndWidths)
{
    using Head = void (Drawer::*)(Canvas&, float, float, float);
    struct Row {
        const char* name;
        Head head;
        float size;
        bool filled;
        double width;
        std::vector<Point> points;
    };
    // Outlines scale with the size: the triangle is 6 wide and 8 high at 24, and 12 by 16 at 48,
    // with a stroke that stays 1. The strokes of the open diamond, cross, inhale and exhale are
    // size / 32, so 28 gives 0.875 and 50 gives 1.5625. Inhale and exhale are the same triangle
    // mirrored in x.
    const Row rows[] = {
        { "up triangle", &Drawer::PSUpTriangleHead, 24, false, 1,
            { { -3.428571, -4 }, { 2.571429, -4 }, { -0.428571, 4 } } },
        { "down triangle", &Drawer::PSDownTriangleHead, 48, false, 1,
            { { -6.857143, 8 }, { 5.142857, 8 }, { -0.857143, -8 } } },
        { "solid diamond", &Drawer::PSCSDiamondHead, 28, true, 1, { { 0, 4 }, { 4, 0 }, { 0, -4 }, { -4, 0 } } },
        { "open diamond", &Drawer::PSCDiamondHead, 28, false, 0.875, { { 0, 4 }, { 4, 0 }, { 0, -4 }, { -4, 0 } } },
        { "cross", &Drawer::PSXNoteHead, 50, false, 1.5625, { { -7, -7 }, { 7, 7 }, { -7, 7 }, { 7, -7 } } },
        { "inhale", &Drawer::PSInhaleHead, 24, false, 0.75, { { -12, 0 }, { 4, -6 }, { 4, 6 } } },
        { "exhale", &Drawer::PSExhaleHead, 24, false, 0.75, { { 12, 0 }, { -4, -6 }, { -4, 6 } } },
    };
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.head)(canvas, 0, 0, row.size);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_EQ(paths[0].filled, row.filled);
        // The solid diamond is filled and not stroked, so the width in its row is not compared.
        if (!row.filled) {
            EXPECT_NEAR(paths[0].width, row.width, 1e-6);
        }
        // The table gives sevenths to six decimals, 24 / 7 as 3.428571, hence a tolerance of 1e-4.
        test::expectPoints(pathPoints(paths[0].path), row.points, 1e-4);
    }
}

TEST(DrawerNoteheads, BreveBarsAndBody)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    RecordingCanvas canvas;
    drawer.PSDrawBreve(canvas, 0, 0, 24);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    EXPECT_NEAR(paths[0].width, 0.5, 1e-9);
    // Both bars are in one path, 5.5 to either side of x and 9 high. The body, stroked four times
    // as wide, takes the middle half of that height, from -2.25 to 2.25.
    test::expectPoints(pathPoints(paths[0].path), { { -5.5, -4.5 }, { -5.5, 4.5 }, { 5.5, 4.5 }, { 5.5, -4.5 } });
    EXPECT_NEAR(paths[1].width, 2, 1e-9);
    test::expectPoints(pathPoints(paths[1].path), { { -5.5, -2.25 }, { 5.5, -2.25 }, { 5.5, 2.25 }, { -5.5, 2.25 } });
}

} // namespace
} // namespace tessarel
