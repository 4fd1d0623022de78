/*
 * Shows the tempo strip as a fixed-size widget around the MetronomeStrip model: painting and
 * clicks go to the strip, which does the drawing and turns an x position into a tempo. The widget
 * adds the centre field and the signal that hands a picked tempo on.
 */
#include "views/panels/MetronomeView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

MetronomeView::MetronomeView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("metronomeView"));
    setFixedSize(static_cast<int>(MetronomeStrip::width), static_cast<int>(MetronomeStrip::height));
    // Qt no longer clears the background before a paint, so the strip's drawing has to cover the
    // full widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(QStringLiteral("Click to set the tempo: the red zone is the centre tempo"));
}

void MetronomeView::setCentreTempoOutlet(QLineEdit* field)
{
    m_centreTempoOutlet = field;
    if (m_centreTempoOutlet != nullptr)
        m_centreTempoOutlet->setText(QString::fromStdString(m_strip.centreText()));
}

void MetronomeView::setMetronomeTempo(float tempo)
{
    m_strip.setMetronomeTempo(tempo);
    // Unlike update(), repaint() paints a visible widget before it returns, so the new tempo is on
    // screen when the caller goes on.
    repaint();
}

void MetronomeView::changeCentreTempo(float tempo)
{
    m_strip.changeCentreTempo(tempo);
    if (m_centreTempoOutlet != nullptr)
        m_centreTempoOutlet->setText(QString::fromStdString(m_strip.centreText()));
}

void MetronomeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, height(), true);
    m_strip.draw(canvas);
}

void MetronomeView::mousePressEvent(QMouseEvent* event)
{
    // Only the press counts; dragging does nothing.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const float tempo = m_strip.click(static_cast<float>(event->position().x()));
    emit tempoPicked(tempo);
    update();
}

}  // namespace tessarel
