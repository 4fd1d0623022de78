/*
 * Paints the widget's whole rectangle white on a paint event, whatever region the event names.
 */
#include "views/panels/ClipBackgroundView.h"

#include <QPainter>

namespace tessarel {

ClipBackgroundView::ClipBackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

void ClipBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

}  // namespace tessarel
