/*
 * Gives a duration preview a fixed-size widget to live in: the callback handed to the preview
 * schedules a repaint, and painting lets the preview draw over the widget's whole area.
 */
#include "views/panels/DurView.h"

#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

DurView::DurView(Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_preview([this] { update(); })
{
    setObjectName(QStringLiteral("durView"));
    setFixedSize(sizeHint());
}

void DurView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    m_preview.draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
