/*
 * Paints the panel's strip and turns a left drag that starts on the divider knob into calls of the
 * panel's dragDividerTo. The press decides whether a drag begins, moves pass on each changed
 * height, and the release ends it.
 */
#include "views/AntescofoView.h"

#include <QMouseEvent>
#include <QPainter>

#include "network/MonitorPanel.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

AntescofoView::AntescofoView(MonitorPanel& panel, Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_drawer(drawer)
{
    setFixedWidth(stripWidth);
    // Qt no longer clears the background before a paint, so drawRect is given the whole widget to
    // cover.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void AntescofoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, height(), true);
    m_panel.drawRect(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

void AntescofoView::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    const Rect knob = m_panel.dividerKnob(static_cast<float>(height()));
    // Qt counts y down from the top while the knob's rectangle is tested upward from the bottom:
    // in a strip 400 high, a press 30 below the top gives 370.
    const double y = height() - point.y();
    m_dragging = event->button() == Qt::LeftButton && point.x() >= knob.x && point.x() <= knob.x + knob.width
        && y >= knob.y && y <= knob.y + knob.height;
    m_lastY = y;
}

void AntescofoView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const double y = height() - event->position().y();
    if (y == m_lastY)
        return;
    m_lastY = y;
    if (m_panel.dragDividerTo(static_cast<float>(y), static_cast<float>(height()))) {
        repaint();
        emit dividerMoved();
    }
}

void AntescofoView::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

}  // namespace tessarel
