/*
 * Paints a sample at a point size and keeps two spin boxes in step with it. A change in either box
 * goes through the virtual drawImage, which brings the preview and both controls to the value with
 * showSize, then runs the mini-page callback and the controller callback in that order. showSize
 * on its own runs neither.
 */
#include "views/panels/ImageView.h"

#include <QPainter>
#include <QSpinBox>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

ImageView::ImageView(Drawer& drawer, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
{
    setObjectName(QStringLiteral("imageView"));
    setFixedSize(sizeHint());
}

void ImageView::setPointSizeOutlet(QSpinBox* field)
{
    m_pointSizeOutlet = field;
    if (field != nullptr)
        connect(field, &QSpinBox::valueChanged, this, [this](int value) { drawImage(value); });
}

void ImageView::setPointSizeScrollOutlet(QSpinBox* stepper)
{
    m_pointSizeScrollOutlet = stepper;
    if (stepper != nullptr)
        connect(stepper, &QSpinBox::valueChanged, this, [this](int value) { drawImage(value); });
}

void ImageView::showSize(int value)
{
    m_preview.setPtSize(value);
    for (QSpinBox* control : {m_pointSizeOutlet, m_pointSizeScrollOutlet}) {
        if (control == nullptr)
            continue;
        // valueChanged is connected to drawImage, so an unblocked setValue would re-enter it and
        // run the callbacks from inside the update.
        const QSignalBlocker quiet(control);
        control->setValue(value);
    }
    update();
}

void ImageView::drawImage(int value)
{
    showSize(value);
    if (m_miniPageOutlet)
        m_miniPageOutlet(*this);
    if (m_controllerOutlet)
        m_controllerOutlet(*this);
}

void ImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    m_preview.draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
