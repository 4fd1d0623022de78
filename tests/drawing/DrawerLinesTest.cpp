// Lines with their screen hairlines, the dash pattern, arrows and rounded outlines.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::firstPath;
using test::lines;

struct DrawerLines : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };
};

TEST_F(DrawerLines, ThinLinesOnScreenBecomeHairlines)
{
    struct Row {
        const char* name;
        bool screen;
        float width;
        std::optional<float> backingScale;
        bool antialiasingPreference;
        bool hairline;
    };
    // A screen line becomes a hairline up to and including width 1, unless antialiasing is wanted
    // by the preference or by a backing scale of 2. A scale of 3 does not count, nor does an unset
    // one. Print keeps the width.
    const Row rows[] = {
        { "screen, thin", true, 0.5F, std::nullopt, false, true },
        { "screen, exactly 1", true, 1.0F, std::nullopt, false, true },
        { "screen, wide", true, 1.5F, std::nullopt, false, false },
        { "print, thin", false, 0.5F, std::nullopt, false, false },
        { "screen at scale 2", true, 0.5F, 2.0F, false, false },
        { "screen at scale 3", true, 0.5F, 3.0F, false, true },
        { "antialiasing preference", true, 0.5F, 1.0F, true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawingPreferences preferences;
        preferences.backingScaleFactor = row.backingScale;
        preferences.antialiasingOn = row.antialiasingPreference;
        drawer.setPreferences(preferences);
        RecordingCanvas canvas(row.screen);
        drawer.drawLineWithWidth(canvas, 10.3F, 20.7F, 100.6F, 20.2F, row.width);
        if (row.hairline) {
            // Each coordinate keeps its whole part and gets a half: 10.3 becomes 10.5, and 20.7
            // and 20.2 both become 20.5, which makes the line level. Antialiasing is switched off
            // between saveState and restoreState, so later drawing is not affected.
            EXPECT_EQ(lines(canvas),
                (std::vector<std::string> { "saveState", "setAntialiasing 0", "setLineWidth 0.1",
                    "strokePath M 10.5 20.5 L 100.5 20.5", "restoreState" }));
        } else {
            const Path& path = firstPath(canvas);
            ASSERT_EQ(path.elements().size(), 2U);
            EXPECT_NEAR(path.elements()[0].points[0].x, 10.3, 1e-5);
            EXPECT_NEAR(path.elements()[1].points[0].y, 20.2, 1e-5);
            EXPECT_NEAR(canvas.calls()[1].numbers[0], row.width, 1e-6);
            EXPECT_EQ(canvas.calls()[1].kind, CanvasCall::Kind::SetLineWidth);
        }
    }
}

TEST_F(DrawerLines, ThinLinesAreHairlinesInPrintToo)
{
    RecordingCanvas canvas(false);
    drawer.drawThinLine(canvas, -3.7F, 5.2F, 8.9F, 5.2F);
    // The fraction is cut toward zero before the half is added: -3.7 gives -3 + 0.5 = -2.5, where
    // rounding down would give -3.5. Index 3 is the stroke, after the saved state, the
    // antialiasing and the width.
    EXPECT_EQ(lines(canvas)[3], "strokePath M -2.5 5.5 L 8.5 5.5");
}

TEST_F(DrawerLines, DashPatternScalesFromSize24)
{
    DrawingPreferences preferences;
    preferences.dashDash = 3;
    preferences.dashGap = 2;
    drawer.setPreferences(preferences);
    RecordingCanvas canvas;
    drawer.PSSetDotted(canvas, 36);
    drawer.PSSetSolid(canvas, 36);
    // The pattern grows with size / 24: at 36, 3 * 1.5 = 4.5 and 2 * 1.5 = 3. The phase stays 1,
    // also for the empty pattern that makes lines solid again.
    EXPECT_EQ(lines(canvas), (std::vector<std::string> { "setLineDash [ 4.5 3 ] phase 1", "setLineDash [ ] phase 1" }));

    canvas.clear();
    drawer.PSFrameDashedRectWithWidth(canvas, 2, { 0, 0, 10, 5 });
    // The frame uses the dash lengths unscaled and ends with the empty pattern, so the dashes do
    // not carry on into later strokes.
    EXPECT_EQ(lines(canvas).front(), "setLineDash [ 3 2 ] phase 1");
    EXPECT_EQ(lines(canvas).back(), "setLineDash [ ] phase 1");
}

TEST_F(DrawerLines, ArrowheadTipAndNotch)
{
    RecordingCanvas canvas;
    drawer.arrowhead(canvas, 2, 0, 0, 10, 10);
    const Path& path = firstPath(canvas);
    ASSERT_GE(path.elements().size(), 4U);
    // The outline starts at the notch, which sits on the line's end at 10, 10. The tip is the
    // third element, 12 farther along the direction from 0, 0: on the diagonal that adds 12 /
    // 1.4142 = 8.485 to both x and y.
    const Point notch = path.elements()[0].points[0];
    const Point tip = path.elements()[2].points[0];
    EXPECT_NEAR(notch.x, 10, 1e-5);
    EXPECT_NEAR(notch.y, 10, 1e-5);
    EXPECT_NEAR(tip.x, 10 + 12 / std::sqrt(2.0), 1e-4);
    EXPECT_NEAR(tip.y, 18.485, 1e-3);

    canvas.clear();
    drawer.PSUpArrowHead(canvas, 0, 50, 24);
    EXPECT_NEAR(firstPath(canvas).elements()[0].points[0].y, 46, 1e-5);
    // The tips mirror each other, 5 above the y passed for the up head and 5 below it for the down
    // head; the up head's notch is 4 below that y.
    EXPECT_NEAR(firstPath(canvas).elements()[2].points[0].y, 55, 1e-5);
    canvas.clear();
    drawer.PSDownArrowHead(canvas, 0, 50, 24);
    EXPECT_NEAR(firstPath(canvas).elements()[2].points[0].y, 45, 1e-5);
}

// The rounded outlines set their colours and leave the fill colour set.
TEST_F(DrawerLines, RoundedOutlinesLeaveTheirColour)
{
    RecordingCanvas canvas;
    drawer.PSFillRectWithWidthRounded(canvas, 1, 3, { 0, 0, 20, 10 });
    const auto recorded = lines(canvas);
    EXPECT_EQ(recorded.back().rfind("fillPath", 0), 0U);
    EXPECT_EQ(recorded[recorded.size() - 2], "setStrokeColor " + toString(Color { 0.8F, 0.8F, 1.0F, 0.25F }));
    const Rect inner = firstPath(canvas).boundingBox();
    // The outline is inset by 1 on both sides: 20 - 2 * 1 = 18.
    EXPECT_NEAR(inner.x, 1, 1e-5);
    EXPECT_NEAR(inner.width, 18, 1e-5);
}

TEST_F(DrawerLines, ButtonArrowsUseTheButtonColourUnlessHighlighted)
{
    RecordingCanvas canvas;
    drawer.PSDownArrow(canvas, false, 0, 0);
    EXPECT_EQ(lines(canvas)[0], "setFillColor " + toString(drawer.buttonColor()));
    canvas.clear();
    drawer.PSDownArrow(canvas, true, 0, 0);
    EXPECT_EQ(lines(canvas)[0], "setFillColor " + toString(Color { 1, 0, 0, 1 }));
}

TEST_F(DrawerLines, PageMarkers)
{
    RecordingCanvas canvas;
    drawer.PSContinueArrow(canvas, 100, 80, 20);
    const auto recorded = lines(canvas);
    EXPECT_EQ(recorded[1], "setLineWidth 2");
    EXPECT_EQ(recorded[2], "strokePath M 100 80 L 100 20");
    // The arrows are painted last. Their box is centred on the line at x 100: 82.5 + 35 / 2 = 100.
    const Rect arrows = canvas.calls().back().path.boundingBox();
    EXPECT_NEAR(arrows.x, 82.5, 1e-5);
    EXPECT_NEAR(arrows.width, 35, 1e-5);
    EXPECT_NEAR(arrows.y, 42.5, 1e-5);
}

} // namespace
} // namespace tessarel
