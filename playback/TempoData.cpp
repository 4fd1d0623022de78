/*
 * Works out tempi from pairs of samples: beats gained by the performer divided by the seconds
 * between them. The averaging methods gather older samples with weights and hand them to
 * storeWeighted, which skips unusable spans and keeps the result in the newest sample. Only the
 * performer's beat and the clock time enter the sums.
 */
#include "playback/TempoData.h"

#include <algorithm>
#include <cmath>

namespace tessarel {

TempoData::TempoData(float sfBeat, float qvBeat, float clockTime)
    : m_qvBeat(qvBeat)
    , m_sfBeat(sfBeat)
    , m_clockTime(clockTime)
{
}

// The conductor's beat comes first here, the reverse of the constructor's order.
void TempoData::setBeatsAt(float qvBeat, float sfBeat, float clockTime)
{
    m_qvBeat = qvBeat;
    m_sfBeat = sfBeat;
    m_clockTime = clockTime;
}

std::optional<float> TempoData::spanTempoTo(const TempoData& older) const
{
    const float seconds = m_clockTime - older.m_clockTime;
    if (seconds == 0.0f || !std::isfinite(seconds))
        return std::nullopt;
    // From beat 8 at 4 s to beat 10 at 5 s is 2 beats in 1 s, so 120.
    const float tempo = (m_sfBeat - older.m_sfBeat) / seconds * 60.0f;
    if (!std::isfinite(tempo))
        return std::nullopt;
    return tempo;
}

float TempoData::averageTempo(const TempoData& older)
{
    m_tempo = 60.0f;
    if (older.m_clockTime < m_clockTime && older.m_sfBeat < m_sfBeat) {
        if (const auto span = spanTempoTo(older))
            m_tempo = std::min(*span, highestTempo);
    }
    return m_tempo;
}

float TempoData::storeWeighted(const std::vector<std::pair<const TempoData*, float>>& weighted)
{
    float sum = 0.0f;
    float weights = 0.0f;
    for (const auto& [sample, weight] : weighted) {
        if (const auto span = spanTempoTo(*sample)) {
            sum += weight * *span;
            weights += weight;
        }
    }
    // Dividing by the weights actually counted keeps a skipped span from pulling the average down:
    // 100 weighted 1 and 120 weighted 3 give 460 / 4 = 115.
    if (weights > 0.0f) {
        const float average = sum / weights;
        if (std::isfinite(average))
            m_tempo = std::clamp(average, lowestAverageTempo, highestTempo);
    }
    return m_tempo;
}

float TempoData::weightedAverageTempo(
    const TempoData& x1, const TempoData& x2, const TempoData& x3, const TempoData& x4)
{
    return storeWeighted({{&x1, 1.0f}, {&x2, 2.0f}, {&x3, 3.0f}, {&x4, 4.0f}});
}

float TempoData::longAverageTempo(const std::vector<TempoData>& list)
{
    // Missing samples stand at beat 0, time 0.
    static const TempoData origin(0.0f, 0.0f, 0.0f);
    std::vector<std::pair<const TempoData*, float>> weighted;
    const std::size_t count = list.size();
    for (std::size_t k = 1; k <= 10; ++k) {
        // With three entries, k = 1 and 2 read list[1] and list[0], and the other eight spans run
        // from the origin.
        const TempoData* sample = k < count ? &list[count - 1 - k] : &origin;
        weighted.emplace_back(sample, static_cast<float>(11 - k));
    }
    return storeWeighted(weighted);
}

} // namespace tessarel
