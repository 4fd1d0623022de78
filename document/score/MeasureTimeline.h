#pragma once

#include <cstdint>
#include <vector>

namespace tessarel {

class MeasureMaster;

// Running totals of a score's measure lengths: where each measure starts, in
// quarter notes from the start of the score. Built in one pass over the measure
// infos and kept until the store changes its measures or a meter
// (MeasureMaster::measureLengthsGeneration), so the time between two positions is
// answered without walking the measures between them.
class MeasureTimeline {
public:
    // Rebuilds the totals when they were built for another store or before the
    // last change of measures or meters.
    void refresh(const MeasureMaster& store);
    bool isCurrentFor(const MeasureMaster& store) const;

    int32_t measureCount() const { return static_cast<int32_t>(m_starts.size()) - 1; }
    // Quarters before measure m (0 <= m <= measureCount); m = measureCount is the
    // length of the whole score.
    double startOf(int32_t measure) const { return m_starts[static_cast<std::size_t>(measure)]; }
    // Quarters of the measures first..last - 1 (0 when last <= first).
    double lengthBetween(int32_t first, int32_t last) const;

    // Past the end of the score the last measure repeats: these answer for any
    // measure from 0 on as if the score went on with copies of it.
    double lastLength() const { return m_lastLength; }
    double startOfExtended(int32_t measure) const;
    double lengthOfExtended(int32_t measure) const;
    // The last measure starting at or before the position (quarters from the
    // start of the score); -1 before the start. Past the end, the copy of the
    // last measure; a score whose last measure has no length answers its last.
    int32_t measureAtOrBefore(double position) const;
    // The last measure starting strictly before the position.
    int32_t measureBefore(double position) const;

private:
    const MeasureMaster* m_store = nullptr;
    uint64_t m_generation = 0;
    // Doubles: the totals of a long score stay exact for every meter down to 1/32.
    std::vector<double> m_starts {0.0};
    double m_lastLength = 0.0;
};

}  // namespace tessarel
