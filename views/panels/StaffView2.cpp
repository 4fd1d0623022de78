#include "views/panels/StaffView2.h"

#include <QPainter>

#include "interaction/panels/PercussionMapStaff.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

StaffView2::StaffView2(Drawer& drawer, const PercussionMapStaff& staff, QWidget* parent)
    : StaffView(drawer, {}, parent), m_drawer2(drawer), m_staff(staff)
{
    setObjectName(QStringLiteral("StaffView2"));
    // Room for the labels from 12 to 204 and the highest ledger mark at 209.
    setFixedSize(200, 224);
}

void StaffView2::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    m_staff.draw(m_drawer2, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())}, staffType());
}

}  // namespace tessarel
