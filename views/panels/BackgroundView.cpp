/*
 * Paints the whole widget in one fixed light grey, which other code can also get from
 * backgroundColor().
 */
#include "views/panels/BackgroundView.h"

#include <QPainter>

namespace tessarel {

BackgroundView::BackgroundView(QWidget* parent)
    : QWidget(parent)
{
}

QColor BackgroundView::backgroundColor()
{
    return QColor::fromRgbF(0.9f, 0.9f, 0.9f, 1.0f);
}

void BackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
}

}  // namespace tessarel
