/*
 * Holds a slider's state and lets only a move of the control run the action, so setting the value
 * from code cannot call back into the owner.
 */
#include "model/graphics/VolumeSlider.h"

#include <algorithm>

namespace tessarel {

VolumeSlider::VolumeSlider(const Rect& frame, int32_t value) : m_frame(frame)
{
    setIntValue(value);
}

void VolumeSlider::setFrameOrigin(Point origin)
{
    m_frame.x = origin.x;
    m_frame.y = origin.y;
}

void VolumeSlider::setIntValue(int32_t value)
{
    m_value = std::clamp(value, minValue, maxValue);
}

void VolumeSlider::setValueFromControl(int32_t value)
{
    setIntValue(value);
    // The action reads the clamped value: a move to 130 reports 100.
    if (m_action)
        m_action(*this);
}

}  // namespace tessarel
