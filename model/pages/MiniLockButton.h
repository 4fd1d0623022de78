#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

struct DrawContext;

// The small lock toggle a break-point function shows at the top-left corner
// of its box: a 10 x 10 point square on a page (points, y upwards) that the
// page views paint and hit-test, like the layout buttons. It shows the open
// lock while off and the closed one while on; a press flips it and runs its
// action. It is never archived or copied: its function makes it anew.
class MiniLockButton {
public:
    static constexpr float side = 10.0f;
    // No page shows the button.
    static constexpr int32_t noPage = -1;

    explicit MiniLockButton(Point origin = {}) : m_frame {origin.x, origin.y, side, side} {}

    const Rect& frame() const { return m_frame; }
    void setFrameOrigin(Point origin)
    {
        m_frame.x = origin.x;
        m_frame.y = origin.y;
    }
    // The area that takes presses follows the frame.
    void setButtonRect() { m_trackingRect = m_frame; }
    const Rect& trackingRect() const { return m_trackingRect; }
    bool contains(Point point) const;

    bool state() const { return m_on; }
    void setState(bool on) { m_on = on; }
    // Names of the two pictures, as the drawing draws them.
    static constexpr const char* image = "sysLockOpen3.tiff";
    static constexpr const char* alternateImage = "sysLockClosed3.tiff";

    // The page (index) whose view shows the button, or noPage.
    int32_t pageIndex() const { return m_page; }
    bool isOnView() const { return m_page != noPage; }
    void putOnPage(int32_t page) { m_page = page; }
    void removeFromView() { m_page = noPage; }
    // Set when the button must be painted again.
    bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsDisplay(bool needed) { m_needsDisplay = needed; }

    // What a press runs after the state flipped.
    void setAction(std::function<void(MiniLockButton&)> action) { m_action = std::move(action); }
    // A press at the page point: flips the state and runs the action. False
    // (nothing done) outside the button or while no page shows it.
    bool press(Point point);

    // The lock drawn by the drawing service (drawing/score/MiniLockButtonDrawing.cpp).
    void drawImage(const DrawContext& context) const;

private:
    Rect m_frame;
    Rect m_trackingRect;
    bool m_on = false;
    int32_t m_page = noPage;
    bool m_needsDisplay = false;
    std::function<void(MiniLockButton&)> m_action;
};

}  // namespace tessarel
