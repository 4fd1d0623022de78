/*
 * Shows a line sample in a small fixed-size widget: the preview holds the values and draws them,
 * and its callback schedules a repaint.
 */
#include "views/panels/LineView.h"

#include <QDoubleSpinBox>
#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

LineView::LineView(Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_preview([this] { update(); })
{
    setObjectName(QStringLiteral("lineView"));
    setFixedSize(sizeHint());
}

void LineView::changeLineThickness(double value, bool fromSlider)
{
    // The preview returns the width it took, which the field then shows. Blocking the field's
    // signals keeps this write from being reported as a new entry.
    const float width = m_preview.changeLineThickness(value, fromSlider);
    if (m_thicknessOutlet != nullptr) {
        const QSignalBlocker quiet(m_thicknessOutlet);
        m_thicknessOutlet->setValue(width);
    }
}

void LineView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    m_preview.draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
