#include "editing/structure/StaffSpacingTable.h"

#include "document/score/ScoreView.h"
#include "layout/VerticalSpacer.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// A gap of less than one staff space ends the application.
constexpr int32_t staffSpacingTableSmallest = 2;

}  // namespace

std::pair<int32_t, int32_t> StaffSpacingTable::formAndRowOf(int32_t gap)
{
    if (gap < 19)
        return {0, gap};
    if (gap < 39)
        return {1, gap - 19};
    if (gap < 59)
        return {2, gap - 39};
    return {3, gap - 59};
}

void StaffSpacingTable::loadSpacing(const ScoreView* score)
{
    m_halfSpaces.fill(0);
    m_cells.fill(0.0f);
    const System* system = score != nullptr ? score->findSystemFromMeasure(score->cMeasure()) : nullptr;
    if (system == nullptr)
        return;
    for (int32_t k = 0; k + 1 < system->staffCount() && k < gapCount; ++k) {
        const LMStaff& upper = *system->staffAt(k);
        const LMStaff& lower = *system->staffAt(k + 1);
        // Single precision, truncated towards zero, as the gaps were always kept.
        const float gap = (upper.y1() - (lower.y1() + lower.pointSize())) / (upper.pointSize() * 0.125f);
        m_halfSpaces[static_cast<std::size_t>(k)] = static_cast<int32_t>(gap);
    }
    if (m_halfSpaces[0] == 0)
        return;
    for (std::size_t k = 0; k < static_cast<std::size_t>(gapCount); ++k) {
        m_cells[k] = static_cast<float>(m_halfSpaces[k]) * 0.5f;
        if (m_halfSpaces[k + 1] == 0)
            break;
    }
}

bool StaffSpacingTable::setSpacing(ScoreView* score, const Cells& cells, int32_t how)
{
    if (score == nullptr)
        return false;
    System* system = score->findSystemFromMeasure(score->cMeasure());
    m_cells = cells;
    for (std::size_t k = 0; k < static_cast<std::size_t>(gapCount); ++k)
        m_halfSpaces[k] = static_cast<int32_t>(cells[k] * 2.0f);
    if (system != nullptr) {
        const LayoutContext context = LayoutContext::of(*score);
        if (how != 0) {
            const System* last = score->lastSystemInScore();
            for (System* at = system; at != nullptr; at = at == last ? nullptr : score->nextSystem(at))
                setSystemSpace(*at, context);
        } else {
            setSystemSpace(*system, context);
        }
    }
    score->flushCache();
    score->setCursor(score->cPage(), score->cMeasure());
    return true;
}

void StaffSpacingTable::setSystemSpace(System& system, const LayoutContext& context) const
{
    const VerticalSpacer spacer(context);
    if (m_halfSpaces[0] >= staffSpacingTableSmallest) {
        for (int32_t k = 0; k + 1 < system.staffCount() && k < gapCount; ++k) {
            const auto index = static_cast<std::size_t>(k);
            spacer.setDistanceBelowTo(
                system, k, system.staffAt(k)->pointSize() * 0.125f * static_cast<float>(m_halfSpaces[index]));
            if (m_halfSpaces[index + 1] < staffSpacingTableSmallest)
                break;
        }
    }
    system.recalcStaffButtons();
    system.recalcBrace();
    system.recalcClefs();
    system.recalcBarlines();
    system.recalcImages();
}

}  // namespace tessarel
