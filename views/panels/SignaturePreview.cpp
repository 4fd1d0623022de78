/*
 * Hands a y-up canvas and the widget's bounds to the caller's drawing function at each paint.
 */
#include "views/panels/SignaturePreview.h"

#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

SignaturePreview::SignaturePreview(Drawer& drawer, Draw draw, QSize size, QWidget* parent)
    : QWidget(parent), m_drawer(drawer), m_draw(std::move(draw))
{
    setFixedSize(size);
}

void SignaturePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, height(), true);
    // An empty function leaves the widget blank; calling it would throw.
    if (m_draw)
        m_draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
