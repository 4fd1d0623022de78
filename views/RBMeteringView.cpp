#include "views/RBMeteringView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace tessarel {

namespace {

QColor meteringColour(const MeteringModel::Colour& colour)
{
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green), static_cast<float>(colour.blue));
}

QColor meteringGrey(double white)
{
    return QColor::fromRgbF(static_cast<float>(white), static_cast<float>(white), static_cast<float>(white));
}

}  // namespace

RBMeteringView::RBMeteringView(int width, int height, QWidget* parent)
    : QWidget(parent)
    , m_model(width, height)
{
    resize(width, height);
    setMinimumSize(40, 20);
}

void RBMeteringView::setNumChannels(int32_t count)
{
    m_model.setNumChannels(count);
    update();
}

void RBMeteringView::updateMeters(const float decibels[4])
{
    m_model.updateMeters(decibels);
    update();
}

void RBMeteringView::resizeEvent(QResizeEvent* event)
{
    m_model.setBounds(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void RBMeteringView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double height = this->height();
    const double width = this->width();
    // The model's y runs upwards.
    const auto flip = [height](double y) { return height - y; };
    const double clip = m_model.hasClipIndicator() ? 8.0 : 0.0;
    const double end = width - 0.5 - clip;
    for (int32_t channel = 0; channel < m_model.numChannels(); ++channel) {
        const double y = m_model.firstTrackOffset() + 0.5 + 14.0 * channel;
        const double level = m_model.meterValue(2 * channel);
        const double peak = m_model.meterValue(2 * channel + 1);
        painter.setPen(QPen(meteringGrey(0.37), 1.0));
        painter.drawLine(QPointF(0, flip(y)), QPointF(end, flip(y)));
        painter.drawLine(QPointF(end, flip(y)), QPointF(end, flip(y + 10)));
        painter.setPen(QPen(meteringGrey(0.75), 1.0));
        painter.drawLine(QPointF(end, flip(y + 10)), QPointF(0, flip(y + 10)));
        painter.drawLine(QPointF(0, flip(y + 10)), QPointF(0, flip(y)));
        const double lit = std::round(level);
        painter.fillRect(QRectF(lit + 1, flip(y + 0.5 + 9), width - 2 - lit - clip, 9), meteringGrey(0.4));
        for (const MeteringModel::GradientBand& band : m_model.colorTheRect(1, y + 0.5, level, 9)) {
            if (band.width <= 0)
                continue;
            QLinearGradient gradient(QPointF(band.x, 0), QPointF(band.x + band.width, 0));
            gradient.setColorAt(0, meteringColour(band.from));
            gradient.setColorAt(1, meteringColour(band.to));
            painter.fillRect(QRectF(band.x, flip(band.y + band.height), band.width, band.height), gradient);
        }
        painter.setPen(QPen(meteringGrey(0.8), 1.0));
        painter.drawLine(QPointF(peak + 0.5, flip(y + 0.5)), QPointF(peak + 0.5, flip(y + 9.5)));
    }
}

}  // namespace tessarel
