/*
 * Keeps one system's staff distances and its lists of hidden and shown staves; a staff past the
 * end of the distance list reads as -1.
 */
#include "layout/SystemStruct.h"

#include <algorithm>

#include "layout/ScoreBuilder.h"

namespace tessarel {

void SystemStruct::setStaffDistanceAboveWith(int32_t staff, float distance)
{
    if (staff < 0 || staff >= ScoreBuilder::maxStaves)
        return;
    const auto index = static_cast<size_t>(staff);
    // Skipped staves are filled with -1, not given. With the initial one-entry list, staff 3 first
    // grows it to three entries, then push_back adds the fourth.
    if (m_staffDistanceArray.size() < index)
        m_staffDistanceArray.resize(index, -1.0f);
    if (index < m_staffDistanceArray.size())
        m_staffDistanceArray[index] = distance;
    else
        m_staffDistanceArray.push_back(distance);
}

float SystemStruct::staffDistanceAbove(int32_t staff) const
{
    if (staff < 0 || static_cast<size_t>(staff) >= m_staffDistanceArray.size())
        return -1.0f;
    return m_staffDistanceArray[static_cast<size_t>(staff)];
}

// Only appends: showing a staff leaves it on the hidden list, where isStaffChanged looks first.
void SystemStruct::hideShowStaff(int32_t staff, int32_t on)
{
    (on != 0 ? m_shownStaffArray : m_hiddenStaffArray).push_back(staff);
}

int32_t SystemStruct::isStaffChanged(int32_t staff) const
{
    if (m_hiddenStaffArray.empty() && m_shownStaffArray.empty())
        return 0;
    if (std::ranges::find(m_hiddenStaffArray, staff) != m_hiddenStaffArray.end())
        return 1;
    if (std::ranges::find(m_shownStaffArray, staff) != m_shownStaffArray.end())
        return 2;
    return 0;
}

}  // namespace tessarel
