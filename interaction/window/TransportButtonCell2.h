#pragma once

#include <string>
#include <string_view>

namespace tessarel {

// The transport buttons without roll-over (the tool strip's and the mode
// palette's play, play-from and pause), without the toolkit: while pressed
// the cell shows its up image when on, its down image when off, and always
// returns to its own images afterwards. Images are file names by title
// (TransportButtonCell::imagesForTitle); a title without them keeps the
// interface file's images.
class TransportButtonCell2 {
public:
    void awakeFromNib(std::string_view title, std::string image, std::string alternateImage);
    // Keeps each image given and saves the cell's own.
    void setTransitionImages(std::string_view down, std::string_view up);

    void beginTracking();
    void endTracking(bool nowOn);

    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }
    const std::string& image() const { return m_image; }
    const std::string& alternateImage() const { return m_alternateImage; }

private:
    bool m_on = false;
    std::string m_image;
    std::string m_alternateImage;
    std::string m_tempImage;
    std::string m_tempAImage;
    std::string m_downImage;
    std::string m_upImage;
};

}  // namespace tessarel
