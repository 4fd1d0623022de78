#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "interaction/panels/CounterGlyph.h"

namespace tessarel {

// The time readout without the window: the minutes in total (hours x 60 +
// minutes) and the seconds within the minute a performance has lasted, and
// what each cell of the readout shows: one hours digit (blank from ten hours
// on), minutes, seconds and tenths of a second, cut rather than rounded so
// the readout never shows a tenth that has not begun.
class TimeCounter {
public:
    enum Cell : uint8_t {
        Hours,
        Separator,
        MinutesTens,
        MinutesUnits,
        MinuteMark,
        SecondsTens,
        SecondsUnits,
        Point,
        Tenths,
        SecondMark,
        cellCount
    };
    using Cells = std::array<CounterGlyph, cellCount>;

    int32_t minutes() const { return m_minutes; }
    float seconds() const { return m_seconds; }

    void setTime(int32_t hours, int32_t minutes, float seconds);
    void setSeconds(float seconds) { m_seconds = seconds; }
    void setMinutes(int32_t minutes) { m_minutes = minutes; }

    Cells cells() const;
    // "2:05.5", "1:02:05.5".
    std::string text() const;

private:
    int32_t m_minutes = 0;
    float m_seconds = 0.0f;
};

}  // namespace tessarel
