/*
 * Shows a pressed image during a click and puts the cell's own images back when it ends. The
 * pressed images come from the title table shared with TransportButtonCell.
 */
#include "interaction/window/TransportButtonCell2.h"

#include <utility>

#include "interaction/window/TransportButtonCell.h"

namespace tessarel {

void TransportButtonCell2::awakeFromNib(std::string_view title, std::string image, std::string alternateImage)
{
    m_image = std::move(image);
    m_alternateImage = std::move(alternateImage);
    // Saved before the title is looked up, so endTracking has images to restore even when the
    // title has none.
    m_tempImage = m_image;
    m_tempAImage = m_alternateImage;
    const TransportButtonCell::Images images = TransportButtonCell::imagesForTitle(title);
    // The roll-over cells' titles belong to the other kind.
    if (images.down.empty() || !images.rolling.empty())
        return;
    setTransitionImages(images.down, images.up);
}

void TransportButtonCell2::setTransitionImages(std::string_view down, std::string_view up)
{
    // Whatever the cell shows now becomes its own image, so this must not be called during a
    // press.
    m_tempImage = m_image;
    m_tempAImage = m_alternateImage;
    if (!down.empty())
        m_downImage = std::string(down);
    if (!up.empty())
        m_upImage = std::string(up);
}

void TransportButtonCell2::beginTracking()
{
    const std::string& pressed = m_on ? m_upImage : m_downImage;
    if (pressed.empty())
        return;
    m_image = pressed;
    m_alternateImage = pressed;
}

void TransportButtonCell2::endTracking(bool nowOn)
{
    m_on = nowOn;
    m_image = m_tempImage;
    m_alternateImage = m_tempAImage;
}

}  // namespace tessarel
