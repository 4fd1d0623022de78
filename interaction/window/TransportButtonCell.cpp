/*
 * Swaps a cell's two images as the mouse enters, presses, releases and leaves. The title picks the
 * roll-over and pressed images once, in awakeFromNib; setRollingImage then saves the cell's own
 * images, and the later mouse calls move between those copies and the title's images.
 */
#include "interaction/window/TransportButtonCell.h"

#include <array>
#include <utility>

namespace tessarel {
namespace {

struct TitledImages {
    std::string_view title;
    // These views point at string literals, so an Images value returned by copy stays valid for
    // the whole run.
    TransportButtonCell::Images images;
};

constexpr std::array titledImages {
    TitledImages {"newPlay", {"ltPlayEdgeRoll.tiff", "ltPlayEdgeDep.tiff", "ltStopEdgeDep.tiff"}},
    TitledImages {"newPlayFrom", {"ltPlayFromMidRoll.tiff", "ltPlayFromMidDep.tiff", "ltStopMidDep.tiff"}},
    TitledImages {"newPause", {"ltPauseRoll.tiff", "ltPauseDep.tiff", "ltPauseHDep.tiff"}},
    TitledImages {"recorderRecord", {"ltRecordRoll.tiff", "ltRecordDep.tiff", "ltRecordHDep.tiff"}},
    TitledImages {"recorderPlay", {"ltPlayMidRoll.tiff", "ltPlayMidDep.tiff", "ltPlayMidHDep.tiff"}},
    TitledImages {"recorderPlayQ", {"ltPlayQRoll.tiff", "ltPlayQDep.tiff", "ltPlayQHDep.tiff"}},
    // The cells without roll-over.
    TitledImages {"toolPlay", {"", "ltPlayEdgeDep.tiff", "ltStopEdgeDep.tiff"}},
    TitledImages {"toolPlayFrom", {"", "ltPlayFromEdgeRDep.tiff", "ltStopEdgeRDep.tiff"}},
    TitledImages {"tempPlay", {"", "smPlayDep.tiff", "smStopDep.tiff"}},
    TitledImages {"tempPlayFrom", {"", "smPlayFromDep.tiff", "smStopMidDep.tiff"}},
    TitledImages {"tempPause", {"", "smPauseDep.tiff", "smPauseHDep.tiff"}},
};

}  // namespace

TransportButtonCell::Images TransportButtonCell::imagesForTitle(std::string_view title)
{
    for (const TitledImages& entry : titledImages) {
        if (entry.title == title)
            return entry.images;
    }
    return {};
}

void TransportButtonCell::awakeFromNib(std::string_view title, std::string image, std::string alternateImage)
{
    m_image = std::move(image);
    m_alternateImage = std::move(alternateImage);
    const Images images = imagesForTitle(title);
    // A title of the second cell kind (no roll-over) or of neither keeps the
    // interface file's images.
    if (images.rolling.empty())
        return;
    setRollingImage(images.rolling);
    setTransitionImages(images.down, images.up);
}

// Must run while the cell shows its own images, because the copies taken here are what
// mouseExited, endTracking and resetImages put back.
void TransportButtonCell::setRollingImage(std::string_view image)
{
    m_bordered = false;
    m_hoverBorder = true;
    m_tempImage = m_image;
    m_tempAImage = m_alternateImage;
    m_rollingImage = std::string(image);
}

void TransportButtonCell::setTransitionImages(std::string_view down, std::string_view up)
{
    // An empty name keeps the image set earlier.
    if (!down.empty())
        m_downImage = std::string(down);
    if (!up.empty())
        m_upImage = std::string(up);
}

// Both images become the same file, so the cell looks alike whichever of the two is drawn.
void TransportButtonCell::showBoth(const std::string& image)
{
    m_image = image;
    m_alternateImage = image;
}

void TransportButtonCell::mouseEntered()
{
    if (!m_rollingImage.empty() && !m_on)
        showBoth(m_rollingImage);
}

void TransportButtonCell::mouseExited()
{
    // Without a roll-over image the saved copies may never have been filled, and restoring them
    // here could blank the cell.
    if (m_rollingImage.empty())
        return;
    m_image = m_tempImage;
    m_alternateImage = m_tempAImage;
}

void TransportButtonCell::beginTracking()
{
    // m_on is still the state before the click: pressing a "newPlay" cell that is off shows
    // ltPlayEdgeDep.tiff, and pressing one that is on shows ltStopEdgeDep.tiff.
    const std::string& pressed = m_on ? m_upImage : m_downImage;
    if (!pressed.empty())
        showBoth(pressed);
}

void TransportButtonCell::endTracking(bool completedInside, bool nowOn)
{
    // Stored first because the test below needs the state after the click. The roll-over image
    // comes back just when the mouse is still inside and the cell ended off.
    m_on = nowOn;
    if (!completedInside || m_rollingImage.empty() || m_on) {
        m_image = m_tempImage;
        m_alternateImage = m_tempAImage;
        return;
    }
    showBoth(m_rollingImage);
}

void TransportButtonCell::resetImages()
{
    m_image = m_tempImage;
    m_alternateImage = m_tempAImage;
}

}  // namespace tessarel
