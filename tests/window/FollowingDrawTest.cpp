#include "interaction/display/PageDrawingPass.h"

#include <gtest/gtest.h>

#include <vector>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interaction/display/GuideRulers.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/interaction/FollowingBench.h"

namespace tessarel {
namespace {
namespace following_draw_test {

using namespace tessarel::test;

// One fill of the pass: its colour and the rectangle it covers, and where in
// the pass it came (the index of its call).
struct Fill {
    Color color;
    Rect area;
    std::size_t call = 0;
};

struct DrawBench : FollowingBench {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, [] {
                       DrawingPreferences preferences;
                       preferences.defaultFont = MusicFontIndex::Bravura;
                       return preferences;
                   }()};
    PageDrawingPass pass;
    GuideRulers rulers {display};

    RecordingCanvas draw(int32_t page)
    {
        RecordingCanvas canvas(true);
        PageDrawingPass::Request request {page, {}, {}, true};
        request.remote = &remote;
        request.playback = &following;
        request.rulers = &rulers;
        EXPECT_TRUE(pass.draw(score(), canvas, drawer, request));
        return canvas;
    }
    static std::vector<Fill> fillsIn(const RecordingCanvas& canvas, const Color& color)
    {
        std::vector<Fill> found;
        Color current;
        const auto& calls = canvas.calls();
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].kind == CanvasCall::Kind::SetFillColor)
                current = {static_cast<float>(calls[i].numbers[0]), static_cast<float>(calls[i].numbers[1]),
                    static_cast<float>(calls[i].numbers[2]), static_cast<float>(calls[i].numbers[3])};
            else if (calls[i].kind == CanvasCall::Kind::FillPath && current == color)
                found.push_back({current, calls[i].path.boundingBox(), i});
        }
        return found;
    }
    // The first call drawing music (a glyph or a text).
    static std::size_t firstMusic(const RecordingCanvas& canvas)
    {
        const auto& calls = canvas.calls();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].kind == CanvasCall::Kind::DrawGlyphs || calls[i].kind == CanvasCall::Kind::DrawText ||
                calls[i].kind == CanvasCall::Kind::StrokePath)
                return i;
        return calls.size();
    }
};

}  // namespace following_draw_test

using namespace following_draw_test;

// The remote highlights are painted opaque under the music: the page flash
// over the whole page (none in a new window) for one second, the measure
// highlight over its measure, 1 point inside.
TEST(FollowingDraw, RemoteHighlightsArePaintedUnderTheMusic)
{
    DrawBench b;
    EXPECT_TRUE(DrawBench::fillsIn(b.draw(0), RemoteDisplay::ltYellowColor).empty());

    b.remote.flashPage(0);
    const RecordingCanvas flashed = b.draw(0);
    const auto pageFills = DrawBench::fillsIn(flashed, RemoteDisplay::ltYellowColor);
    ASSERT_EQ(pageFills.size(), 1u);
    EXPECT_EQ(pageFills[0].area, (Rect {0.0, 0.0, 612.0, 792.0}));
    EXPECT_LT(pageFills[0].call, DrawBench::firstMusic(flashed));
    EXPECT_TRUE(DrawBench::fillsIn(b.draw(1), RemoteDisplay::ltYellowColor).empty()) << "another page";
    b.timers.advance(1.0);
    EXPECT_TRUE(DrawBench::fillsIn(b.draw(0), RemoteDisplay::ltYellowColor).empty());

    b.remote.highlightMeasure(3);
    const RecordingCanvas lit = b.draw(0);
    const auto measureFills = DrawBench::fillsIn(lit, RemoteDisplay::ltYellowColor);
    ASSERT_EQ(measureFills.size(), 1u);
    EXPECT_EQ(measureFills[0].area, b.measureArea(2).insetBy(1.0, 1.0));
    EXPECT_LT(measureFills[0].call, DrawBench::firstMusic(lit));
}

// Playback's measure flash: a transparent yellow over the sounding measure
// while the score plays, on its page only, and none after the stop.
TEST(FollowingDraw, ThePlayedMeasureIsFilledWhilePlaying)
{
    DrawBench b;
    b.setFlashStyle(PlaybackFollowing::MeasureFlash);
    b.following.flashMeasure(9);
    EXPECT_TRUE(DrawBench::fillsIn(b.draw(1), PlaybackFollowing::flashColor).empty()) << "not playing";
    b.score().setBeingPlayed(true);
    const auto fills = DrawBench::fillsIn(b.draw(1), PlaybackFollowing::flashColor);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].area, b.measureArea(9).insetBy(1.0, 1.0));
    EXPECT_TRUE(DrawBench::fillsIn(b.draw(0), PlaybackFollowing::flashColor).empty());
    b.following.stopFlashMeasure();
    EXPECT_TRUE(DrawBench::fillsIn(b.draw(1), PlaybackFollowing::flashColor).empty());
}

// The cursor style moves the page's cursor layer to the sub-beat in the
// drawing pass and draws the flash bar there; the beat style draws an arrow.
TEST(FollowingDraw, TheCursorMovesInThePass)
{
    DrawBench b;
    b.setFlashStyle(PlaybackFollowing::Cursor);
    std::vector<std::pair<int32_t, Rect>> moves;
    b.following.setCursorObserver(
        [&moves](int32_t page, const PlaybackCursor::Move& move) { moves.push_back({page, move.frame}); });
    b.score().setBeingPlayed(true);
    b.following.flashSubBeat(202.0f);
    const Rect area = b.score().spineFromMeasure(2)->subBeatArea(2.0f);
    const auto bars = DrawBench::fillsIn(b.draw(0), {0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(moves, (std::vector<std::pair<int32_t, Rect>> {{0, area}}));
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].area, (Rect {area.x, area.y, 4.0, area.height}));
    b.following.resetAllPageCursors();
    EXPECT_EQ(moves.back().second, PlaybackCursor::offScreenRect);
}

// The guide lines of the rulers' page cross it, above the music.
TEST(FollowingDraw, GuideLinesCrossTheClientPage)
{
    DrawBench b;
    b.rulers.createRulers(*b.score().cPageView(0), 2);
    b.rulers.addGuide(GuideRulers::Axis::Horizontal, 150.0f);
    b.rulers.addGuide(GuideRulers::Axis::Vertical, 500.0f);
    const std::string drawn = b.draw(0).toString();
    EXPECT_NE(drawn.find("M 150 0 L 150 792"), std::string::npos);
    EXPECT_NE(drawn.find("M 0 500 L 612 500"), std::string::npos);
    EXPECT_EQ(b.draw(1).toString().find("M 150 0 L 150 792"), std::string::npos);
}

}  // namespace
}  // namespace tessarel
