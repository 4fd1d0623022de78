#include "views/panels/EditMenu.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace tessarel {

EditMenu::EditMenu(QWidget* parent)
    : QWidget(parent)
{
    setObjectName("editMenu");
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor EditMenu::veilColour()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f);
}

void EditMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), veilColour());
    // The frame is inset by its width so the whole stroke lies inside; the
    // extra half pixel puts the one-pixel line on a whole pixel, crisp.
    const double inset = frameWidth + 0.5;
    const QRectF frame = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(Qt::black, frameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, cornerRadius, cornerRadius);
}

}  // namespace tessarel
