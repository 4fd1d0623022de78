#include "views/panels/PrefMNumView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace tessarel {
namespace {

constexpr double staffSpace = 6.0;
constexpr double staffLeft = 10.0;
constexpr double staffRight = 82.0;
constexpr double numberCentre = 45.0;
constexpr double numberBaseline = 35.0;

}  // namespace

PrefMNumView::PrefMNumView(QWidget* parent)
    : QWidget(parent)
    , m_font("Helvetica", 10)
{
    m_font.setItalic(true);
    setObjectName("prefMNView");
    setFixedSize(sizeHint());
}

void PrefMNumView::drawMNumber(const Values& values, const QFont& font)
{
    m_values = values;
    m_font = font;
    update();
}

double PrefMNumView::staffBottom() const
{
    // Numbers below only put the staff above the number; otherwise the staff
    // stands under it, further away with each distance step.
    if (below() && !above())
        return 44.0 + 3.0 * m_values.distance;
    return numberBaseline - (24.0 + 3.0 * m_values.distance);
}

void PrefMNumView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // The preview's points run upwards from its bottom edge.
    const double height = this->height();
    const auto up = [height](double y) { return height - y; };

    const double bottom = staffBottom();
    painter.setPen(QPen(Qt::black, 0.6));
    for (int line = 0; line < 5; ++line)
        painter.drawLine(QPointF(staffLeft, up(bottom + line * staffSpace)), QPointF(staffRight, up(bottom + line * staffSpace)));
    if (m_values.location == 0) {
        painter.setPen(QPen(Qt::black, 1.0));
        painter.drawLine(QPointF(numberCentre, up(bottom)), QPointF(numberCentre, up(bottom + 4 * staffSpace)));
    }

    if ((!above() && !below()) || m_values.which == 0)
        return;
    const double size = m_font.pointSizeF() > 0.0 ? m_font.pointSizeF() : 10.0;
    QString text = QStringLiteral("15");
    double boxWidth = 1.5 * size;
    const QFontMetricsF metrics(m_font);
    double x = numberCentre - metrics.horizontalAdvance(text) / 2.0 + 3.0 * m_values.hOffset;
    if (m_values.numberType != 0) {
        boxWidth += 0.2 * size;
        text += QLatin1Char('"');
        x -= 0.1 * size;
    }
    painter.setFont(m_font);
    painter.setPen(Qt::black);
    // The baseline sits a little lower than the nominal one, as printed.
    painter.drawText(QPointF(x, up(numberBaseline - 0.15 * size)), text);

    painter.setPen(QPen(Qt::black, size / 24.0));
    painter.setBrush(Qt::NoBrush);
    const double left = numberCentre - boxWidth / 2.0 + 3.0 * m_values.hOffset;
    if (m_values.style == 1) {
        const double y = numberBaseline - size / 2.75;
        painter.drawEllipse(QRectF(left, up(y + boxWidth), boxWidth, boxWidth));
    } else if (m_values.style == 2) {
        const double y = numberBaseline - size / 4.0;
        const double boxHeight = size / 4.0 + size;
        painter.drawRect(QRectF(left, up(y + boxHeight), boxWidth, boxHeight));
    }
}

}  // namespace tessarel
