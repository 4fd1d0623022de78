#include "views/MiniPageWidget.h"

#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

MiniPageWidget::MiniPageWidget(SetupController& setup, Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_preview(setup)
    , m_drawer(drawer)
{
    setFixedSize(static_cast<int>(MiniPageView::side), static_cast<int>(MiniPageView::side));
}

void MiniPageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, MiniPageView::side, true);
    m_preview.draw(canvas, m_drawer);
}

}  // namespace tessarel
