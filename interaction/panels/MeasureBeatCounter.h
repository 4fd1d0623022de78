#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interaction/panels/CounterGlyph.h"

namespace tessarel {

class ScoreView;

// The measure and beat readout without the window: the measure (1-based, 0
// before the performance map applies) and the beat (1-based, with fraction)
// a performance has reached, worked out through the performance map or the
// written measures, and what each of the readout's ten cells shows.
//
// The map is the order the performance plays the score's measures in
// (indexes from 0, repeats appearing again), ended by -1. It is shared: a
// score closed while a display still holds its map leaves the display a map
// of its own rather than a dangling one.
class MeasureBeatCounter {
public:
    using PerformanceMap = std::vector<int32_t>;

    enum Cell : uint8_t {
        MeasureSign,
        MeasureHundreds,
        MeasureTens,
        MeasureUnits,
        BlankCell,
        NoteSign,
        BeatTens,
        BeatUnits,
        DecimalPoint,
        BeatTenths,
        cellCount
    };
    using Cells = std::array<CounterGlyph, cellCount>;

    int32_t measure() const { return m_measure; }
    float beat() const { return m_beat; }

    void setPerfMap(std::shared_ptr<const PerformanceMap> map) { m_map = std::move(map); }
    const std::shared_ptr<const PerformanceMap>& playbackMap() const { return m_map; }

    // The measure and beat of a position (1 + quarter notes since the
    // performance started) through the map; false when nothing changed
    // (no map). Past the map's end the last measure stays with a growing
    // beat; an entry naming no measure of the score (the score was edited
    // since the map was made) ends the map there.
    bool calcMeasureBeatFromInScore(const ScoreView& score, double position);
    // The measure and beat of a position counted through the score's
    // measures in written order, the beat in quarter notes; false (nothing
    // changes) past the last measure.
    bool setFloatBeatInScore(const ScoreView& score, double position);
    // measure x 10000 + beat, both from 0.
    void setMeasureAndBeat(float value);
    void setMeasureBeat(int32_t measure, float beat);

    Cells cells() const;
    // "12 : 3.5", as the cells read (blank cells left out).
    std::string text() const;

private:
    std::shared_ptr<const PerformanceMap> m_map;
    int32_t m_measure = 0;
    float m_beat = 0.0f;
};

}  // namespace tessarel
