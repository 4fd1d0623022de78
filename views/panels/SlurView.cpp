/*
 * Connects the pane's controls to a SlurPreview and paints that preview over the whole widget. The
 * preview is handed a callback that schedules a repaint of this widget.
 */
#include "views/panels/SlurView.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

SlurView::SlurView(Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_preview([this] { update(); })
{
    setObjectName(QStringLiteral("slurView"));
    setFixedSize(sizeHint());
}

void SlurView::setOutlets(QDoubleSpinBox* curveOutlet, QComboBox* thicknessOutlet, QComboBox* typeOutlet)
{
    // A null control is left unconnected. Connections add up, so a second call with the same
    // controls would run each change twice.
    m_curveOutlet = curveOutlet;
    m_thicknessOutlet = thicknessOutlet;
    m_typeOutlet = typeOutlet;
    if (m_curveOutlet != nullptr)
        connect(m_curveOutlet, &QDoubleSpinBox::valueChanged, this, &SlurView::changeCurve);
    if (m_thicknessOutlet != nullptr)
        connect(m_thicknessOutlet, &QComboBox::currentIndexChanged, this, &SlurView::changeThickness);
    if (m_typeOutlet != nullptr)
        connect(m_typeOutlet, &QComboBox::currentIndexChanged, this, &SlurView::changeType);
}

void SlurView::setSlurThickness(int index)
{
    const int choice = m_preview.setSlurThickness(index);
    if (m_thicknessOutlet != nullptr) {
        // Without the blocker the control would report the new index to changeThickness as if the
        // user had picked it.
        const QSignalBlocker quiet(m_thicknessOutlet);
        m_thicknessOutlet->setCurrentIndex(choice);
    }
    update();
}

void SlurView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    m_preview.draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
