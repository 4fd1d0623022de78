// The legacy staves a Lumora import places on a page, and the steps between them.
#include <algorithm>
#include <cmath>

#include "model/pages/Page.h"
#include "model/core/Score.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Distances are compared in whole points from this bound down.
constexpr int32_t pageLumoraFar = 10000;

// The cast drops the fraction, so gaps of 12.2 and 12.9 points both count as 12 and tie.
int32_t pageLumoraDistance(float from, float to)
{
    return static_cast<int32_t>(std::fabs(from - to));
}

// The staff other than `from` nearest on one side of its middle line (page y
// grows upwards, so below is the smaller y).
LMStaff* pageLumoraNeighbour(const Page& page, const Page::LMStaffList& staves, LMStaff* from, bool below)
{
    if (from == nullptr)
        return nullptr;
    const float middle = Page::lmMidLine(*from);
    // Starting from the given staff means that a page with no neighbour on that side returns
    // `from` itself, not null.
    LMStaff* best = from;
    int32_t bestDistance = pageLumoraFar;
    for (const auto& staff : staves) {
        if (!staff || staff.get() == from || !page.isLiveLMStaff(*staff))
            continue;
        const float other = Page::lmMidLine(*staff);
        // A staff whose middle line is exactly level with this one lies on neither side and is
        // passed over in both directions.
        if (below ? other >= middle : other <= middle)
            continue;
        const int32_t distance = pageLumoraDistance(middle, other);
        // The strict comparison lets the earlier staff in the list win a tie, and leaves out any
        // staff 10000 points or more away.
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
    if (!staff)
        return;
    if (std::find(m_lmStaffList.begin(), m_lmStaffList.end(), staff) != m_lmStaffList.end())
        return;
    // A Lumora staff gets its index from the page position equal to its y1, so the positions must
    // be loaded before staves are added. Indices start at 1: a y1 of 540 matching the third slot
    // gives index 3. Slots holding 0 are empty and match nothing, the first match wins, and a
    // staff without a match is still listed with the index it had.
    if (auto* lumora = dynamic_cast<LMLumoraStaff*>(staff.get()))
        for (std::size_t i = 0; i < m_lmPageStaffPos.size(); ++i)
            if (m_lmPageStaffPos[i] != 0 && static_cast<float>(m_lmPageStaffPos[i]) == lumora->y1()) {
                lumora->setLMIndex(static_cast<int32_t>(i) + 1);
                break;
            }
    m_lmStaffList.push_back(std::move(staff));
}

void Page::loadLMStaffData(std::span<const int16_t> block)
{
    m_lmPageStaffPos.fill(0);
    // A block too short to reach the height word leaves every position at 0, which addLMStaff
    // reads as empty.
    if (block.size() <= lmStaffHeightWord)
        return;
    const int32_t height = block[lmStaffHeightWord];
    // Subtracting from the height turns positions counted downwards into the page's upward y, and
    // 0.75 scales them. With a height of 1056, a word of 96 becomes 0.75 * 960 = 720. A zero word
    // stays an empty slot instead of becoming the page's top.
    for (std::size_t i = 0; i < m_lmPageStaffPos.size() && i < block.size(); ++i)
        if (block[i] != 0)
            m_lmPageStaffPos[i] = static_cast<int16_t>(std::lround(0.75 * static_cast<double>(height - block[i])));
}

// Takes positions that need no flipping or scaling, unlike loadLMStaffData. Surplus entries are
// ignored and missing ones stay 0.
void Page::oldLoadLMStaffDataFromScore(std::span<const int16_t> positions)
{
    m_lmPageStaffPos.fill(0);
    for (std::size_t i = 0; i < m_lmPageStaffPos.size() && i < positions.size(); ++i)
        m_lmPageStaffPos[i] = positions[i];
}

// Index 0 accepts the first live staff of whatever kind; other values match only Lumora staves, by
// the index addLMStaff may have given them.
LMStaff* Page::findLMStaffOnLoad(int32_t index) const
{
    for (const auto& staff : m_lmStaffList) {
        if (!staff || !isLiveLMStaff(*staff))
            continue;
        if (index == 0)
            return staff.get();
        if (const auto* lumora = dynamic_cast<const LMLumoraStaff*>(staff.get()); lumora != nullptr && lumora->index() == index)
            return staff.get();
    }
    return nullptr;
}

LMStaff* Page::findLMStaffFrom(int32_t staffNum) const
{
    for (const auto& staff : m_lmStaffList)
        if (staff && staff->staffNum() == staffNum && isLiveLMStaff(*staff))
            return staff.get();
    return nullptr;
}

bool Page::isLiveLMStaff(const LMStaff& staff) const
{
    // Only a staff read from a file lives in a measure; staves listed by
    // other means were never placed in one.
    if (m_score == nullptr || dynamic_cast<const LMLumoraStaff*>(&staff) == nullptr)
        return true;
    const Measure* measure = m_score->measureMaster().measureAt(staff.voiceNum(), staff.measureNum());
    // A staff counts as gone only when its measure exists and no longer holds it; a measure that
    // can't be found leaves the staff live.
    return measure == nullptr || measure->holds(staff);
}

void Page::removeLMStaff(const LMStaff* staff)
{
    // Erasing may destroy the staff, so from here on the pointer is compared but not dereferenced.
    std::erase_if(m_lmStaffList, [staff](const std::shared_ptr<LMStaff>& held) { return held.get() == staff; });
    if (m_currentLMStaff == staff)
        m_currentLMStaff = nullptr;
}

float Page::lmMidLine(const LMStaff& staff)
{
    // Half the point size below y1: a y1 of 700 with a point size of 24 gives 688.
    return staff.y1() - staff.pointSize() * 0.5f;
}

// Besides returning the staff whose middle line is nearest to y, this makes it the current one.
// When no live staff is in range the result is null and the current staff stays as it was.
LMStaff* Page::findLMStaff(int32_t y)
{
    LMStaff* best = nullptr;
    int32_t bestDistance = pageLumoraFar;
    for (const auto& staff : m_lmStaffList) {
        if (!staff || !isLiveLMStaff(*staff))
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

// Steps down the page without touching the current staff, so the caller decides what to do with
// the result.
LMStaff* Page::shiftToNextStaff(LMStaff* staff) const
{
    return pageLumoraNeighbour(*this, m_lmStaffList, staff, true);
}

LMStaff* Page::shiftToPreviousStaff(LMStaff* staff) const
{
    return pageLumoraNeighbour(*this, m_lmStaffList, staff, false);
}

}  // namespace tessarel
