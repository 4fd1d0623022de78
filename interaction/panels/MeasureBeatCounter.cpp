/*
 * Turns a playing position into a measure number and a beat, and those into the glyphs of a
 * counter display. Positions arrive through the performance map, through the written measure
 * order, or packed in one float; each route writes the same pair of members. The cells are worked
 * out from that pair on every call, and text is built from the cells, so both show the same
 * digits.
 */
#include "interaction/panels/MeasureBeatCounter.h"

#include <cmath>

#include "document/score/ScoreView.h"
#include "model/measures/MeasureInfo.h"

namespace tessarel {
namespace {

// The hundredths of a fraction, cut rather than rounded (3.99 shows 3.9), but
// with room for the float the value came in: 2.3 is stored as 2.2999999 and
// must still show 2.3.
int64_t hundredthsOf(double fraction)
{
    // The added thousandth lifts 29.99999 over 30 before the floor.
    return static_cast<int64_t>(std::floor(fraction * 100.0 + 1.0e-3));
}

// Whole values too large for the cells show blank rather than overflowing.
int64_t wholeOf(double value)
{
    // The limit also keeps the cast to int64_t within range; -2 is the mark that cells tests for.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e15)
        return -2;
    return static_cast<int64_t>(std::trunc(value));
}

}  // namespace

bool MeasureBeatCounter::calcMeasureBeatFromInScore(const ScoreView& score, double position)
{
    if (m_map == nullptr || !std::isfinite(position))
        return false;
    const PerformanceMap& map = *m_map;
    const auto measureCount = static_cast<int32_t>(score.mInfoList().size());
    // Tests whether a map entry can be used. The closing -1 fails it, as does an index beyond the
    // score, and the size test comes first so that the map is not read past its end.
    const auto playable = [&](std::size_t at) {
        return at < map.size() && map[at] >= 0 && map[at] < measureCount && score.measureInfo(map[at]) != nullptr;
    };
    const double t = position - 1.0;
    // Before the start, or with nothing playable, the measure is 0 and the raw position is shown
    // as the beat. This counts as a change, so the result is true.
    if (!playable(0) || t < 0.0) {
        m_measure = 0;
        m_beat = static_cast<float>(position);
        return true;
    }
    double start = 0.0;
    std::size_t at = 0;
    for (;;) {
        const double length = score.measureInfo(map[at])->fullMeasureDur();
        // The next entry is tested before moving on, so map[at] stays usable. With map 0, 1, 0, -1
        // and measures of 4 quarters, position 10 gives t 9, stops at the third entry with start
        // 8, and shows measure 1, beat 2 when the beat length is 1.
        if (!playable(at + 1) || t < start + length)
            break;
        start += length;
        ++at;
    }
    const MeasureInfo* info = score.measureInfo(map[at]);
    double beatLength = info->beatMultiplier();
    // Written as a negation so that NaN is replaced as well as zero and negative lengths, before
    // the division below.
    if (!(beatLength > 0.0))
        beatLength = 1.0;
    m_measure = map[at] + 1;
    m_beat = static_cast<float>((t - start) / beatLength + 1.0);
    return true;
}

bool MeasureBeatCounter::setFloatBeatInScore(const ScoreView& score, double position)
{
    if (!std::isfinite(position))
        return false;
    double start = 0.0;
    int32_t number = 1;
    for (const std::shared_ptr<MeasureInfo>& info : score.mInfoList()) {
        // A null entry has no length but still takes a measure number.
        const double length = info != nullptr ? info->fullMeasureDur() : 0.0;
        if (position < start + length) {
            m_measure = number;
            // Unlike in calcMeasureBeatFromInScore, position 0 is the start here and gives measure
            // 1, beat 1.
            m_beat = static_cast<float>(position - start + 1.0);
            return true;
        }
        start += length;
        ++number;
    }
    return false;
}

void MeasureBeatCounter::setMeasureAndBeat(float value)
{
    // The limit keeps the quotient near 2,000,000,000 at most, which still fits int32_t after
    // adding 1.
    if (!std::isfinite(value) || std::fabs(value) > 2.0e13f)
        return;
    // 30002.5 gives quotient 3, so measure 4 and beat 3.5.
    const int64_t quotient = static_cast<int64_t>(std::trunc(value)) / 10000;
    m_measure = static_cast<int32_t>(quotient + 1);
    m_beat = static_cast<float>(static_cast<double>(value) - static_cast<double>(quotient) * 10000.0 + 1.0);
}

void MeasureBeatCounter::setMeasureBeat(int32_t measure, float beat)
{
    m_measure = measure;
    m_beat = beat;
}

MeasureBeatCounter::Cells MeasureBeatCounter::cells() const
{
    Cells cells {};
    cells[MeasureSign] = CounterGlyph::sign(CounterGlyph::Kind::MeasureSign);
    cells[NoteSign] = CounterGlyph::sign(CounterGlyph::Kind::NoteSign);
    cells[DecimalPoint] = CounterGlyph::sign(CounterGlyph::Kind::Point);

    // Measures below 10 show a blank tens cell, those below 100 a blank
    // hundreds cell; from 1000 on the hundreds cell is blank too. Negative
    // measures show blank cells only.
    const int64_t m = m_measure;
    if (m >= 100) {
        cells[MeasureHundreds] = CounterGlyph::digitOrBlank(m / 100);
        cells[MeasureTens] = CounterGlyph::digitOrBlank((m % 100) / 10);
        cells[MeasureUnits] = CounterGlyph::digitOrBlank(m % 10);
    } else if (m >= 10) {
        cells[MeasureTens] = CounterGlyph::digitOrBlank(m / 10);
        cells[MeasureUnits] = CounterGlyph::digitOrBlank(m % 10);
    } else {
        cells[MeasureUnits] = CounterGlyph::digitOrBlank(m);
    }

    const double b = m_beat;
    const int64_t whole = wholeOf(b);
    if (whole >= 10) {
        cells[BeatTens] = CounterGlyph::digitOrBlank(whole / 10);
        cells[BeatUnits] = CounterGlyph::digitOrBlank(whole % 10);
    } else {
        cells[BeatUnits] = CounterGlyph::digitOrBlank(whole);
    }
    if (whole != -2) {
        const int64_t hundredths = hundredthsOf(b - static_cast<double>(whole));
        // A negative fraction, as in beat -0.5, shows tenth 0.
        cells[BeatTenths] = CounterGlyph::digitOrBlank(hundredths >= 10 ? hundredths / 10 : 0);
    }
    return cells;
}

std::string MeasureBeatCounter::text() const
{
    const Cells shown = cells();
    std::string text;
    const auto add = [&](int from, int to) {
        for (int cell = from; cell <= to; ++cell)
            if (shown[static_cast<std::size_t>(cell)].kind != CounterGlyph::Kind::Blank)
                text += shown[static_cast<std::size_t>(cell)].character();
    };
    // The two ranges follow the order of the Cell enum and leave out both signs; the second takes
    // in the decimal point.
    add(MeasureHundreds, MeasureUnits);
    text += " : ";
    add(BeatTens, BeatTenths);
    return text;
}

}  // namespace tessarel
