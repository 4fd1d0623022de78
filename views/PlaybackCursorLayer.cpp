#include "views/PlaybackCursorLayer.h"

#include <QPainter>
#include <QPropertyAnimation>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

PlaybackCursorLayer::PlaybackCursorLayer(QWidget& pageView, PageToWidget mapping)
    : QWidget(&pageView)
    , m_mapping(std::move(mapping))
    , m_animation(new QPropertyAnimation(this, "geometry", this))
{
    // The layer shows the cursor and never takes the page's clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_animation->setEasingCurve(QEasingCurve::Linear);
    setGeometry(QRect());
    hide();
}

PlaybackCursorLayer::~PlaybackCursorLayer() = default;

void PlaybackCursorLayer::setPlayBackCursor(const Rect& rect, float tempo, float beatMultiplier)
{
    moveTo(m_cursor.setPlayBackCursor(rect, tempo, beatMultiplier));
}

void PlaybackCursorLayer::resetCursorRect()
{
    moveTo(m_cursor.resetCursorRect());
}

void PlaybackCursorLayer::moveTo(const PlaybackCursor::Move& move)
{
    m_animation->stop();
    const QRect target = move.frame.isEmpty() ? QRect() : m_mapping(move.frame);
    setVisible(!target.isEmpty());
    if (move.seconds > 0.0 && isVisible()) {
        m_animation->setDuration(static_cast<int>(move.seconds * 1000.0));
        m_animation->setStartValue(geometry());
        m_animation->setEndValue(target);
        m_animation->start();
        return;
    }
    setGeometry(target);
}

void PlaybackCursorLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    PlaybackCursor::newPlaybackCursor(canvas, {0, 0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
