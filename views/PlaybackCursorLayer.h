#pragma once

#include <functional>

#include <QWidget>

#include "interaction/display/PlaybackCursor.h"

class QPropertyAnimation;

namespace tessarel {

// The page view's playback cursor on screen: a child widget over the page
// that the playback display moves along the music. A move on the same line
// glides for a quarter of a second at an even speed, a move to another line
// jumps (PlaybackCursor decides). Page rectangles (points, y up) become the
// parent's coordinates through the mapping given.
class PlaybackCursorLayer : public QWidget {
    Q_OBJECT
public:
    using PageToWidget = std::function<QRect(const Rect& pageRect)>;

    PlaybackCursorLayer(QWidget& pageView, PageToWidget mapping);
    ~PlaybackCursorLayer() override;

    // Moves the cursor; the tempo and beat multiplier are not used.
    void setPlayBackCursor(const Rect& rect, float tempo, float beatMultiplier);
    // Parks the cursor out of sight (playback stopped, page changed).
    void resetCursorRect();

    const PlaybackCursor& cursor() const { return m_cursor; }
    QPropertyAnimation& animation() { return *m_animation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moveTo(const PlaybackCursor::Move& move);

    PlaybackCursor m_cursor;
    PageToWidget m_mapping;
    QPropertyAnimation* m_animation;
};

}  // namespace tessarel
