#include "document/score/MeasureIndex.h"

#include <algorithm>

#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

void MeasureIndex::rebuild(const std::vector<std::shared_ptr<Page>>& pages)
{
    m_entries.clear();
    m_lastFound.store(0, std::memory_order_relaxed);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        for (const auto& system : pages[p]->systemList()) {
            if (system->mInSystem() < 1) {
                continue;
            }
            m_entries.push_back(
                {system->firstMeasure(), system->lastMeasure(), static_cast<int32_t>(p), pages[p].get(), system.get()});
        }
    }
    // Layout keeps systems in measure order; a stable sort keeps the first of
    // any overlapping systems first, which is the one a walk would find. The
    // index is built again after each system a growing score adds, so the
    // walk alone is done when the order already holds.
    const auto byFirst = [](const Entry& a, const Entry& b) { return a.first < b.first; };
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), byFirst)) {
        std::stable_sort(m_entries.begin(), m_entries.end(), byFirst);
    }
    m_valid = true;
}

MeasureIndex::Location MeasureIndex::locate(const std::vector<std::shared_ptr<Page>>& pages, int32_t measure)
{
    if (!m_valid) {
        rebuild(pages);
    }
    Location found = find(measure);
    // A system renumbered without telling its score: look again on a fresh index.
    if (found.system != nullptr && !found.system->holdsMeasure(measure)) {
        rebuild(pages);
        found = find(measure);
    }
    return found;
}

MeasureIndex::Location MeasureIndex::find(int32_t measure) const
{
    // The search's answer is the last entry starting at or before the measure:
    // the remembered entry is it when the next one starts after the measure.
    std::size_t index = m_lastFound.load(std::memory_order_relaxed);
    const bool sameEntry = index < m_entries.size() && m_entries[index].first <= measure
        && (index + 1 == m_entries.size() || m_entries[index + 1].first > measure);
    if (!sameEntry) {
        const auto it = std::upper_bound(m_entries.begin(), m_entries.end(), measure,
            [](int32_t m, const Entry& entry) { return m < entry.first; });
        if (it == m_entries.begin()) {
            return {};
        }
        index = static_cast<std::size_t>(it - m_entries.begin()) - 1;
        m_lastFound.store(index, std::memory_order_relaxed);
    }
    const Entry& entry = m_entries[index];
    if (measure > entry.last) {
        return {};
    }
    return {entry.page, entry.system, entry.system->spineOfMeasure(measure), entry.pageIndex};
}

}  // namespace tessarel
