/*
 * Turns the measure lengths of a store into running totals and answers questions about positions
 * and measures from them. refresh must run before the queries, which read the totals as they
 * stand. Positions inside the score are found by binary search, those past its end by arithmetic
 * on the last measure's length, as if copies of it followed.
 */
#include "document/score/MeasureTimeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {

bool MeasureTimeline::isCurrentFor(const MeasureMaster& store) const
{
    return m_store == &store && m_generation == MeasureMaster::measureLengthsGeneration() &&
           measureCount() == store.measureCount();
}

void MeasureTimeline::refresh(const MeasureMaster& store)
{
    if (isCurrentFor(store))
        return;
    const auto& infos = store.measureInfoList();
    // One entry more than there are measures, the extra one holding the total: lengths 4, 3 and 4
    // give 0, 4, 7 and 11. A null info adds no length but keeps its entry.
    m_starts.assign(infos.size() + 1, 0.0);
    double total = 0.0;
    for (std::size_t index = 0; index < infos.size(); ++index) {
        m_starts[index] = total;
        if (infos[index])
            total += static_cast<double>(infos[index]->fullMeasureDur());
    }
    m_starts[infos.size()] = total;
    m_lastLength = !infos.empty() && infos.back() ? static_cast<double>(infos.back()->fullMeasureDur()) : 0.0;
    m_store = &store;
    m_generation = MeasureMaster::measureLengthsGeneration();
}

double MeasureTimeline::lengthBetween(int32_t first, int32_t last) const
{
    if (last <= first)
        return 0.0;
    return startOf(last) - startOf(first);
}

double MeasureTimeline::startOfExtended(int32_t measure) const
{
    const int32_t count = measureCount();
    if (measure <= count)
        return startOf(std::max(measure, 0));
    return m_starts.back() + static_cast<double>(measure - count) * m_lastLength;
}

double MeasureTimeline::lengthOfExtended(int32_t measure) const
{
    const int32_t count = measureCount();
    if (measure >= count - 1)
        return m_lastLength;
    return startOf(measure + 1) - startOf(measure);
}

namespace {

// The copy of the last measure that holds a position at or past the end.
int32_t measureTimelinePastEnd(double position, double total, double lastLength, int32_t count, bool atStart)
{
    // Without a length there are no copies to count, and the division below would be by zero.
    if (!(lastLength > 0.0))
        return count - 1;
    double copies = std::floor((position - total) / lastLength);
    // A position exactly on a copy's barline belongs to the copy before it when
    // the question is "starting strictly before".
    if (!atStart && total + copies * lastLength >= position)
        copies -= 1.0;
    // Casting a double too large for int32_t is undefined, so the cap comes before the cast.
    constexpr double limit = static_cast<double>(std::numeric_limits<int32_t>::max() / 2);
    return static_cast<int32_t>(std::min(static_cast<double>(count) + copies, limit));
}

}  // namespace

// With starts 0, 4, 7 and 11, position 4 gives measure 1, and position 15 gives 4, the second copy
// of the last measure.
int32_t MeasureTimeline::measureAtOrBefore(double position) const
{
    const int32_t count = measureCount();
    if (count == 0 || position < 0.0)
        return -1;
    if (position >= m_starts.back())
        return measureTimelinePastEnd(position, m_starts.back(), m_lastLength, count, true);
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return static_cast<int32_t>(after - m_starts.begin()) - 1;
}

// Differs from measureAtOrBefore only on a barline: with the same starts, position 4 gives measure
// 0 and position 15 gives 3.
int32_t MeasureTimeline::measureBefore(double position) const
{
    const int32_t count = measureCount();
    if (count == 0 || position <= 0.0)
        return -1;
    if (position > m_starts.back())
        return measureTimelinePastEnd(position, m_starts.back(), m_lastLength, count, false);
    const auto atOrAfter = std::lower_bound(m_starts.begin(), m_starts.end(), position);
    return static_cast<int32_t>(atOrAfter - m_starts.begin()) - 1;
}

}  // namespace tessarel
