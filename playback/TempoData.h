#pragma once

#include <optional>
#include <vector>

namespace tessarel {

// One sample of a followed performance: where the conductor stood, where the
// performer said they were (latency corrected) and when, with the tempo the
// last average of this sample gave. The newest sample averages the spans to
// older ones; a span without length in time, or one giving a value that is
// not finite, is left out rather than divided by.
class TempoData {
public:
    // Every average is held to this ceiling; the floor is 1 quarter a minute.
    static constexpr float highestTempo = 1000.0f;
    static constexpr float lowestAverageTempo = 1.0f;

    TempoData() = default;
    // initWithData: the performer's beat, the conductor's beat, the clock time.
    TempoData(float sfBeat, float qvBeat, float clockTime);

    float qvBeat() const { return m_qvBeat; }
    float sfBeat() const { return m_sfBeat; }
    float clockTime() const { return m_clockTime; }
    float tempo() const { return m_tempo; }
    void setQVBeat(float beat) { m_qvBeat = beat; }
    void setSFBeat(float beat) { m_sfBeat = beat; }
    void setTime(float seconds) { m_clockTime = seconds; }
    void setBeatsAt(float qvBeat, float sfBeat, float clockTime);
    void storeTempo(float tempo) { m_tempo = tempo; }

    // The span tempo to an older sample when it is earlier in both time and
    // beat, else 60.
    float averageTempo(const TempoData& older);
    // Spans to four older samples (oldest first) weighted 1 to 4.
    float weightedAverageTempo(const TempoData& x1, const TempoData& x2, const TempoData& x3, const TempoData& x4);
    // Spans to the ten samples before this one, the newest weighted 10 down to
    // the oldest 1; a sample the list lacks counts as beat 0 at time 0. The
    // receiver is the list's last entry.
    float longAverageTempo(const std::vector<TempoData>& list);

    // Quarters a minute from an older sample to this one; nothing for a span
    // of no time or a result that is not finite.
    std::optional<float> spanTempoTo(const TempoData& older) const;

private:
    // The weighted sum over the spans that count, held to the floor and the
    // ceiling and stored; the stored tempo stays when none counts.
    float storeWeighted(const std::vector<std::pair<const TempoData*, float>>& weighted);

    float m_qvBeat = 0.0f;
    float m_sfBeat = 0.0f;
    float m_clockTime = 0.0f;
    float m_tempo = 60.0f;
};

} // namespace tessarel
