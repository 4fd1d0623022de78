/*
 * Turns a stored time into the ten cells of a readout or into a string. setTime folds hours into
 * one minute count, which cells() and text() divide by 60 again when asked, so nothing derived is
 * kept. Both split the seconds through partsOf, and seconds of 60 or more are not carried into the
 * minutes.
 */
#include "interaction/panels/TimeCounter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tessarel {
namespace {

// Whole seconds and tenths of a readout's seconds; -1 for values the cells
// cannot show. The tenths are cut, with room for the float the value came in.
struct SecondsParts {
    int64_t whole = -1;
    int64_t tenths = -1;
};

SecondsParts partsOf(float seconds)
{
    const double s = seconds;
    // The bound keeps the casts to int64_t below in range; NaN, infinities and anything larger
    // leave both fields at -1.
    if (!std::isfinite(s) || std::fabs(s) > 1.0e12)
        return {};
    const double whole = std::trunc(s);
    // The added 0.001 lifts floats that fall just short of a tenth: 5.7f is about 5.6999998, so
    // 69.99998 becomes just over 70 and the tenth is 7, not 6.
    const auto hundredths = static_cast<int64_t>(std::floor((s - whole) * 100.0 + 1.0e-3));
    return {static_cast<int64_t>(whole), hundredths / 10};
}

}  // namespace

void TimeCounter::setTime(int32_t hours, int32_t minutes, float seconds)
{
    // Widened before multiplying, so large hours reach the clamp instead of overflowing.
    const int64_t total = static_cast<int64_t>(hours) * 60 + minutes;
    m_minutes = static_cast<int32_t>(
        std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    m_seconds = seconds;
}

TimeCounter::Cells TimeCounter::cells() const
{
    Cells cells {};
    cells[Separator] = CounterGlyph::sign(CounterGlyph::Kind::Separator);
    cells[MinuteMark] = CounterGlyph::sign(CounterGlyph::Kind::MinuteMark);
    cells[Point] = CounterGlyph::sign(CounterGlyph::Kind::Point);
    cells[SecondMark] = CounterGlyph::sign(CounterGlyph::Kind::SecondMark);

    const int64_t total = m_minutes;
    cells[Hours] = CounterGlyph::digitOrBlank(total / 60);
    const int64_t rest = total % 60;
    cells[MinutesTens] = CounterGlyph::digitOrBlank(rest / 10);
    cells[MinutesUnits] = CounterGlyph::digitOrBlank(rest % 10);

    const SecondsParts parts = partsOf(m_seconds);
    // Without this test a whole of -1 would put a zero in the tens cell, since -1 / 10 is 0 in
    // integer division.
    if (parts.whole >= 0) {
        cells[SecondsTens] = CounterGlyph::digitOrBlank(parts.whole / 10);
        cells[SecondsUnits] = CounterGlyph::digitOrBlank(parts.whole % 10);
    }
    cells[Tenths] = CounterGlyph::digitOrBlank(parts.tenths);
    return cells;
}

std::string TimeCounter::text() const
{
    const SecondsParts parts = partsOf(m_seconds);
    // Values that partsOf turns down read as 0 here.
    const auto whole = static_cast<long long>(std::max<int64_t>(parts.whole, 0));
    const auto tenths = static_cast<long long>(std::max<int64_t>(parts.tenths, 0));
    const auto hours = static_cast<long long>(m_minutes / 60);
    const auto minutes = static_cast<long long>(m_minutes % 60);
    char text[64];
    if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", hours, minutes, whole, tenths);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld.%lld", minutes, whole, tenths);
    return text;
}

}  // namespace tessarel
