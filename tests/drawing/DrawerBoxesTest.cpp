// Follower frames and beat labels, beat and title boxes, control points.
#include <gtest/gtest.h>

#include <functional>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::drawnTexts;
using test::expectPoints;
using test::painted;
using test::pathPoints;

struct DrawerBoxes : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };

    // Where the text placer puts a text handed to it at (x, y).
    Point placed(std::string_view text, float x, float y, float size)
    {
        // Draws the text on a canvas of its own and reads back where it landed. The placer may
        // move a text from the point it is given, so tests compare with this result instead of
        // repeating its offsets.
        RecordingCanvas expected;
        drawer.placeCharAt(expected, text, x, y, drawer.makeFont("Helvetica", size));
        // Needs a text that is really drawn, since at(0) throws when nothing was recorded.
        return drawnTexts(expected).at(0).at;
    }
};

// Lists the components in the order red, green, blue, alpha, to be compared with the recorded fill
// colours.
std::vector<double> colour(const Color& color)
{
    return { color.red, color.green, color.blue, color.alpha };
}

TEST_F(DrawerBoxes, Frames)
{
    struct Row {
        const char* name;
        std::function<void(Drawer&, Canvas&)> draw;
        double frameWidth;
        double extraWidth;
        // Points of the last path painted, the mark added to the frame. For PSKillFwdBox that is
        // two separate strokes, one from the frame's edge at 50 to 38 and one from 82 to 94, which
        // starts 12 beyond the other edge at 70.
        std::vector<Point> extra;
    };
    const Row rows[] = {
        { "PSFwdBox", [](Drawer& d, Canvas& c) { d.PSFwdBox(c, 100, 50, 60, 20, 24); }, 2, 1,
            { { 100, 50 }, { 100, 44 }, { 112, 44 }, { 108, 48 }, { 112, 44 }, { 108, 40 } } },
        { "PSKillFwdBox", [](Drawer& d, Canvas& c) { d.PSKillFwdBox(c, 100, 50, 60, 20, 24); }, 2, 3,
            { { 100, 50 }, { 100, 38 }, { 100, 82 }, { 100, 94 } } },
        { "PSMaxBox", [](Drawer& d, Canvas& c) { d.PSMaxBox(c, 100, 50, 60, 20, 24); }, 1, 1,
            { { 100, 50 }, { 100, 38 }, { 96, 42 }, { 100, 38 }, { 104, 42 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        row.draw(drawer, canvas);
        const auto paths = painted(canvas);
        // At least two rather than exactly two, because PSMaxBox paints its filled tabs between
        // the frame and the arrow. The frame is therefore read from the front and the mark from
        // the back.
        ASSERT_GE(paths.size(), 2U);
        EXPECT_DOUBLE_EQ(paths[0].width, row.frameWidth);
        // The frame starts 5 to the left of the x given and its right edge stays at 100 + 60 =
        // 160, which makes it 65 wide.
        EXPECT_EQ(paths[0].path.boundingBox(), (Rect { 95, 50, 65, 20 }));
        EXPECT_DOUBLE_EQ(paths.back().width, row.extraWidth);
        expectPoints(pathPoints(paths.back().path), row.extra);
    }
    RecordingCanvas max;
    drawer.PSMaxBox(max, 100, 50, 60, 20, 24);
    // The tabs are one filled path over the frame's left edge, from 95 to 105, as high as the
    // frame.
    const auto tabs = painted(max)[1];
    EXPECT_TRUE(tabs.filled);
    EXPECT_EQ(tabs.path.boundingBox(), (Rect { 95, 50, 10, 20 }));
}

TEST_F(DrawerBoxes, BeatLabels)
{
    using Beat = void (Drawer::*)(Canvas&, float, float, float, float);
    struct Row {
        const char* name;
        Beat draw;
        // Null for labels that show only the number.
        const char* tag;
        Color frame;
        // Outlines in the order they are drawn. A tagged label has two boxes that touch, the
        // second starting at 95 + 36 = 131. An untagged one has a single box.
        std::vector<Rect> boxes;
    };
    const Color blue { 0, 0, 1, 1 };
    const Color red { 1, 0, 0, 1 };
    const Row rows[] = {
        { "PSFwdBeat", &Drawer::PSFwdBeat, "GFWD", blue, { { 95, 50, 36, 12 }, { 131, 50, 36, 12 } } },
        { "PSPFwdBeat", &Drawer::PSPFwdBeat, "PFWD", red, { { 95, 50, 36, 12 }, { 131, 50, 36, 12 } } },
        { "PSKillFwdBeat", &Drawer::PSKillFwdBeat, "KILL", red, { { 95, 50, 36, 12 }, { 131, 50, 36, 12 } } },
        { "PSGFwdBeat", &Drawer::PSGFwdBeat, nullptr, drawer.darkGreenColor(), { { 95, 50, 36, 12 } } },
        { "PSLFwdBeat", &Drawer::PSLFwdBeat, nullptr, { 0.6F, 0.4F, 0.2F, 1 }, { { 95, 50, 48, 18 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.draw)(canvas, 100, 50, 2.5F, 24);
        std::vector<Rect> frames;
        for (const auto& path : painted(canvas)) {
            // Filled paths are left out, so only the outlines are compared with the expected
            // boxes.
            if (!path.filled)
                frames.push_back(path.path.boundingBox());
        }
        EXPECT_EQ(frames, row.boxes);
        const auto texts = drawnTexts(canvas);
        ASSERT_EQ(texts.size(), row.tag ? 2U : 1U);
        // The number is the last text drawn, after the tag if there is one, so back() finds it in
        // both cases.
        EXPECT_EQ(texts.back().text, "2.500");
        // The number is handed to the placer 2 in and 2 up from the corner of the first box at
        // (95, 50), in 10 points.
        EXPECT_EQ(texts.back().at, placed("2.500", 97, 52, 10));
        if (row.tag) {
            EXPECT_EQ(texts[0].text, row.tag);
        }
        // The frame colour is set for the frames; black is left for what follows.
        const auto lines = test::lines(canvas);
        EXPECT_NE(std::find(lines.begin(), lines.end(), "setStrokeColor " + toString(row.frame)), lines.end());
        // Searches from the end, so it finds the last fill colour set, which is the one a caller
        // is left with.
        const auto lastFill = std::find_if(lines.rbegin(), lines.rend(),
            [](const std::string& line) { return line.rfind("setFillColor", 0) == 0; });
        ASSERT_NE(lastFill, lines.rend());
        EXPECT_EQ(*lastFill, "setFillColor " + toString(Color::black()));
    }
    RecordingCanvas one;
    // A whole number of beats also shows its three decimals.
    drawer.PSFwdBeat(one, 100, 50, 1, 24);
    EXPECT_EQ(drawnTexts(one).back().text, "1.000");
}

TEST_F(DrawerBoxes, ControlPoints)
{
    RecordingCanvas canvas;
    drawer.drawControlPoint(canvas, 100, 50, 24);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 2U);
    EXPECT_FALSE(paths[0].filled);
    EXPECT_TRUE(paths[1].filled);
    // The filled square is 4 on a side and centred on the point, from 98 to 102 across and 48 to
    // 52 up.
    EXPECT_EQ(paths[1].path.boundingBox(), (Rect { 98, 48, 4, 4 }));
    EXPECT_EQ(test::fillColours(canvas).back(), colour(drawer.tolvekColor()));
    RecordingCanvas cleared;
    Drawer::clearControlPoint(cleared, 100, 50, 24);
    // Clearing a control point records no call whatever, so the caller can't count on it to paint
    // over the mark.
    EXPECT_TRUE(cleared.calls().empty());
}

TEST_F(DrawerBoxes, BeatAndTitleBoxes)
{
    struct Row {
        const char* name;
        std::function<void(Drawer&, Canvas&)> draw;
        std::vector<std::string> texts;
        // Checked only if its width is above zero, so the rows that leave it empty compare texts
        // alone.
        Rect firstBox;
    };
    // Without a title the box is sized from the font size alone: 1.85 * 24 + 2 = 46.4 wide.
    const float emptyTitle = 1.85F * 24 + 2;
    // The fourth decimal is rounded, not cut: 1.23456 shows as 1.235. PSDrawTitle takes the x of
    // its right end, so a box from 10 to 150 is 140 wide, and it draws the number before the
    // title.
    const Row rows[] = {
        { "PSMaxBeat", [](Drawer& d, Canvas& c) { d.PSMaxBeat(c, 10, 20, 2.5F, 24); }, { "2.500" },
            { 10, 20, 42, 12 } },
        { "PSDrawTitle2 empty title", [](Drawer& d, Canvas& c) { d.PSDrawTitle2(c, 10, 20, 24, "", 1.23456F); },
            { "1.235" }, { 10, 20, emptyTitle, 12 } },
        { "PSDrawTitle", [](Drawer& d, Canvas& c) { d.PSDrawTitle(c, 10, 20, 150, 24, "bpf", 3); },
            { "3.000", "bpf" }, { 10, 20, 140, 12 } },
        { "PSDrawBeatDuration", [](Drawer& d, Canvas& c) { d.PSDrawBeatDuration(c, { 100, 50 }, 0.5F, 20); },
            { "0.500" }, {} },
        { "PSDrawBpfID", [](Drawer& d, Canvas& c) { d.PSDrawBpfID(c, { 0, 0, 100, 60 }, 30, 7); }, { "7" }, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        // Red goes into the record first. A method that set no fill colour would leave red as the
        // last one found below, and the row would fail.
        canvas.setFillColor({ 1, 0, 0, 1 });
        row.draw(drawer, canvas);
        std::vector<std::string> texts;
        for (const auto& text : drawnTexts(canvas))
            texts.push_back(text.text);
        EXPECT_EQ(texts, row.texts);
        if (row.firstBox.width > 0) {
            EXPECT_EQ(painted(canvas).at(0).path.boundingBox(), row.firstBox);
        }
        // Every one leaves black behind.
        const auto lines = test::lines(canvas);
        const auto lastFill = std::find_if(lines.rbegin(), lines.rend(),
            [](const std::string& line) { return line.rfind("setFillColor", 0) == 0; });
        ASSERT_NE(lastFill, lines.rend());
        EXPECT_EQ(*lastFill, "setFillColor " + toString(Color::black()));
    }
    // PSMaxBeat: framed s / 24 wide, the text handed to the placer at (12, 22) in 12 points.
    RecordingCanvas max;
    drawer.PSMaxBeat(max, 10, 20, 2.5F, 24);
    EXPECT_DOUBLE_EQ(painted(max)[1].width, 1);
    EXPECT_EQ(drawnTexts(max)[0].at, placed("2.500", 12, 22, 12));
    // PSDrawBeatDuration: its box's upper right corner is the point, 10 high.
    RecordingCanvas duration;
    drawer.PSDrawBeatDuration(duration, { 100, 50 }, 0.5F, 20);
    // The box reaches from the point 10 down, but its outline is inset by half a unit on each
    // side. Its corner is therefore at (99.5, 49.5) and its height 10 - 2 * 0.5 = 9.
    const Rect frame = painted(duration).at(0).path.boundingBox();
    EXPECT_NEAR(frame.maxX(), 99.5, 1e-4);
    EXPECT_NEAR(frame.maxY(), 49.5, 1e-4);
    EXPECT_NEAR(frame.height, 9, 1e-4);
    // PSDrawBpfID: 10 points at (1, 50).
    RecordingCanvas id;
    drawer.PSDrawBpfID(id, { 0, 0, 100, 60 }, 30, 7);
    EXPECT_EQ(drawnTexts(id)[0].at, placed("7", 1, 50, 10));
}

TEST_F(DrawerBoxes, BeatsOfAnyLengthAreShownInFull)
{
    RecordingCanvas canvas;
    drawer.PSMaxBeat(canvas, 10, 20, 1e30F, 24);
    // The float nearest to 1e30, written out exactly. With the decimals it takes 35 characters, so
    // a short fixed buffer for the number would cut it off.
    EXPECT_EQ(drawnTexts(canvas).at(0).text, "1000000015047466219876688855040.000");
}

} // namespace
} // namespace tessarel
