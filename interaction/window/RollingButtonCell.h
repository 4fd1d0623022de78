#pragma once

#include <string>
#include <string_view>

namespace tessarel {

// A panel button that shows a roll-over image while the mouse is over it,
// without the toolkit (the transport and file buttons of the panels). Images
// are file names; empty is none, and a cell without a roll-over image behaves
// as a plain button. A cell that is on keeps its own images under the mouse.
class RollingButtonCell {
public:
    // The roll-over image of a title: "play", "playFrom", "pause" and
    // "readMidiFile" have their own, every other title the small blue one.
    static std::string_view rollingImageForTitle(std::string_view title);

    // The cell as the interface file made it: picks the roll-over image by
    // the title.
    void awakeFromNib(std::string_view title, std::string image, std::string alternateImage);
    // Keeps the current images and the roll-over image; the cell is bordered
    // only while the mouse is inside and highlights by pushing in.
    void setRollingImage(std::string_view image);

    void mouseEntered();
    void mouseExited();
    // A click ends; `wasOn` is the state before it, `nowOn` after.
    void trackMouse(bool wasOn, bool nowOn);
    void resetImages();

    bool isOn() const { return m_on; }
    void setOn(bool on) { m_on = on; }
    const std::string& image() const { return m_image; }
    const std::string& alternateImage() const { return m_alternateImage; }
    const std::string& rollingImage() const { return m_rollingImage; }
    bool isBorderedOnlyWhileMouseInside() const { return m_hoverBorder; }
    bool showsBorder() const { return !m_hoverBorder || m_inside; }

private:
    bool m_on = false;
    bool m_hoverBorder = false;
    bool m_inside = false;
    std::string m_image;
    std::string m_alternateImage;
    std::string m_tempImage;
    std::string m_tempAImage;
    std::string m_rollingImage;
};

}  // namespace tessarel
