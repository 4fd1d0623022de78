/*
 * A widget of fixed size whose drawing and mouse handling are supplied as functions. Each function
 * also receives the widget's bounds, computed at the time of the call. Mouse points are turned
 * over before they are passed on, so y grows upward from the bottom edge. An empty function is
 * skipped.
 */
#include "views/panels/FigureView.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

FigureView::FigureView(const QString& name, QSize size, Paint paint, QWidget* parent)
    : QWidget(parent), m_paint(std::move(paint))
{
    setObjectName(name);
    setFixedSize(size);
}

// Replaces both handlers together; an empty one switches that kind of touch off.
void FigureView::setTouches(Touch pressed, Touch dragged)
{
    m_pressed = std::move(pressed);
    m_dragged = std::move(dragged);
}

void FigureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    if (m_paint)
        m_paint(canvas, bounds());
}

void FigureView::mousePressEvent(QMouseEvent* event)
{
    if (m_pressed)
        m_pressed(flipped(*event), bounds());
}

void FigureView::mouseMoveEvent(QMouseEvent* event)
{
    // With Qt's default of no mouse tracking, moves arrive just while a button is held, which
    // makes them drags.
    if (m_dragged)
        m_dragged(flipped(*event), bounds());
}

Rect FigureView::bounds() const
{
    return {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())};
}

Point FigureView::flipped(const QMouseEvent& event) const
{
    // Qt measures y down from the top: in a view 100 high, a press at y 30 is passed on as 70.
    return {event.position().x(), static_cast<double>(height()) - event.position().y()};
}

}  // namespace tessarel
