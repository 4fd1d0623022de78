// The legacy staves a Lumora import places on a page, and the steps between them.
#include <algorithm>
#include <cmath>

#include "model/pages/Page.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Distances are compared in whole points from this bound down.
constexpr int32_t pageLumoraFar = 10000;

int32_t pageLumoraDistance(float from, float to)
{
    return static_cast<int32_t>(std::fabs(from - to));
}

// The staff other than `from` nearest on one side of its middle line (page y
// grows upwards, so below is the smaller y).
LMStaff* pageLumoraNeighbour(const Page::LMStaffList& staves, LMStaff* from, bool below)
{
    if (from == nullptr)
        return nullptr;
    const float middle = Page::lmMidLine(*from);
    LMStaff* best = from;
    int32_t bestDistance = pageLumoraFar;
    for (const auto& staff : staves) {
        if (!staff || staff.get() == from)
            continue;
        const float other = Page::lmMidLine(*staff);
        if (below ? other >= middle : other <= middle)
            continue;
        const int32_t distance = pageLumoraDistance(middle, other);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = staff.get();
        }
    }
    return best;
}

}  // namespace

void Page::addLMStaff(std::shared_ptr<LMStaff> staff)
{
    if (staff)
        m_lmStaffList.push_back(std::move(staff));
}

void Page::removeLMStaff(const LMStaff* staff)
{
    std::erase_if(m_lmStaffList, [staff](const std::shared_ptr<LMStaff>& held) { return held.get() == staff; });
    if (m_currentLMStaff == staff)
        m_currentLMStaff = nullptr;
}

float Page::lmMidLine(const LMStaff& staff)
{
    return staff.y1() - staff.pointSize() * 0.5f;
}

LMStaff* Page::findLMStaff(int32_t y)
{
    LMStaff* best = nullptr;
    int32_t bestDistance = pageLumoraFar;
    for (const auto& staff : m_lmStaffList) {
        if (!staff)
            continue;
        const int32_t distance = pageLumoraDistance(static_cast<float>(y), lmMidLine(*staff));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = staff.get();
        }
    }
    if (best != nullptr)
        m_currentLMStaff = best;
    return best;
}

LMStaff* Page::shiftToNextStaff(LMStaff* staff) const
{
    return pageLumoraNeighbour(m_lmStaffList, staff, true);
}

LMStaff* Page::shiftToPreviousStaff(LMStaff* staff) const
{
    return pageLumoraNeighbour(m_lmStaffList, staff, false);
}

}  // namespace tessarel
