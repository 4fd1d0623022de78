/*
 * Shows a recording in a scrolling widget, handing it the visible area and a canvas, and turns
 * mouse positions into group rows. The recording's y runs up and Qt's runs down, so positions are
 * subtracted from the widget's height on the way in.
 */
#include "views/AnteScrollingView.h"

#include <QMouseEvent>
#include <QPainter>

#include "network/MonitorRecording.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

AnteScrollingView::AnteScrollingView(MonitorRecording& recording, Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_recording(recording)
    , m_drawer(drawer)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held, and hovering would report
    // nothing.
    setMouseTracking(true);
}

void AnteScrollingView::updateGeometry(QWidget* viewport, int scrollX, int scrollY)
{
    const double h = height();
    const double visibleHeight = viewport->height();
    // For a widget 500 high and a viewport of 200 scrolled to 100, the visible bottom is 500 - 100
    // - 200 = 200.
    m_recording.setVisibleRect({static_cast<double>(scrollX), h - scrollY - visibleHeight,
        static_cast<double>(viewport->width()), visibleHeight});
    m_recording.setScrollBounds({0.0, 0.0, static_cast<double>(viewport->width()), visibleHeight});
    const Rect frame = m_recording.frame();
    m_recording.setFrame({frame.x, frame.y, frame.width, h});
}

void AnteScrollingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, height(), true);
    m_recording.drawRect(m_drawer, canvas);
}

int AnteScrollingView::groupAtWidgetPoint(const QPoint& point) const
{
    return m_recording.groupAt({static_cast<double>(point.x()), static_cast<double>(height() - point.y())});
}

void AnteScrollingView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_recording.isRunning())
        return;
    const int row = groupAtWidgetPoint(event->position().toPoint());
    if (row >= 0)
        emit hoveredGroup(row);
}

void AnteScrollingView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

}  // namespace tessarel
