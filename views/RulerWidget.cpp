#include "views/RulerWidget.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessarel {

namespace {

// Ticks closer than this many pixels are left out (a finer unit at a small scale).
constexpr double rulerWidgetMinTickGap = 4.0;
// How far past the ruler's edge a dragged marker must go to be removed.
constexpr double rulerWidgetRemoveDistance = 12.0;

// The pointer of a guide marker in an image of the size given (points, two
// pixels a point so it stays sharp when zoomed): tip down at the guide on the
// horizontal ruler, 5 points in; lying, tip right towards the page, 5 points
// down.
QImage rulerWidgetPointer(int width, int height, bool lying)
{
    constexpr int pixelsPerPoint = 2;
    QImage image(width * pixelsPerPoint, height * pixelsPerPoint, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(pixelsPerPoint);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double tip = 5.0;
    QPainterPath pointer;
    if (lying) {
        pointer.moveTo(0.5, tip - 4.5);
        pointer.lineTo(width * 0.55, tip - 4.5);
        pointer.lineTo(width - 0.5, tip);
        pointer.lineTo(width * 0.55, tip + 4.5);
        pointer.lineTo(0.5, tip + 4.5);
    } else {
        pointer.moveTo(tip - 4.5, 0.5);
        pointer.lineTo(tip + 4.5, 0.5);
        pointer.lineTo(tip + 4.5, height * 0.55);
        pointer.lineTo(tip, height - 0.5);
        pointer.lineTo(tip - 4.5, height * 0.55);
    }
    pointer.closeSubpath();
    painter.fillPath(pointer, QColor(0x40, 0x8c, 0xff));
    painter.setPen(QPen(QColor(0x10, 0x40, 0x90), 0.8));
    painter.drawPath(pointer);
    return image;
}

}  // namespace

const QImage& RulerWidget::vGuideImage()
{
    static const QImage image = rulerWidgetPointer(static_cast<int>(GuideRulers::guideMarkerWidth),
        static_cast<int>(GuideRulers::guideMarkerHeight), false);
    return image;
}

const QImage& RulerWidget::hGuideImage()
{
    static const QImage image = rulerWidgetPointer(static_cast<int>(GuideRulers::guideMarkerHeight),
        static_cast<int>(GuideRulers::guideMarkerWidth), true);
    return image;
}

RulerWidget::RulerWidget(GuideRulers& rulers, GuideRulers::Axis axis, QWidget* parent)
    : QWidget(parent)
    , m_rulers(rulers)
    , m_axis(axis)
{
    setObjectName(axis == GuideRulers::Axis::Horizontal ? QStringLiteral("Horizontal Ruler")
                                                        : QStringLiteral("Vertical Ruler"));
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0xee, 0xee, 0xee));
    setPalette(shade);
}

void RulerWidget::setMapping(ToPixels toPixels, ToPoints toPoints, double pixelsPerPoint)
{
    m_toPixels = std::move(toPixels);
    m_toPoints = std::move(toPoints);
    m_pixelsPerPoint = pixelsPerPoint > 0.0 ? pixelsPerPoint : 1.0;
    update();
}

QSize RulerWidget::sizeHint() const
{
    return m_axis == GuideRulers::Axis::Horizontal ? QSize(200, thickness) : QSize(thickness, 200);
}

double RulerWidget::along(const QPointF& point) const
{
    const double pixels = m_axis == GuideRulers::Axis::Horizontal ? point.x() : point.y();
    return m_toPoints ? m_toPoints(pixels) : pixels;
}

bool RulerWidget::offTheRuler(const QPointF& point) const
{
    const double across = m_axis == GuideRulers::Axis::Horizontal ? point.y() : point.x();
    return across > thickness + rulerWidgetRemoveDistance || across < -rulerWidgetRemoveDistance;
}

void RulerWidget::paintEvent(QPaintEvent*)
{
    if (!m_toPixels)
        return;
    QPainter painter(this);
    const bool horizontal = m_axis == GuideRulers::Axis::Horizontal;
    const int length = horizontal ? width() : height();
    painter.setPen(QColor(0x80, 0x80, 0x80));
    if (horizontal)
        painter.drawLine(0, height() - 1, width(), height() - 1);
    else
        painter.drawLine(width() - 1, 0, width() - 1, height());

    // Ticks at each unit, halves and quarters (tenths of centimetres) where they fit.
    const int32_t unit = m_rulers.measurementUnit();
    const double unitPoints = GuideRulers::pointsPerUnit(unit);
    const int steps = unit == 1 ? 10 : unit == 2 ? 1 : 4;
    const double stepPoints = unit == 2 ? 10.0 : unitPoints / steps;
    const int labelEvery = unit == 2 ? 5 : steps;
    if (stepPoints * m_pixelsPerPoint >= rulerWidgetMinTickGap) {
        const double first = std::floor(m_toPoints(0.0) / stepPoints) - 1.0;
        const double last = std::ceil(m_toPoints(length) / stepPoints) + 1.0;
        QFont small = painter.font();
        small.setPointSizeF(7.0);
        painter.setFont(small);
        for (double k = std::min(first, last); k <= std::max(first, last); k += 1.0) {
            const double at = m_toPixels(k * stepPoints);
            const auto tick = static_cast<long long>(k);
            const bool major = tick % labelEvery == 0;
            const int size = major ? 10 : (tick % (labelEvery / 2 == 0 ? 1 : labelEvery / 2) == 0 ? 6 : 3);
            if (horizontal)
                painter.drawLine(QPointF(at, height() - size), QPointF(at, height()));
            else
                painter.drawLine(QPointF(width() - size, at), QPointF(width(), at));
            if (major) {
                const QString figure = QString::number(unit == 2 ? tick * 10 : tick / steps);
                if (horizontal)
                    painter.drawText(QPointF(at + 2, 9), figure);
                else
                    painter.drawText(QPointF(1, at - 2), figure);
            }
        }
    }

    // The guide markers, each image standing on its location by its origin
    // ((5, 12) on the horizontal ruler, (8, 5) on the vertical one), and the
    // new guide being dragged out.
    const auto drawMarker = [&](const GuideRulers::Marker& marker) {
        const double at = m_toPixels(marker.location);
        if (horizontal) {
            const QImage& image = vGuideImage();
            painter.drawImage(QPointF(at - GuideRulers::horizontalImageOrigin.x,
                                  height() - GuideRulers::guideMarkerHeight),
                image);
        } else {
            const QImage& image = hGuideImage();
            painter.drawImage(QPointF(width() - GuideRulers::guideMarkerHeight,
                                  at - GuideRulers::verticalImageOrigin.y),
                image);
        }
    };
    for (const GuideRulers::Marker& marker : m_rulers.markers(m_axis))
        if (marker.isGuide() || !horizontal)
            drawMarker(marker);
    if (m_pending)
        drawMarker(*m_pending);
    // The mouse-tracking line.
    const float line = horizontal ? m_rulers.lastHorizontalLine() : m_rulers.lastVerticalLine();
    if (line != -1.0f) {
        const double at = m_toPixels(line);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        if (horizontal)
            painter.drawLine(QPointF(at, 0), QPointF(at, height()));
        else
            painter.drawLine(QPointF(0, at), QPointF(width(), at));
    }
}

void RulerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_rulers.shown() || !m_toPixels)
        return;
    m_pressed = true;
    m_dragged.reset();
    m_pending.reset();
    const double pixels = m_axis == GuideRulers::Axis::Horizontal ? event->position().x() : event->position().y();
    const auto& markers = m_rulers.markers(m_axis);
    for (std::size_t index = 0; index < markers.size(); ++index) {
        if (!markers[index].isGuide() && m_axis == GuideRulers::Axis::Horizontal)
            continue;
        if (std::abs(m_toPixels(markers[index].location) - pixels) <= GuideRulers::guideMarkerWidth / 2.0) {
            m_dragged = index;
            break;
        }
    }
    m_dragAt = along(event->position());
    // Not on a marker: a new guide comes out of the ruler with the mouse.
    if (!m_dragged) {
        m_pending = m_rulers.rulerViewHandleMouseDown(m_axis);
        m_pending->location = static_cast<float>(m_dragAt);
    }
    update();
}

void RulerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    m_dragAt = along(event->position());
    if (m_pending)
        m_pending->location = static_cast<float>(m_dragAt);
    if (m_dragged && !offTheRuler(event->position())) {
        m_rulers.moveMarker(m_axis, *m_dragged, static_cast<float>(m_dragAt));
        if (m_guidesChanged)
            m_guidesChanged();
    }
    update();
}

void RulerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const auto location = static_cast<float>(along(event->position()));
    if (m_dragged) {
        if (offTheRuler(event->position()))
            m_rulers.removeMarker(m_axis, *m_dragged);
        else
            m_rulers.moveMarker(m_axis, *m_dragged, location);
    } else if (m_pending && !offTheRuler(event->position())
        && m_rulers.rulerViewShouldAddMarker(m_axis, *m_pending)) {
        GuideRulers::Marker dropped = *m_pending;
        dropped.location = m_rulers.rulerViewWillAddMarkerAtLocation(m_axis, *m_pending, location);
        m_rulers.rulerViewDidAddMarker(m_axis, dropped);
    }
    m_dragged.reset();
    m_pending.reset();
    if (m_guidesChanged)
        m_guidesChanged();
    update();
}

}  // namespace tessarel
