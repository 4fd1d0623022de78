/*
 * Paints the clef preview over the whole widget. The preview receives a callback that schedules a
 * repaint, along with the function that activates the main window.
 */
#include "views/panels/ClefView.h"

#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

ClefView::ClefView(Drawer& drawer, std::function<void()> activateMainWindow, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_preview([this] { update(); }, std::move(activateMainWindow))
{
    setObjectName(QStringLiteral("clefView"));
    // Holds the sample at 100 by 60, whatever space a layout offers.
    setFixedSize(sizeHint());
}

void ClefView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    m_preview.draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
