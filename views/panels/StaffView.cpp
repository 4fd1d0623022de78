/*
 * Paints one staff kind in a fixed 120 by 64 widget: setStaff stores the index and asks for a
 * repaint, which hands it to StaffKindPreview.
 */
#include "views/panels/StaffView.h"

#include <QPainter>

#include "interaction/panels/StaffKindPreview.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

StaffView::StaffView(Drawer& drawer, MainScore mainScore, QWidget* parent)
    : QWidget(parent), m_drawer(drawer), m_mainScore(std::move(mainScore))
{
    setFixedSize(120, 64);
}

void StaffView::setStaff(int index)
{
    m_staffType = index;
    update();
}

void StaffView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    // The score is asked for at each paint; an empty callback gives null.
    StaffKindPreview::draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())},
        m_staffType, m_mainScore ? m_mainScore() : nullptr);
}

}  // namespace tessarel
