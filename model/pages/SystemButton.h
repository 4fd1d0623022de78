#pragma once

#include "platform/graphics/Geometry.h"

namespace tessarel {

// A push or toggle button standing over a page: its frame on the page (points,
// y upwards) and the rectangle it last stored, which its cursor area and its
// erasing use. Toolkit-free: the page view paints it and hit-tests it.
class SystemButton {
public:
    SystemButton() = default;
    explicit SystemButton(const Rect& frame) { initWithFrame(frame); }
    virtual ~SystemButton() = default;

    // A fresh button of that frame, not selected, its rectangle not yet stored.
    void initWithFrame(const Rect& frame)
    {
        m_frame = frame;
        m_buttonRect = {};
        m_selected = false;
    }
    const Rect& frame() const { return m_frame; }
    void setFrameOrigin(double x, double y)
    {
        m_frame.x = x;
        m_frame.y = y;
    }
    const Rect& buttonRect() const { return m_buttonRect; }
    // The rectangle becomes the present frame.
    void setButtonRect() { m_buttonRect = m_frame; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }
    bool contains(Point point) const { return m_frame.contains(point); }

private:
    Rect m_frame;
    Rect m_buttonRect;
    bool m_selected = false;
};

}  // namespace tessarel
