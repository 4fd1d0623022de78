// The page view's playback cursor and flash bar.
#include "interaction/display/PlaybackCursor.h"

#include <gtest/gtest.h>

#include "platform/graphics/RecordingCanvas.h"

namespace tessarel {
namespace {

// A move takes time only when the cursor stays at the same height. Placing it from off screen, or
// going from y 500 to y 380, takes zero seconds.
TEST(PlaybackCursor, GlidesAlongALineAndJumpsToAnother)
{
    PlaybackCursor cursor;
    EXPECT_EQ(cursor.playbackCursor(), PlaybackCursor::offScreenRect);
    const PlaybackCursor::Move first = cursor.setPlayBackCursor({100, 500, 3, 40}, 120.0f, 1.0f);
    EXPECT_EQ(first.seconds, 0.0);
    const PlaybackCursor::Move along = cursor.setPlayBackCursor({140, 500, 3, 40}, 120.0f, 1.0f);
    EXPECT_EQ(along.seconds, PlaybackCursor::lineAnimationSeconds);
    EXPECT_EQ(along.frame, (Rect {140, 500, 3, 40}));
    const PlaybackCursor::Move down = cursor.setPlayBackCursor({60, 380, 3, 40}, 120.0f, 1.0f);
    EXPECT_EQ(down.seconds, 0.0);
    EXPECT_EQ(cursor.oldPlaybackRect(), (Rect {60, 380, 3, 40}));
    EXPECT_EQ(cursor.resetCursorRect().frame, PlaybackCursor::offScreenRect);
}

// The returned rectangle is the area to redraw, while cursorRect holds just the newest bar.
TEST(PlaybackCursor, AFlashRedrawsTheOldBarWithTheNewOneExceptTheFirst)
{
    PlaybackCursor cursor;
    cursor.drawFlashOnly({10, 20, 30, 40}, 0, 0);
    // Resetting forgets the bar just drawn, so the next flash counts as a first one and returns
    // only its own area.
    cursor.resetCursorRect();
    EXPECT_EQ(cursor.cursorRect(), PlaybackCursor::noFlashRect);
    EXPECT_EQ(cursor.drawFlashOnly({100, 200, 9, 50}, 0, 0), (Rect {100, 200, 4, 50}));
    // The bar is 4 wide whatever width is passed. Joining x 100 to 104 with 120 to 124, and y 200
    // to 250 with 190 to 240, gives {100, 190, 24, 60}.
    EXPECT_EQ(cursor.drawFlashOnly({120, 190, 9, 50}, 0, 0), (Rect {100, 190, 24, 60}));
    EXPECT_EQ(cursor.cursorRect(), (Rect {120, 190, 4, 50}));
}

TEST(PlaybackCursor, TheBarIsOpaqueBlueWithoutAntialiasing)
{
    PlaybackCursor cursor;
    // Places a bar first, so that there is something to fill.
    cursor.drawFlashOnly({100, 200, 9, 50}, 0, 0);
    RecordingCanvas canvas;
    cursor.drawPlaybackCursor(canvas);
    std::vector<CanvasCall::Kind> kinds;
    for (const CanvasCall& call : canvas.calls())
        kinds.push_back(call.kind);
    using Kind = CanvasCall::Kind;
    EXPECT_EQ(kinds, (std::vector<Kind> {Kind::SaveState, Kind::SetAntialiasing, Kind::SetFillColor, Kind::FillPath,
                         Kind::RestoreState}));
    // Call 2 is the SetFillColor in the order checked above; its numbers are red, green, blue and
    // alpha.
    EXPECT_EQ(canvas.calls()[2].numbers, (std::vector<double> {0, 0, 1, 1}));
}

}  // namespace
}  // namespace tessarel
