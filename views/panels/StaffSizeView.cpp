/*
 * Shows a staff sample at a chosen point size: setPtSizeFloat() hands the size to the preview and
 * asks for a repaint, and paintEvent() has the preview draw over the widget's current area.
 */
#include "views/panels/StaffSizeView.h"

#include <QPainter>

#include "drawing/Drawer.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

StaffSizeView::StaffSizeView(Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_preview(drawer.preferences().slurThickness, drawer.preferences().beamThickness)
{
    setObjectName(QStringLiteral("printView"));
    // Room for the sample at 24 points; larger sizes run past the right edge.
    setMinimumSize(120, 90);
}

void StaffSizeView::setPtSizeFloat(float size)
{
    m_preview.setPtSizeFloat(size);
    // Without this the old size would stay on screen until something else caused a repaint.
    update();
}

void StaffSizeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    m_preview.draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
