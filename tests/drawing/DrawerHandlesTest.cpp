// Drag handles, cursor buttons and track-list buttons.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::expectPoint;
using test::painted;
using test::pathPoints;

constexpr Color kRed { 1, 0, 0, 1 };
constexpr Color kBlue { 0, 0, 1, 1 };

// drawer is built from fonts, so fonts must stay declared first: members are built in that order
// and destroyed in reverse. Google Test makes a new fixture for each test, so nothing set on
// drawer carries over.
struct DrawerHandles : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };
};

TEST_F(DrawerHandles, HandlesAtWholePointsInTheirColours)
{
    using Handle = void (Drawer::*)(Canvas&, float, float, bool);
    struct Row {
        const char* name;
        Handle handle;
        float x;
        float y;
        bool selected;
        Point tip;
        Color color;
        double height;
    };
    // Positions are rounded before the handle is placed, with halves going down. The last row
    // shows it: -0.5 becomes -1 and the tip lies 14 to the right, at 13, while 2.5 becomes 2.
    // Rounding halves to even or cutting off the fraction would give 14 instead. The barline
    // handle at 100.4, 50.6 starts from 100, 51 and has its tip 12 lower, at 39.
    const Row rows[] = {
        { "staff", &Drawer::PSStaffButton, 100.4F, 50.6F, false, { 114, 51 }, drawer.barlineColor(), 6 },
        { "barline", &Drawer::PSBarlineButton, 100.4F, 50.6F, false, { 100, 39 }, drawer.barlineColor(), 19.5 },
        { "spine, selected", &Drawer::PSSpineButton, 10.5F, 20.5F, true, { 10, 11 }, kRed, 15.5 },
        { "staff, half down", &Drawer::PSStaffButton, -0.5F, 2.5F, true, { 13, 2 }, kRed, 6 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.handle)(canvas, row.x, row.y, row.selected);
        const auto recorded = test::lines(canvas);
        // The handle colour is set before anything else, and the stroke colour is black at the
        // end, so a selected handle's red does not reach later strokes.
        EXPECT_EQ(recorded.front(), "setFillColor " + toString(row.color));
        EXPECT_EQ(recorded.back(), "setStrokeColor " + toString(Color::black()));
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        EXPECT_EQ(pathPoints(paths[0].path).front(), row.tip);
        EXPECT_NEAR(paths[0].path.boundingBox().height, row.height, 1e-9);
    }
}

TEST_F(DrawerHandles, CursorButtons)
{
    // One canvas serves the whole sequence; clear() between the buttons keeps painted() from
    // returning the paths of the previous one.
    RecordingCanvas canvas;
    drawer.PSSharpButton(canvas, { 10, 20 }, 20);
    const auto glyphs = test::drawnGlyphs(canvas);
    ASSERT_EQ(glyphs.size(), 1U);
    expectPoint(glyphs[0].position, 6, 20);
    EXPECT_EQ(glyphs[0].pointSize, 20);
    // The up arrow drawn at size 30: its shaft from 5 below y to 5 above at x 13.
    auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    test::expectPoints(pathPoints(paths[0].path), { { 13, 15 }, { 13, 25 } });

    canvas.clear();
    drawer.PSFlatButton(canvas, { 10, 20 }, 20);
    paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    // The flat's shaft is also 10 long at x 13 but is drawn downwards, from 7.5 above y 20 to 2.5
    // below, so the first point is the upper end.
    test::expectPoints(pathPoints(paths[0].path), { { 13, 27.5 }, { 13, 17.5 } });

    canvas.clear();
    drawer.PSRestButton(canvas, { 10, 20 }, 20);
    paths = painted(canvas);
    ASSERT_EQ(paths.size(), 1U);
    // Two strokes of length 5 cross at 6, 22: one from 3.5 to 8.5 in x, the other from 19.5 to
    // 24.5 in y. Both are in one path, hence the count of 1.
    test::expectPoints(pathPoints(paths[0].path), { { 3.5, 22 }, { 8.5, 22 }, { 6, 19.5 }, { 6, 24.5 } });
    EXPECT_NEAR(paths[0].width, 20.0 / 12, 1e-6);

    canvas.clear();
    drawer.PSUndoButton(canvas, { 0, 0 }, 24);
    paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    EXPECT_NEAR(paths[0].width, 2, 1e-6);
    expectPoint(paths[0].path.elements()[0].points[0], 9.6, -2.4);
    EXPECT_TRUE(paths[1].filled);

    canvas.clear();
    drawer.PSDragArrow(canvas, { 0, 0 }, 20);
    paths = painted(canvas);
    ASSERT_EQ(paths.size(), 1U);
    const Rect arrow = paths[0].path.boundingBox();
    EXPECT_NEAR(arrow.x, -6, 1e-5);
    EXPECT_NEAR(arrow.width, 12, 1e-5);
    EXPECT_NEAR(arrow.height, 12, 1e-5);
    EXPECT_NEAR(paths[0].width, 0.5, 1e-9);

    canvas.clear();
    drawer.buttonStaff(canvas, 100, 50, 16);
    paths = painted(canvas);
    ASSERT_EQ(paths.size(), 1U);
    // The size is taken to both sides of x and below y: 100 - 16 = 84, 100 + 16 = 116 and 50 - 16
    // = 34.
    expectPoint(paths[0].path.elements()[0].points[0], 84, 34);
    expectPoint(paths[0].path.elements()[1].points[0], 116, 34);
}

TEST_F(DrawerHandles, TrackButtonsWithLetters)
{
    struct Row {
        const char* name;
        void (Drawer::*button)(Canvas&, const Rect&);
        Color fill;
        const char* letter;
        double letterX;
    };
    // On and off differ in the fill alone; letter and position stay the same, so the letter does
    // not jump when the button is switched.
    const Row rows[] = {
        { "mute on", &Drawer::drawMuteOn, { 0.97647F, 0.86667F, 0, 1 }, "M", 3.6 },
        { "mute off", &Drawer::drawMuteOff, { 0.8F, 0.8F, 0.8F, 1 }, "M", 3.6 },
        { "solo on", &Drawer::drawSoloOn, kRed, "S", 4.6 },
        { "solo off", &Drawer::drawSoloOff, { 0.8F, 0.8F, 0.8F, 1 }, "S", 4.6 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.button)(canvas, { 0, 0, 20, 16 });
        const auto recorded = test::lines(canvas);
        EXPECT_EQ(recorded.front(), "setFillColor " + toString(row.fill));
        const CanvasCall* letter = test::firstCall(canvas, CanvasCall::Kind::DrawText);
        ASSERT_TRUE(letter);
        EXPECT_EQ(letter->text, row.letter);
        EXPECT_EQ(letter->font->pointSize(), 16);
        EXPECT_NEAR(letter->numbers[0], row.letterX, 1e-5);
        // The line's lower left corner 0.15 h below 0.1 h: at -0.8, its baseline above.
        EXPECT_NEAR(letter->numbers[1], -0.8 + letter->font->descent(), 1e-4);
    }
}

TEST_F(DrawerHandles, GradientButtons)
{
    const Rect rect { 0, 0, 40, 20 };
    for (bool on : { false, true }) {
        SCOPED_TRACE(on);
        RecordingCanvas canvas;
        drawer.drawPlusOff(canvas, rect, on);
        const auto fills = test::callsOf(canvas, {CanvasCall::Kind::SetFillColor});
        // The gradient is painted in bands with their own fill colours; a lower bound leaves the
        // number of bands free.
        ASSERT_GE(fills.size(), 3U);
        // The first band is the top one.
        const double topRed = fills.front()->numbers[0];
        EXPECT_NEAR(topRed, on ? 0.6 : 1.0, 0.02);
        const CanvasCall* plus = test::firstCall(canvas, CanvasCall::Kind::DrawText);
        ASSERT_TRUE(plus);
        EXPECT_EQ(plus->text, "+");
        EXPECT_NEAR(plus->numbers[0], 12, 1e-5);
        const Color symbol = on ? kBlue : Color::black();
        // The symbol's colour stays set after the text, which keeps its own state.
        const auto recorded = test::lines(canvas);
        // Searching from the back finds the last stroke colour set; rfind with position 0 tests
        // for a prefix. The ASSERT that follows keeps the iterator from being read when no such
        // line exists.
        const auto lastStroke = std::find_if(recorded.rbegin(), recorded.rend(),
            [](const std::string& line) { return line.rfind("setStrokeColor", 0) == 0; });
        ASSERT_NE(lastStroke, recorded.rend());
        EXPECT_EQ(*lastStroke, "setStrokeColor " + toString(symbol));
        EXPECT_NE(test::firstCall(canvas, CanvasCall::Kind::ClipToPath), nullptr);
    }
    RecordingCanvas canvas;
    drawer.drawFormatButton(canvas, rect, true);
    const auto paths = painted(canvas);
    // The arrow is painted last. It leaves 4 free on both sides of the 40 wide button (4 + 32 =
    // 36), and its box begins 12 below the middle height of 10, at -2, so it reaches past the
    // button's edge at 0.
    const Rect arrow = paths.back().path.boundingBox();
    EXPECT_TRUE(paths.back().filled);
    EXPECT_NEAR(arrow.x, 4, 1e-5);
    EXPECT_NEAR(arrow.width, 32, 1e-5);
    EXPECT_NEAR(arrow.y, 10 - 12, 1e-5);
}

TEST_F(DrawerHandles, LogLineOfARectangle)
{
    // The last two numbers are the far edges, not the width and height: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(Drawer::NSLogRect("frame", { 1, 2, 3, 4 }), "frame dimensions 1.000000 2.000000 4.000000 6.000000");
}

} // namespace
} // namespace tessarel
