#pragma once

#include <QAbstractAnimation>
#include <QObject>
#include <QPointF>
#include <QPointer>

#include <vector>

#include "interaction/display/DocumentScroller.h"
#include "interaction/display/GuideRulers.h"
#include "interaction/display/PlaybackFollowing.h"
#include "interaction/display/RemoteDisplay.h"
#include "platform/qt/QtTimerService.h"

class QScrollArea;

namespace tessarel {

class PageDisplay;
class PageView;
class PlaybackCursorLayer;
class RulerWidget;

// What a score window shows around the music for other programs and for
// playback: the remote highlights and page turns, playback's flash and the
// view following it, and the rulers with their guides. It answers the
// toolkit-free displays as their scroll view (document points to the page
// view's pixels), runs their one-second timers on Qt timers and glides the
// view with property animations of the score's animation length.
class ScoreWindowFollowing final : public QObject, public DocumentScroller {
    Q_OBJECT
public:
    ScoreWindowFollowing(QScrollArea& scrollArea, PageView& pageView, PageDisplay& display);
    ~ScoreWindowFollowing() override;

    RemoteDisplay& remote() { return m_remote; }
    PlaybackFollowing& playback() { return m_playback; }
    GuideRulers& rulers() { return m_rulers; }
    QtTimerService& timers() { return m_timers; }

    // ---- DocumentScroller ----
    Rect visibleDocumentRect() const override;
    void scrollRectToVisible(const Rect& rect) override;
    void animateScrollTo(Point origin, double seconds) override;
    // The last glide (null before the first or once it ended).
    QAbstractAnimation* scrollAnimation() const { return m_animation; }

    // ---- Rulers ----
    // Shows the rulers along the top and left of the view, in the unit given
    // (the preferences'), the current page their client; or hides them,
    // storing the guides.
    void setRulersShown(bool shown, int32_t unit);
    bool rulersShown() const { return m_rulers.shown(); }
    RulerWidget* horizontalRuler() const { return m_horizontalRuler; }
    RulerWidget* verticalRuler() const { return m_verticalRuler; }
    // Another page became current, or the view scrolled or changed scale:
    // the rulers follow (and pass to the new page); in single-page display
    // the playback cursors of the pages not shown are parked.
    void pageChanged();

    // ---- Playback cursor ----
    // A page's cursor layer over the page view; null until playback first
    // moved it.
    PlaybackCursorLayer* cursorLayer(int32_t page) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Document points to the page view's widget pixels and back.
    double scale() const;
    QRectF widgetRectOf(const Rect& documentRect) const;
    void placeRulers();
    // The rulers count from the client page's lower left corner.
    void setRulerOffsets();
    void redrawPages();
    // The mouse over the pages moves the rulers' tracking lines; leaving
    // the pages takes them away.
    void trackMouse(QPointF widgetPoint, bool inside);
    // Playback moved a page's cursor: its layer follows (made on first use).
    void moveCursorLayer(int32_t page, const PlaybackCursor::Move& move);
    void parkOtherCursors(int32_t page);

    QScrollArea& m_scrollArea;
    PageView& m_pageView;
    PageDisplay& m_display;
    QtTimerService m_timers;
    RemoteDisplay m_remote;
    PlaybackFollowing m_playback;
    GuideRulers m_rulers;
    QPointer<QAbstractAnimation> m_animation;
    RulerWidget* m_horizontalRuler = nullptr;
    RulerWidget* m_verticalRuler = nullptr;
    std::vector<QPointer<PlaybackCursorLayer>> m_cursorLayers;
};

}  // namespace tessarel
