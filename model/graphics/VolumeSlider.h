#pragma once

#include <cstdint>
#include <functional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

// The small vertical volume slider a sound-file box shows on its page: a frame
// in page points (y upwards), an integer value from 0 to 100 and the page
// (index) whose view shows it. The model keeps its state; the page view that
// shows it holds a control of the window system that follows the frame and
// hands every move back through setValueFromControl, so the value changes
// while the knob moves. Never archived: its box makes it anew.
class VolumeSlider {
public:
    static constexpr int32_t minValue = 0;
    static constexpr int32_t maxValue = 100;
    static constexpr int32_t tickMarks = 11;
    static constexpr float width = 12.0f;
    static constexpr float height = 36.0f;
    static constexpr int32_t noPage = -1;

    VolumeSlider(const Rect& frame, int32_t value);

    const Rect& frame() const { return m_frame; }
    void setFrameOrigin(Point origin);
    int32_t intValue() const { return m_value; }
    // Clamped to the range; does not run the action.
    void setIntValue(int32_t value);

    int32_t pageIndex() const { return m_page; }
    bool isOnView() const { return m_page != noPage; }
    void putOnPage(int32_t page) { m_page = page; }
    void removeFromView() { m_page = noPage; }

    // What a move of the knob runs, after the value changed.
    void setAction(std::function<void(VolumeSlider&)> action) { m_action = std::move(action); }
    // A move of the control shown for this slider: sets the value (clamped)
    // and runs the action.
    void setValueFromControl(int32_t value);

private:
    Rect m_frame;
    int32_t m_value = 0;
    int32_t m_page = noPage;
    std::function<void(VolumeSlider&)> m_action;
};

}  // namespace tessarel
