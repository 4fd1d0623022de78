/*
 * Caches the start of each measure as a running total, so that a span is the difference of two
 * starts; refresh rebuilds the totals only when they are out of date.
 */
#include "editing/MeasureTimeline.h"

#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {

bool MeasureTimeline::isCurrentFor(const MeasureMaster& store) const
{
    // The generation is static, not kept per store, so the store's address is compared too.
    return m_store == &store && m_generation == MeasureMaster::measureLengthsGeneration() &&
           measureCount() == store.measureCount();
}

void MeasureTimeline::refresh(const MeasureMaster& store)
{
    if (isCurrentFor(store))
        return;
    const auto& infos = store.measureInfoList();
    // The extra entry is the end of the score: lengths 4, 3 and 4 give 0, 4, 7 and 11.
    m_starts.assign(infos.size() + 1, 0.0);
    double total = 0.0;
    for (std::size_t index = 0; index < infos.size(); ++index) {
        m_starts[index] = total;
        if (infos[index])
            total += static_cast<double>(infos[index]->fullMeasureDur());
    }
    m_starts[infos.size()] = total;
    m_store = &store;
    m_generation = MeasureMaster::measureLengthsGeneration();
}

double MeasureTimeline::lengthBetween(int32_t first, int32_t last) const
{
    if (last <= first)
        return 0.0;
    return startOf(last) - startOf(first);
}

}  // namespace tessarel
