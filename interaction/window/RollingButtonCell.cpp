/*
 * Swaps a button's two displayed images for a roll-over image and back. setRollingImage saves the
 * displayed pair, and the mouse handlers later restore from that copy, so it has to run while the
 * button shows its own images. Entering with the mouse leaves a button that is on unchanged.
 */
#include "interaction/window/RollingButtonCell.h"

#include <array>
#include <utility>

namespace tessarel {

std::string_view RollingButtonCell::rollingImageForTitle(std::string_view title)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> own {{
        {"play", "ltPlayEdgeRoll.tiff"},
        {"playFrom", "ltPlayFromMidRoll.tiff"},
        {"pause", "ltPauseRoll.tiff"},
        {"readMidiFile", "ltMidiFileRoll.tiff"},
    }};
    for (const auto& [name, image] : own)
        if (name == title)
            return image;
    return "tinyButtonLtBlue.tiff";
}

void RollingButtonCell::awakeFromNib(std::string_view title, std::string image, std::string alternateImage)
{
    m_image = std::move(image);
    m_alternateImage = std::move(alternateImage);
    // The images must be in place first, because this call copies them as the pair to restore.
    setRollingImage(rollingImageForTitle(title));
}

void RollingButtonCell::setRollingImage(std::string_view image)
{
    m_hoverBorder = true;
    m_tempImage = m_image;
    m_tempAImage = m_alternateImage;
    m_rollingImage = std::string(image);
}

void RollingButtonCell::mouseEntered()
{
    m_inside = true;
    if (!m_rollingImage.empty() && !m_on) {
        m_image = m_rollingImage;
        m_alternateImage = m_rollingImage;
    }
}

void RollingButtonCell::mouseExited()
{
    m_inside = false;
    if (!m_rollingImage.empty()) {
        m_image = m_tempImage;
        m_alternateImage = m_tempAImage;
    }
}

void RollingButtonCell::trackMouse(bool wasOn, bool nowOn)
{
    m_on = nowOn;
    if (m_rollingImage.empty())
        return;
    // Off both before and after changes nothing: the images stay as the last mouse event left
    // them.
    if (nowOn) {
        m_image = m_tempImage;
        m_alternateImage = m_tempAImage;
    } else if (wasOn) {
        // Turned off with the mouse still over it.
        m_image = m_rollingImage;
        m_alternateImage = m_rollingImage;
    }
}

void RollingButtonCell::resetImages()
{
    // Before setRollingImage has run the saved pair is empty, and restoring it would blank the
    // button.
    if (m_tempImage.empty() && m_tempAImage.empty() && m_rollingImage.empty())
        return;
    m_image = m_tempImage;
    m_alternateImage = m_tempAImage;
}

}  // namespace tessarel
