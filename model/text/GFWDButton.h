#pragma once

#include <string>
#include <string_view>

#include "model/pages/SystemButton.h"

namespace tessarel {

// The library button a group or loop text puts on its page, a little right of
// its top left corner: a toggle whose on state is the text's open editor
// window. Which page shows it is the page of the text's measure; none while
// the text is off the pages (cut, deleted, undone).
class GFWDButton : public SystemButton {
public:
    static constexpr float width = 36.0f;
    static constexpr float height = 12.0f;
    // How far right of the text's left edge the button stands.
    static constexpr float offset = 32.0f;

    GFWDButton() = default;
    explicit GFWDButton(const Rect& frame) : SystemButton(frame) {}

    void initFrameTitleTagEnabled(const Rect& frame, std::string_view title, int tag, bool enabled)
    {
        initWithFrame(frame);
        m_title = std::string(title);
        m_tag = tag;
        m_enabled = enabled;
    }
    const std::string& title() const { return m_title; }
    int tag() const { return m_tag; }
    bool isEnabled() const { return m_enabled; }

    // The pictures of the off and on states ("gfwdButton", "lfwdButton" and
    // their highlighted forms), naming the kind the page view paints.
    const std::string& image() const { return m_image; }
    const std::string& alternateImage() const { return m_alternateImage; }
    void setImages(std::string_view image, std::string_view alternate)
    {
        m_image = std::string(image);
        m_alternateImage = std::string(alternate);
    }
    bool state() const { return m_state; }
    void setState(bool on) { m_state = on; }

    // The page index showing the button, -1 for none.
    int pageView() const { return m_page; }
    void setPageView(int page) { m_page = page; }

    // The frame stored as the button's rectangle, which is the part of the
    // page to erase.
    Rect erasure()
    {
        setButtonRect();
        return buttonRect();
    }
    // The button paints its whole frame.
    static constexpr bool isOpaque() { return true; }

private:
    std::string m_title;
    int m_tag = 0;
    bool m_enabled = true;
    std::string m_image;
    std::string m_alternateImage;
    bool m_state = false;
    int m_page = -1;
};

}  // namespace tessarel
