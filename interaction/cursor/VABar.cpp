#include "interaction/cursor/VABar.h"

#include "model/staves/LMStaff.h"

namespace tessarel {

void VABar::vANewStaff(float staffPointSize) { m_pointSize = staffPointSize > 0.0f ? staffPointSize : 4.0f; }

void VABar::vANewPosOnStaffOnPage(float x, const LMStaff& staff, int32_t page)
{
    if (&staff != m_currentStaff) {
        m_currentStaff = &staff;
        vANewStaff(staff.pointSize());
    }
    m_prevPageView = page;
    vANewPos(x, staff.bottom());
}

void VABar::resetSize()
{
    if (m_currentStaff != nullptr)
        vANewStaff(m_currentStaff->pointSize());
}

void VABar::vANewPos(float x, float staffBottom)
{
    m_vAPosX = x;
    // Worked out in double and kept in single precision, as the stored position is.
    m_vAPosY = static_cast<float>(static_cast<double>(staffBottom) - 2.5 * static_cast<double>(m_pointSize));
    setVABox();
}

void VABar::setVABox()
{
    const double u = 0.75 * static_cast<double>(m_pointSize);
    const double x = m_vAPosX;
    const double y = m_vAPosY;
    m_vABox = { x, y, 3 * u, 8 * u };
    m_sharpBox = { x, y + 7 * u, u, u };
    m_vABoxUp = { x + u, y + 7 * u, u, u };
    m_flatBox = { x + 2 * u, y + 7 * u, u, u };
    m_iosGrabBox = { x + 2 * u, y + 2 * u, u, 5 * u };
    m_iosBackBox = { x + 2 * u, y + u, u, u };
    m_restBox = { x, y, u, u };
    m_vABoxDown = { x + u, y, u, u };
    m_undoBox = { x + 2 * u, y, u, u };
}

float VABar::top() const { return static_cast<float>(m_vABox.maxY()); }

float VABar::bottom() const { return static_cast<float>(m_vABox.y); }

Rect VABar::bounds() const { return m_vABox.insetBy(-2.0, -2.0); }

VABar::Box VABar::boxAt(Point point) const
{
    const std::pair<const Rect*, Box> order[] = {
        { &m_vABoxUp, Box::up },
        { &m_vABoxDown, Box::down },
        { &m_iosBackBox, Box::back },
        { &m_sharpBox, Box::sharp },
        { &m_flatBox, Box::flat },
        { &m_restBox, Box::rest },
        { &m_undoBox, Box::undo },
        { &m_iosGrabBox, Box::grab },
    };
    for (const auto& [rect, box] : order) {
        if (rect->contains(point))
            return box;
    }
    return Box::none;
}

}  // namespace tessarel
