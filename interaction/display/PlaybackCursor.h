#pragma once

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;

// The page view's playback cursor and flash bar, without the toolkit. The
// playback display moves the cursor along the music: a move on the same line
// (the same y) glides for a quarter of a second at an even speed, a move to
// another line jumps. The window shows the cursor as a layer over the page
// and runs the animation this answers. The flash bar is a 4-point bar; the
// last one is remembered so that the next flash redraws the old place too.
class PlaybackCursor {
public:
    static constexpr double lineAnimationSeconds = 0.25;
    // The parked cursor's frame, and the flash rectangle meaning "none".
    static constexpr Rect offScreenRect {0.0, 0.0, 0.0, 0.0};
    static constexpr Rect noFlashRect {-100.0, -100.0, 6.0, 6.0};

    // Where the cursor layer goes and how long it takes (0: at once; a move
    // on the same line takes lineAnimationSeconds with linear timing).
    struct Move {
        Rect frame;
        double seconds = 0.0;
    };

    // Moves the cursor; the tempo and beat multiplier are accepted and not used.
    Move setPlayBackCursor(const Rect& rect, float tempo, float beatMultiplier);
    // Parks the cursor and forgets the flash (playback stopped, page changed).
    Move resetCursorRect();
    // Remembers the flash at the rectangle's left edge and answers the area to
    // redraw: the old bar and the new one together, or the new one alone.
    Rect drawFlashOnly(const Rect& rect, float tempo, float beatMultiplier);
    void drawLastLocation() {}
    void setFlashType(int) {}

    const Rect& playbackCursor() const { return m_frame; }
    const Rect& oldPlaybackRect() const { return m_oldPlaybackRect; }
    const Rect& cursorRect() const { return m_cursorRect; }

    // The flash bar in opaque blue, not antialiased.
    void drawPlaybackCursor(Canvas& canvas) const;
    // The two cursor looks the layer can take: blue at three quarters opacity,
    // and green with a blue bar 2 points wide 2 points in.
    static void newPlaybackCursor(Canvas& canvas, const Rect& rect);
    static void transPlaybackCursor(Canvas& canvas, const Rect& rect);

private:
    Rect m_frame = offScreenRect;
    Rect m_oldPlaybackRect = offScreenRect;
    Rect m_cursorRect = noFlashRect;
};

}  // namespace tessarel
