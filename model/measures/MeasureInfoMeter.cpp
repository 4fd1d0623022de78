// Meter, beat grouping and score times of a measure.
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "model/core/Utilities.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Turns a meter into a table of beat-group ends and answers questions on lengths, beams and rests
// from it. setTimeSig and setComplexTimeSig store the meter, rebuild the table and then report
// changed lengths to MeasureMaster; setEncode replaces just the codes and the table. Entries count
// thirty-seconds from the measure's start, rise from group to group as buildBeatArray writes them,
// and are followed by zeros, so most scans stop at 0. Positions arrive in quarters and pass
// through thirtySecondsOf before they meet the table.
constexpr int32_t partCount = 6;

// Thirty-seconds per denominator unit.
int32_t unitOfDenominator(int32_t denominator)
{
    switch (denominator) {
    case 1: return 32;
    case 2: return 16;
    case 8: return 4;
    case 16: return 2;
    case 32: return 1;
    // A denominator of 4 lands here, and unlisted values count as quarters too.
    default: return 8;
    }
}

// Group ends, in denominator units, of the numerators that are grouped by rule
// rather than by equal beats (denominators of 5 and above).
struct FixedGrouping {
    int32_t numerator;
    // Counted from the start of the part, not as group sizes. Seven eighths with ends 2, 4, 7 and
    // a unit of 4 give 8, 16 and 28 thirty-seconds.
    int32_t ends[4];
    int32_t count;
};

constexpr FixedGrouping fixedGroupings[] = {
    {2, {2}, 1},
    {4, {2, 4}, 2},
    {5, {3, 5}, 2},
    {7, {2, 4, 7}, 3},
    {10, {4, 7, 10}, 3},
    {11, {4, 8, 11}, 3},
    {13, {4, 8, 13}, 3},
    {14, {4, 8, 11, 14}, 4},
    {16, {4, 8, 12, 16}, 4},
};

// Used for denominators up to 4: 8/4 gets ends 32 and 64 instead of eight single quarters.
constexpr FixedGrouping twoGroupsOfFour {8, {4, 8}, 2};

const FixedGrouping* fixedGroupingFor(int32_t numerator, int32_t denominator)
{
    if (denominator <= 4) {
        return numerator == 8 ? &twoGroupsOfFour : nullptr;
    }
    // Numerators 3, 6, 8, 9 and 12 are not in the table, so the caller splits them into equal
    // groups.
    for (const FixedGrouping& grouping : fixedGroupings) {
        if (grouping.numerator == numerator) {
            return &grouping;
        }
    }
    return nullptr;
}

}  // namespace

// ---- Setting the meter ----------------------------------------------------------------

int32_t MeasureInfo::irrationalTime(int32_t denominator)
{
    switch (denominator) {
    case 1: case 2: case 4: case 8: case 16: case 32: return denominator;
    case 3: return 2;
    default: break;
    }
    if (denominator < 8) {
        return 4;
    }
    if (denominator < 16) {
        return 8;
    }
    if (denominator < 32) {
        return 16;
    }
    // Only denominators above 32 get this far, and they count as quarters.
    return 4;
}

bool MeasureInfo::isIrrationalTimeSig(int32_t denominator)
{
    switch (denominator) {
    case 1: case 2: case 4: case 8: case 16: case 32: case cutTimeCode: case commonTimeCode:
        return false;
    default:
        return true;
    }
}

bool MeasureInfo::isUsableMeter(int32_t numeratorCode, int32_t denominatorCode)
{
    // For these two codes the denominator is not looked at, because setTimeSig supplies its own.
    if (numeratorCode == cutTimeCode || numeratorCode == commonTimeCode) {
        return true;
    }
    return numeratorCode >= 1 && denominatorCode >= 1;
}

bool MeasureInfo::setTimeSig(int32_t numeratorCode, int32_t denominator)
{
    // Tested before any field is written, so a refused meter leaves the old one whole.
    if (!isUsableMeter(numeratorCode, denominator)) {
        return false;
    }
    m_realDenom = denominator;
    m_tSBeats = numeratorCode;
    int32_t displayedDenominator = 0;
    if (numeratorCode == cutTimeCode) {
        m_numBeats = m_typeBeats = m_realDenom = 2;
        displayedDenominator = 2;
    } else if (numeratorCode == commonTimeCode) {
        m_numBeats = m_typeBeats = m_realDenom = 4;
        displayedDenominator = 4;
    } else {
        m_numBeats = numeratorCode;
        // m_realDenom keeps the denominator as written while m_typeBeats holds the plain note
        // value. For 4 over 12 they are 12 and 8, and tempoMultiplier returns their ratio, 1.5.
        m_typeBeats = irrationalTime(denominator);
        displayedDenominator = m_typeBeats;
    }
    m_encodeNum = numeratorCode;
    m_encodeDenom = displayedDenominator;
    // Reads m_encodeNum and m_encodeDenom, so both must be set by now.
    calcBeatArray();
    MeasureMaster::measureLengthsChanged();
    return true;
}

bool MeasureInfo::setComplexTimeSig(int32_t numeratorCode, int32_t denominatorCode)
{
    const bool commonOrCut = numeratorCode == denominatorCode
        && (numeratorCode == commonTimeCode || numeratorCode == cutTimeCode);
    if (!commonOrCut && (numeratorCode < 1 || denominatorCode < 1)) {
        return false;
    }
    m_tSBeats = numeratorCode;
    if (numeratorCode == commonTimeCode && denominatorCode == commonTimeCode) {
        m_numBeats = 4;
        denominatorCode = 4;
    } else if (numeratorCode == cutTimeCode && denominatorCode == cutTimeCode) {
        m_numBeats = 2;
        denominatorCode = 2;
    } else {
        m_numBeats = numeratorCode;
    }
    m_typeBeats = m_realDenom = m_encodeDenom = denominatorCode;
    m_encodeNum = numeratorCode;
    calcBeatArray2();
    MeasureMaster::measureLengthsChanged();
    return true;
}

void MeasureInfo::setEncode(int32_t encodeNum, int32_t encodeDenom)
{
    // m_numBeats and m_typeBeats stay as they are, so the groups change but the measure's length
    // does not.
    m_encodeNum = encodeNum;
    m_encodeDenom = encodeDenom;
    calcBeatArray();
}

// ---- Beat-group table -----------------------------------------------------------------

int32_t MeasureInfo::getBeatArrayAt(int32_t index) const
{
    if (index < 0 || index >= beatArraySize) {
        // The same value that marks the end of the table, so a reader beyond the range sees no
        // more groups.
        return 0;
    }
    return m_beatArray[static_cast<std::size_t>(index)];
}

void MeasureInfo::setBeatArrayWith(const std::array<int32_t, 12>& values)
{
    // A developer's trace: group commands set hundreds of measures at once.
    systemLogDebug("setting beatArraywith " + std::to_string(values[0]) + " " + std::to_string(values[1]) + " "
        + std::to_string(values[2]) + " " + std::to_string(values[3]) + "...");
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Keeps the low 16 bits, so 65544 is stored as 8. Entries from index 12 on are not
        // written.
        m_beatArray[i] = static_cast<int16_t>(values[i] & 0xffff);
    }
}

void MeasureInfo::copyBeatArrayFrom(const MeasureInfo& other)
{
    for (int32_t i = 0; i < beatArraySize; ++i) {
        m_beatArray[static_cast<std::size_t>(i)] = static_cast<int16_t>(other.getBeatArrayAt(i));
    }
}

void MeasureInfo::calcBeatArray()
{
    int32_t numerator = m_encodeNum;
    int32_t denominator = m_encodeDenom;
    // Here the numerator alone decides; whatever denominator is stored gives way to 4 or 2.
    if (numerator == commonTimeCode) {
        numerator = denominator = 4;
    } else if (numerator == cutTimeCode) {
        numerator = denominator = 2;
    }
    buildBeatArray(numerator, denominator);
}

void MeasureInfo::calcBeatArray2()
{
    int32_t numerator = m_encodeNum;
    int32_t denominator = m_encodeDenom;
    if (numerator == commonTimeCode && denominator == commonTimeCode) {
        numerator = denominator = 4;
    } else if (numerator == cutTimeCode && denominator == cutTimeCode) {
        numerator = denominator = 2;
    }
    buildBeatArray(numerator, denominator);
}

void MeasureInfo::buildBeatArray(int32_t numeratorCode, int32_t denominatorCode)
{
    // The zeros matter beyond clearing old groups: the queries take the first 0 as the end of the
    // table.
    m_beatArray.fill(0);
    std::size_t index = 0;
    int32_t start = 0;
    auto append = [&](int32_t end) {
        // The table keeps the first 32 groups of a meter that needs more.
        if (index < m_beatArray.size()) {
            m_beatArray[index++] = static_cast<int16_t>(end);
        }
    };
    int32_t place = 1;
    for (int32_t part = 0; part < partCount; ++part) {
        // Both codes pack up to six parts as base-40 digits, lowest first. Numerator 83 (3 + 2 *
        // 40) over denominator 168 (8 + 4 * 40) is 3/8 + 2/4, and the table becomes 12, 20, 28.
        const int32_t numerator = (numeratorCode / place) % 40;
        const int32_t denominator = (denominatorCode / place) % 40;
        // The sixth part needs 40 to the fifth, which still fits 32 bits; one more multiplication
        // would overflow.
        if (part < partCount - 1) {
            place *= 40;
        }
        // An empty part is passed over without ending the loop, so a part above it still counts.
        if (part > 0 && numerator == 0) {
            continue;
        }
        if (index >= m_beatArray.size()) {
            continue;
        }
        const int32_t unit = unitOfDenominator(denominator);
        const int32_t length = numerator * unit;
        if (const FixedGrouping* grouping = fixedGroupingFor(numerator, denominator)) {
            for (int32_t i = 0; i < grouping->count; ++i) {
                append(start + grouping->ends[i] * unit);
            }
            // The next part's ends are measured from here, so start must move on by the whole
            // part.
            start += length;
            continue;
        }
        const bool small = denominator == 8 || denominator == 16 || denominator == 32;
        // Numerators divisible by 3 go in threes from 6 upward: 6/4 gives 24, 48. A numerator of 3
        // does so only over 8, 16 or 32, so 3/8 is one group of 12 while 3/4 stays 8, 16, 24.
        const bool threes = (numerator % 3 == 0 && numerator >= 4) || (numerator == 3 && small);
        const int32_t group = threes ? 3 * unit : unit;
        // A numerator of 0 in the first part, or a negative code, adds no group and must not move
        // start.
        if (length <= 0) {
            continue;
        }
        // The group size divides the length in both cases, so the last end falls exactly on the
        // part's end.
        for (int32_t end = group; end <= length; end += group) {
            append(start + end);
        }
        start += length;
    }
}

// ---- Derived lengths -----------------------------------------------------------------

float MeasureInfo::beatMultiplier() const
{
    switch (m_typeBeats) {
    case 1: return 4.0f;
    case 2: return 2.0f;
    case 8: return 0.5f;
    case 16: return 0.25f;
    case 32: return 0.125f;
    default: return 1.0f;
    }
}

float MeasureInfo::beatFormatter() const
{
    switch (m_typeBeats) {
    case 1: return 3.06f;
    case 2: return 1.75f;
    case 8: return 0.57f;
    case 16: return 0.327f;
    case 32: return 0.187f;
    default: return 1.0f;
    }
}

float MeasureInfo::beatSpace() const
{
    return beatFormatter() * static_cast<float>(m_numBeats);
}

float MeasureInfo::fullMeasureDur() const
{
    // In quarters: 6/8 gives 6 * 0.5 = 3.
    return static_cast<float>(m_numBeats) * beatMultiplier();
}

float MeasureInfo::halfBeats() const
{
    return static_cast<float>(static_cast<double>(m_numBeats) * 0.5 * beatMultiplier());
}

float MeasureInfo::realFullMeasureDur() const
{
    // A real denominator of 0 (a measure without a meter yet) has no real length
    // of its own; the counting length serves.
    if (m_realDenom == 0) {
        return fullMeasureDur();
    }
    // Uses the written denominator: 4 over 12 lasts 16 / 12, about 1.33 quarters, where
    // fullMeasureDur counts 2.
    return static_cast<float>(static_cast<double>(m_numBeats) * 4.0 / m_realDenom);
}

float MeasureInfo::tempoMultiplier() const
{
    if (m_typeBeats == 0) {
        return 1.0f;
    }
    return static_cast<float>(m_realDenom) / static_cast<float>(m_typeBeats);
}

int32_t MeasureInfo::num32nds() const
{
    // Eight thirty-seconds to the quarter, so both 3/4 and 6/8 give 24.
    return static_cast<int32_t>(static_cast<float>(m_numBeats) * beatMultiplier() * 8.0f);
}

int32_t MeasureInfo::omDurOfMeasure() const
{
    // Here a quarter is 1024 units, which makes 4/4 4096.
    return iRound(fullMeasureDur() * 1024.0f);
}

float MeasureInfo::realBeat(float units) const
{
    switch (m_typeBeats) {
    case 1: return units * 4.0f;
    case 2: return units * 2.0f;
    case 8: return units * 0.5f;
    case 16: return units * 0.25f;
    case 32: return units * 0.125f;
    default: return units;
    }
}

// The reverse of realBeat for the listed note values: 1.5 quarters are 3 units when eighths are
// counted. An unlisted value gives 0 here, where realBeat returns its input unchanged.
float MeasureInfo::beatsFromDuration(float quarters) const
{
    switch (m_typeBeats) {
    case 1: return quarters * 0.25f;
    case 2: return quarters * 0.5f;
    case 4: return quarters;
    case 8: return quarters * 2.0f;
    case 16: return quarters * 4.0f;
    case 32: return quarters * 8.0f;
    default: return 0.0f;
    }
}

float MeasureInfo::getBeatSize() const
{
    // Over 8, 16 and 32 a numerator of 3 is already compound, so 3/8 has a beat of 1.5. Over 2 and
    // 4 it takes at least 6: 3/4 has a beat of 1, 6/4 one of 3.
    const bool compound = m_numBeats % 3 == 0;
    const bool largeCompound = compound && m_numBeats >= 6;
    switch (m_typeBeats) {
    case 1: return 4.0f;
    case 2: return largeCompound ? 6.0f : 2.0f;
    case 4: return largeCompound ? 3.0f : 1.0f;
    case 8: return compound ? 1.5f : 0.5f;
    case 16: return compound ? 0.75f : 0.25f;
    case 32: return compound ? 0.375f : 0.125f;
    default: return 1.0f;
    }
}

float MeasureInfo::largeBeatSize() const
{
    const float size = getBeatSize();
    // Pairs beats when the numerator divides by 4: 4/4 gives 2 quarters and 12/8 gives 3.
    return m_numBeats % 4 == 0 ? size * 2.0f : size;
}

// ---- Predicates -------------------------------------------------------------------------

bool MeasureInfo::allowsHalfMeasure() const
{
    return m_numBeats == 4 || ((m_numBeats == 8 || m_numBeats == 12) && m_typeBeats >= 8);
}

bool MeasureInfo::isAncientMiddle(float beatPosition) const
{
    switch (m_numBeats) {
    case 2: return beatPosition == 1.0f;
    case 4: return beatPosition == 2.0f || beatPosition == 3.0f;
    case 8: return beatPosition == 4.0f || beatPosition == 6.0f;
    default: return false;
    }
}

bool MeasureInfo::isComplexDur(float duration)
{
    // Multiples of an eighth of a quarter are exact in binary, so == works for exact input; a
    // slightly inexact duration does not match. Nothing beyond 7.75 counts as complex.
    static constexpr float complexDurations[] = {0.625f, 1.125f, 1.25f, 1.375f, 1.625f, 1.875f,
        2.25f, 2.5f, 2.75f, 3.25f, 3.5f, 3.75f, 4.25f, 4.5f, 4.75f, 5.0f, 5.25f, 5.5f, 5.75f, 6.25f,
        6.5f, 6.75f, 7.0f, 7.25f, 7.5f, 7.75f};
    for (float value : complexDurations) {
        if (duration == value) {
            return true;
        }
    }
    return false;
}

// ---- Beat-group queries -------------------------------------------------------------------

namespace {

float thirtySecondsOf(float quarters)
{
    // The results are compared with whole table entries, often by ==, so rounding comes first. A
    // position of 1.5 quarters becomes 12.
    return durRound(8.0f * quarters);
}

}  // namespace

float MeasureInfo::quartersOfEntry(int32_t entry)
{
    return durRound(static_cast<float>(entry * 0.125));
}

int32_t MeasureInfo::beatIndex(float p) const
{
    for (int32_t i = 0; i < beatArraySize; ++i) {
        const int32_t entry = m_beatArray[static_cast<std::size_t>(i)];
        // The strict comparison puts a position on a boundary into the group that starts there.
        // With ends 8, 16, 24, a p of 7 gives 0, 8 gives 1, and 24 or more gives 3, the first
        // unused slot.
        if (entry == 0 || static_cast<float>(entry) > p) {
            return i;
        }
    }
    return beatArraySize;
}

int32_t MeasureInfo::beatGroupOf(float position) const
{
    return beatIndex(thirtySecondsOf(position));
}

bool MeasureInfo::checkSameBeat(float a, float b) const
{
    // Positions at or after the last group end share one index and therefore count as the same
    // beat.
    return beatGroupOf(a) == beatGroupOf(b);
}

bool MeasureInfo::isAlignedToBeat(float position) const
{
    const float p = thirtySecondsOf(position);
    // The measure's start is a beat but has no entry in the table.
    if (p == 0.0f) {
        return true;
    }
    for (int16_t entry : m_beatArray) {
        if (entry == 0) {
            break;
        }
        if (static_cast<float>(entry) == p) {
            return true;
        }
    }
    return false;
}

bool MeasureInfo::shouldBeamNow(float position, float& previousBoundary) const
{
    const float p = thirtySecondsOf(position);
    for (int32_t i = 0; i < beatArraySize; ++i) {
        const int32_t entry = m_beatArray[static_cast<std::size_t>(i)];
        // Ends rise, so once one lies past p there can be no boundary at p.
        if (entry == 0 || static_cast<float>(entry) > p) {
            return false;
        }
        if (static_cast<float>(entry) == p) {
            // Written only on a match; otherwise the caller's value stays. With ends 12 and 24,
            // position 3 gives true and 1.5, the start of the group just finished.
            previousBoundary = i == 0 ? 0.0f : quartersOfEntry(m_beatArray[static_cast<std::size_t>(i - 1)]);
            return true;
        }
    }
    return false;
}

bool MeasureInfo::checkFullBeat(float start, float end) const
{
    const float p = thirtySecondsOf(start);
    const float q = thirtySecondsOf(end);
    // Stops one short of the end because the body reads the entry after i.
    for (int32_t i = 0; i < beatArraySize - 1; ++i) {
        const int32_t entry = m_beatArray[static_cast<std::size_t>(i)];
        if (entry == 0 || static_cast<float>(entry) > p) {
            return false;
        }
        if (static_cast<float>(entry) == p) {
            // The span must be exactly one group, from this end to the next. After the last group
            // the next entry is 0, which no later position equals.
            return static_cast<float>(m_beatArray[static_cast<std::size_t>(i) + 1]) == q;
        }
    }
    return false;
}

float MeasureInfo::getStartDurBefore(float position) const
{
    const float p = thirtySecondsOf(position);
    if (m_beatArray[0] == 0 || !(static_cast<float>(m_beatArray[0]) < p)) {
        return 0.0f;
    }
    for (std::size_t i = 1; i < m_beatArray.size(); ++i) {
        const int32_t entry = m_beatArray[i];
        // Looks for the last end strictly before the position, so a position on a boundary steps
        // back a group. With ends 8, 16, 24, position 2 gives 1 and position 2.5 gives 2.
        if (entry == 0 || !(static_cast<float>(entry) < p)) {
            return quartersOfEntry(m_beatArray[i - 1]);
        }
    }
    return 0.0f;
}

std::optional<float> MeasureInfo::wholeOrHalfMeasureRest(float start, float span) const
{
    // Comes before the full-measure test, so a span of 5 quarters is refused even when it fills a
    // 5/4 measure.
    if (isComplexDur(span)) {
        return std::nullopt;
    }
    const float full = fullMeasureDur();
    // A longer span is cut to the measure's length.
    if (start == 0.0f && span >= full) {
        return full;
    }
    if (allowsHalfMeasure()) {
        const float half = full * 0.5f;
        // In 4/4 a span of 2 or more quarters gives a half rest from 0 or 2, but not from 1.
        if (span >= half && (start == 0.0f || start == half)) {
            return half;
        }
    }
    return std::nullopt;
}

float MeasureInfo::getRemainderOfBeat(float start, float end) const
{
    const float span = end - start;
    const float p = thirtySecondsOf(start);
    if (const auto rest = wholeOrHalfMeasureRest(start, span)) {
        return *rest;
    }
    for (int16_t entry : m_beatArray) {
        // Finds the first group end after start; the zeros at the table's end cannot match. In 4/4
        // a start of 0.5 gives 1 - 0.5 = 0.5.
        if (static_cast<float>(entry) > p) {
            return quartersOfEntry(entry) - start;
        }
    }
    // With no group end after start, the whole span is kept.
    return span;
}

// Works back from end, where getRemainderOfBeat works forward from start. In 4/4, 0.5 to 2.5 has
// its last earlier boundary at 2, so the answer is 1.5.
float MeasureInfo::getDurToBeat(float start, float end) const
{
    const float span = end - start;
    const float q = thirtySecondsOf(end);
    if (const auto rest = wholeOrHalfMeasureRest(start, span)) {
        return *rest;
    }
    // Stays 0, the measure's start, when end is not past the first group.
    int32_t boundary = 0;
    if (m_beatArray[0] != 0 && static_cast<float>(m_beatArray[0]) < q) {
        bool found = false;
        for (std::size_t i = 1; i < m_beatArray.size(); ++i) {
            const int32_t entry = m_beatArray[i];
            if (entry == 0 || !(static_cast<float>(entry) < q)) {
                boundary = m_beatArray[i - 1];
                found = true;
                break;
            }
        }
        if (!found) {
            return span;
        }
    }
    const float boundaryQuarters = quartersOfEntry(boundary);
    // A boundary at or before start means the span crosses none, so it is returned whole: 2 to 2.5
    // in 4/4 gives 0.5.
    return boundaryQuarters > start ? boundaryQuarters - start : span;
}

// ---- Score times -------------------------------------------------------------------------

std::string MeasureInfo::scoreDurationText() const
{
    // Written as a negated comparison so that NaN gives an empty text as well as zero and negative
    // times.
    if (!(m_measureEndDur > 0.0f) || !std::isfinite(m_measureEndDur)) {
        return {};
    }
    // Whole minutes kept in floating point: long performances must not overflow
    // an integer, and the text grows with them instead of a fixed buffer.
    const float minutes = std::floor(m_measureEndDur / 60.0f);
    const float seconds = m_measureEndDur - 60.0f * minutes;
    const char* format = nullptr;
    if (minutes > 0.0f) {
        // The minute formats take two values and the others one, so this choice must agree with
        // the snprintf calls below. The zero before the seconds is literal: 125.5 gives 2' 05.50".
        format = seconds < 10.0f ? "%.0f' 0%1.2f\"" : "%.0f' %2.2f\"";
    } else {
        format = seconds < 10.0f ? "0%1.2f\"" : "%2.2f\"";
    }
    char text[64];
    if (minutes > 0.0f) {
        std::snprintf(text, sizeof text, format, static_cast<double>(minutes), static_cast<double>(seconds));
    } else {
        std::snprintf(text, sizeof text, format, static_cast<double>(seconds));
    }
    return text;
}

}  // namespace tessarel
