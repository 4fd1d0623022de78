#include "views/panels/ImageView2.h"

#include "app/Controller.h"
#include "app/EntryStateActions.h"

namespace tessarel {

ImageView2::ImageView2(Drawer& drawer, Controller& controller, QWidget* parent)
    : ImageView(drawer, parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("imageView2"));
}

void ImageView2::drawImage(int value)
{
    showSize(value);
    m_controller.entryState().setCurrentPointSize(static_cast<float>(pSize()));
    m_controller.activateMainWindow();
}

void ImageView2::updateView(const ImageView& other)
{
    showSize(other.pSize());
}

void ImageView2::setImageSizeTo(int size)
{
    showSize(size);
}

}  // namespace tessarel
