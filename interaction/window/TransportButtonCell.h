#pragma once

#include <string>
#include <string_view>

namespace tessarel {

// The images of a transport button, without the toolkit: which image file a
// cell shows in which state, chosen by the cell's title (the title names the
// button and is not shown). A cell with a roll-over image shows it while the
// mouse is over it and it is off; while pressed it shows the down image (cell
// off) or the up image (cell on). Images are file names; empty is none.
class TransportButtonCell {
public:
    struct Images {
        std::string_view rolling, down, up;
    };
    // The images of a title; all empty for a title without its own.
    static Images imagesForTitle(std::string_view title);
    // Tracking ends when the mouse leaves the cell.
    static bool prefersTrackingUntilMouseUp() { return true; }

    // The cell as the interface file made it: its title and images
    // (awakeFromNib picks the title's images).
    void awakeFromNib(std::string_view title, std::string image, std::string alternateImage);
    // Saves the current images and keeps the roll-over image; the cell gets a
    // border only while the mouse is inside.
    void setRollingImage(std::string_view image);
    void setTransitionImages(std::string_view down, std::string_view up);

    void mouseEntered();
    void mouseExited();
    // A click: the pressed image while the mouse is down, then the cell's
    // state after it (on or off) and whether it ended inside the cell.
    void beginTracking();
    void endTracking(bool completedInside, bool nowOn);
    void resetImages();

    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }
    const std::string& image() const { return m_image; }
    const std::string& alternateImage() const { return m_alternateImage; }
    bool showsBorder() const { return m_bordered; }
    bool isBorderedOnlyWhileMouseInside() const { return m_hoverBorder; }

private:
    void showBoth(const std::string& image);

    bool m_on = false;
    bool m_bordered = true;
    bool m_hoverBorder = false;
    std::string m_image;
    std::string m_alternateImage;
    std::string m_tempImage;
    std::string m_tempAImage;
    std::string m_rollingImage;
    std::string m_downImage;
    std::string m_upImage;
};

}  // namespace tessarel
