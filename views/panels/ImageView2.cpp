/*
 * Sends a size chosen in either control to an ImageSizeChoice in place of the base view's two
 * callbacks; updateView and setImageSizeTo show a size and tell nobody.
 */
#include "views/panels/ImageView2.h"

#include "views/panels/ImageSizeChoice.h"

namespace tessarel {

ImageView2::ImageView2(Drawer& drawer, ImageSizeChoice& choice, QWidget* parent)
    : ImageView(drawer, parent)
    , m_choice(choice)
{
    setObjectName(QStringLiteral("imageView2"));
}

void ImageView2::drawImage(int value)
{
    showSize(value);
    m_choice.chooseImageSize(static_cast<float>(pSize()));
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
