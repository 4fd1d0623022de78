#include "views/panels/MetroButtonCell.h"

#include <QPainter>

#include <cstring>

namespace tessarel {

MetroButtonCell::MetroButtonCell(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setObjectName("metronomeLight");
}

void MetroButtonCell::setStrength(int strength)
{
    m_light.setStrength(strength);
    update();
}

void MetroButtonCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(Qt::darkGray, 1.0));
    if (isChecked()) {
        // The light's image names stand for these colours.
        const char* image = m_light.alternateImage();
        const QColor lit = std::strcmp(image, MetronomeLight::strongImage) == 0 ? QColor(220, 30, 30)
            : std::strcmp(image, MetronomeLight::midImage) == 0                   ? QColor(240, 150, 20)
                                                                                  : QColor(40, 90, 220);
        painter.setBrush(lit);
    } else {
        painter.setBrush(QColor(235, 235, 235));
    }
    painter.drawEllipse(circle);
}

}  // namespace tessarel
