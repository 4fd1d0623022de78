/*
 * Keeps two separate records for playback, the frame of a gliding cursor and the last flash bar,
 * and turns each change into something the caller must act on. Moving the cursor answers a frame
 * and a duration, while flashing answers an area to redraw; nothing is painted until a drawing
 * method gets a canvas. Resetting parks both records.
 */
#include "interaction/display/PlaybackCursor.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

void playbackCursorFill(Canvas& canvas, const Rect& rect, const Color& color)
{
    Path path;
    path.addRect(rect);
    canvas.setFillColor(color);
    canvas.fillPath(path);
}

Rect playbackCursorUnion(const Rect& a, const Rect& b)
{
    const double left = std::min(a.x, b.x);
    const double bottom = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

}  // namespace

PlaybackCursor::Move PlaybackCursor::setPlayBackCursor(const Rect& rect, float, float)
{
    // The old rectangle must be read before it is replaced below. With the cursor at y 300, a move
    // to y 300 takes 0.25 seconds and one to y 180 takes 0.
    const Move move {rect, rect.y == m_oldPlaybackRect.y ? lineAnimationSeconds : 0.0};
    m_frame = rect;
    m_oldPlaybackRect = rect;
    return move;
}

PlaybackCursor::Move PlaybackCursor::resetCursorRect()
{
    const Move move = setPlayBackCursor(offScreenRect, 120.0f, 1.0f);
    m_cursorRect = noFlashRect;
    return move;
}

Rect PlaybackCursor::drawFlashOnly(const Rect& rect, float, float)
{
    const Rect bar {rect.x, rect.y, 4.0, rect.height};
    // Only x tells whether a bar is remembered. With the old bar at x 100 and a new one at x 140
    // the answer spans 100 to 144, so one redraw erases and paints.
    const Rect redraw = m_cursorRect.x != noFlashRect.x ? playbackCursorUnion(m_cursorRect, bar) : bar;
    m_cursorRect = bar;
    return redraw;
}

void PlaybackCursor::drawPlaybackCursor(Canvas& canvas) const
{
    canvas.saveState();
    canvas.setAntialiasing(false);
    playbackCursorFill(canvas, m_cursorRect, {0.0f, 0.0f, 1.0f, 1.0f});
    canvas.restoreState();
}

void PlaybackCursor::newPlaybackCursor(Canvas& canvas, const Rect& rect)
{
    canvas.saveState();
    playbackCursorFill(canvas, rect, {0.0f, 0.0f, 1.0f, 0.75f});
    canvas.restoreState();
}

void PlaybackCursor::transPlaybackCursor(Canvas& canvas, const Rect& rect)
{
    canvas.saveState();
    playbackCursorFill(canvas, rect, {0.0f, 1.0f, 0.0f, 1.0f});
    playbackCursorFill(canvas, {rect.x + 2.0, rect.y, 2.0, rect.height}, {0.0f, 0.0f, 1.0f, 1.0f});
    canvas.restoreState();
}

}  // namespace tessarel
