/*
 * Tests a press against the tracking rectangle, or the frame while the tracking width is zero.
 */
#include "model/pages/MiniLockButton.h"

namespace tessarel {

bool MiniLockButton::contains(Point point) const
{
    const Rect& area = m_trackingRect.width > 0.0 ? m_trackingRect : m_frame;
    return point.x >= area.x && point.x <= area.x + area.width && point.y >= area.y
        && point.y <= area.y + area.height;
}

bool MiniLockButton::press(Point point)
{
    if (!isOnView() || !contains(point))
        return false;
    m_on = !m_on;
    // Runs after the flip, so the action reads the new state.
    if (m_action)
        m_action(*this);
    m_needsDisplay = true;
    return true;
}

}  // namespace tessarel
