/*
 * Plots tempo samples by letting a TempoCurve draw them at paint time. Setting a list asks for a
 * repaint directly, while samplesArrived starts a one-shot timer whose timeout asks for it;
 * arrivals during that wait add nothing.
 */
#include "views/panels/TempoView.h"

#include <QPainter>
#include <QTimer>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

TempoView::TempoView(Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
{
    setObjectName(QStringLiteral("tempoView"));
    setFixedSize(static_cast<int>(TempoCurve::width), static_cast<int>(TempoCurve::height));
    // Qt no longer clears the background before painting, so the curve's drawing has to cover the
    // whole field.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frame = new QTimer(this);
    m_frame->setSingleShot(true);
    m_frame->setInterval(frameMilliseconds);
    connect(m_frame, &QTimer::timeout, this, [this] { update(); });
}

void TempoView::setTempoData(const std::vector<TempoData>* samples)
{
    m_curve.setTempoData(samples);
    update();
}

void TempoView::samplesArrived()
{
    // A burst of samples is one redraw at the end of the frame.
    if (!m_frame->isActive())
        m_frame->start();
}

void TempoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, height(), true);
    m_curve.draw(m_drawer, canvas);
}

}  // namespace tessarel
