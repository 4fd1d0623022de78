/*
 * Copies a staff range along with its image and forces ranges into order or inside a system.
 */
#include "model/staves/LMStaffSpan.h"

#include <algorithm>

namespace tessarel {

void LMStaffSpan::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* span = dynamic_cast<LMStaffSpan*>(&target)) {
        span->m_range = m_range;
    }
}

void LMStaffSpan::orderRange()
{
    m_range.startStaff = std::max(m_range.startStaff, 0);
    m_range.endStaff = std::max(m_range.endStaff, m_range.startStaff);
}

void LMStaffSpan::clampToStaffCount(int32_t count)
{
    const int32_t last = std::max(count - 1, 0);
    m_range.startStaff = std::clamp(m_range.startStaff, 0, last);
    // The start is clamped first because it bounds the end: with 3 staves, 5 to 7 becomes 2 to 2.
    m_range.endStaff = std::clamp(m_range.endStaff, m_range.startStaff, last);
}

}  // namespace tessarel
