/*
 * Turns a score's tempo changes into clock time. TempoLookup answers which tempo holds at a
 * position, including along gradual paths between two entries, from entries that TempoRowsLookup
 * and TempoMapLookup supply in their own ways. ScoreDurations walks the measures with such a
 * lookup and writes two parallel lists, a tempo and the score position it starts at, with gradual
 * paths cut into small steps. Durations and measure spans are then summed from those lists, so the
 * lists must be filled first.
 */
#include "playback/ScoreDurations.h"

#include <algorithm>
#include <cmath>

namespace tessarel {

namespace {

// Positions compare as (measure, beat).
bool durationsAtOrBefore(int32_t measureA, float beatA, int32_t measureB, float beatB)
{
    return measureA < measureB || (measureA == measureB && beatA <= beatB);
}

}  // namespace

// ---- TempoLookup ---------------------------------------------------------------------

int32_t TempoLookup::findTempoInterp(int32_t measure, float beat) const
{
    // Path k - 1 joins entries k - 1 and k, and the result is the index of the entry that ends the
    // path. The stretch includes its start but not its end: with a path from (0, 0) to (4, 0),
    // position (2, 1.5) gives 1, while (4, 0) is no longer on it. The pair starts at (0, 0),
    // standing for entry 0. An empty entry gets measure -1, which no position from 0 on comes
    // before, so no path ends at it.
    int32_t prevMeasure = 0;
    float prevBeat = 0.0f;
    for (int32_t k = 1; k < entryCount(); ++k) {
        const int32_t entryM = entryEmpty(k) ? -1 : entryMeasure(k);
        const float entryB = entryBeat(k);
        if (pathKind(k - 1) != 0 && durationsAtOrBefore(prevMeasure, prevBeat, measure, beat)
            && (measure < entryM || (measure == entryM && beat < entryB)))
            return k;
        prevMeasure = entryM;
        prevBeat = entryB;
    }
    return -1;
}

int32_t TempoLookup::findTempoInMeasure(int32_t measure) const
{
    // The first empty entry ends the list here, and of several entries in the measure the earliest
    // in the list is returned.
    for (int32_t k = 0; k < entryCount() && !entryEmpty(k); ++k)
        if (entryMeasure(k) == measure)
            return k;
    return -1;
}

float TempoLookup::getTempoAt(int32_t measure, float beat) const
{
    // Looks for the first entry after the position; the tempo then lies between that entry and the
    // one before it. A position before the first entry takes the first tempo, and one past the
    // last entry keeps the last tempo.
    const int32_t count = entryCount();
    for (int32_t k = 0; k < count; ++k) {
        if (entryEmpty(k))
            return k > 0 ? modifiedTempo(k - 1) : 0.0f;
        const int32_t m = entryMeasure(k);
        if (m > measure || (m == measure && entryBeat(k) > beat))
            return k > 0 ? interpolateBetweenAndWith(k - 1, k, measure, beat) : modifiedTempo(0);
    }
    return count > 0 ? modifiedTempo(count - 1) : 0.0f;
}

float TempoLookup::interpolateBetweenAndWith(int32_t a, int32_t b, int32_t measure, float beat) const
{
    // Both tempos lose their fraction before use, so 92.6 counts as 92. Without a path between the
    // entries, or with a target of 0, the earlier tempo simply holds.
    const int32_t kind = b >= 1 ? pathKind(b - 1) : 0;
    const float from = std::trunc(modifiedTempo(a));
    const float to = std::trunc(modifiedTempo(b));
    if (kind == 0 || to == 0.0f)
        return from;
    const double total = exactDurationBetween(entryMeasure(a), entryBeat(a), entryMeasure(b), entryBeat(b));
    const double part = exactDurationBetween(entryMeasure(a), entryBeat(a), measure, beat);
    // Two entries at one position give a total of 0, which must not reach the division below.
    if (total == 0.0 || part == 0.0 || from == to)
        return from;
    const auto r = static_cast<float>(part / total);
    const float change = to - from;
    // The kinds differ in how the change spreads over the path. Halfway from 60 to 120, kind 1
    // gives 90 (even), kind 2 gives 75 (late change), kind 3 gives 105 (early change) and kind 4
    // gives 90 on an S-shaped curve.
    switch (kind) {
    case 1:
        return from + change * r;
    case 2:
        return static_cast<float>(static_cast<double>(from) + static_cast<double>(change) * r * r);
    case 3:
        return static_cast<float>(static_cast<double>(to) + static_cast<double>(from - to) * (1.0 - r) * (1.0 - r));
    case 4: {
        // At r = 1 the curve only reaches 125/126 of the change, so the end is returned exactly.
        if (part == total)
            return to;
        const auto quotient = static_cast<float>(1.0 / (1.0 + std::pow(5.0, -3.0 * (2.0 * r - 1.0))));
        return from + change * quotient;
    }
    default:
        return from;
    }
}

// ---- TempoRowsLookup -----------------------------------------------------------------

TempoRowsLookup::TempoRowsLookup(
    const std::vector<TempoMap::Row>& rows, std::vector<int32_t> pathKinds, const std::vector<Measure>& measures)
    : m_rows(rows), m_kinds(std::move(pathKinds)), m_measures(measures)
{
    // Running sums, one more than there are measures: m_starts[i] is where measure i begins and
    // the final element is the whole length.
    m_starts.reserve(measures.size() + 1);
    double start = 0.0;
    for (const Measure& measure : measures) {
        m_starts.push_back(start);
        start += static_cast<double>(measure.length);
    }
    m_starts.push_back(start);
}

// An index out of range counts as empty, so the accessors that ask here first can index the rows
// without a check of their own.
bool TempoRowsLookup::entryEmpty(int32_t entry) const
{
    // Row 0 (the initial tempo) is always in use; a change row needs a measure.
    return entry < 0 || entry >= entryCount() || (entry > 0 && m_rows[static_cast<std::size_t>(entry)].measure <= 0);
}

int32_t TempoRowsLookup::entryMeasure(int32_t entry) const
{
    // Entry 0 sits at the start of the score whatever its row says. Rows count measures and beats
    // from 1 and lookups from 0, so a row at measure 5, beat 3 becomes (4, 2.0).
    if (entry == 0)
        return 0;
    return entryEmpty(entry) ? -1 : m_rows[static_cast<std::size_t>(entry)].measure - 1;
}

float TempoRowsLookup::entryBeat(int32_t entry) const
{
    if (entry == 0 || entryEmpty(entry))
        return 0.0f;
    return m_rows[static_cast<std::size_t>(entry)].beat - 1.0f;
}

float TempoRowsLookup::modifiedTempo(int32_t entry) const
{
    return entryEmpty(entry) ? 0.0f : m_rows[static_cast<std::size_t>(entry)].tempo;
}

int32_t TempoRowsLookup::pathKind(int32_t path) const
{
    // A path with no kind given is kind 0, meaning the tempo holds until the next entry.
    return path >= 0 && static_cast<std::size_t>(path) < m_kinds.size() ? m_kinds[static_cast<std::size_t>(path)] : 0;
}

double TempoRowsLookup::positionOf(int32_t measure, float beat) const
{
    if (m_measures.empty())
        return 0.0;
    const std::size_t last = m_measures.size() - 1;
    // Negative measures are caught before the cast, which would turn them into huge indexes. A
    // measure past the end is placed in the last one.
    const std::size_t index = measure < 0 ? 0 : std::min(static_cast<std::size_t>(measure), last);
    return m_starts[index] + static_cast<double>(beat) * static_cast<double>(m_measures[index].beatMultiplier);
}

double TempoRowsLookup::exactDurationBetween(int32_t measureA, float beatA, int32_t measureB, float beatB) const
{
    // Signed: negative when the second position comes before the first.
    return positionOf(measureB, beatB) - positionOf(measureA, beatA);
}

// ---- TempoMapLookup ------------------------------------------------------------------

TempoMapLookup::TempoMapLookup(const TempoMap& map, const TempoFrame& frame) : m_map(map), m_frame(frame)
{
    // Here a measure's length is its beats times its beat multiplier. The extra final sum lets
    // exactDurationBetween begin a position past the end from the total.
    m_starts.reserve(frame.measures.size() + 1);
    double start = 0.0;
    for (const MeasureBeats& measure : frame.measures) {
        m_starts.push_back(start);
        start += static_cast<double>(measure.beats) * static_cast<double>(measure.beatMultiplier);
    }
    m_starts.push_back(start);
}

int32_t TempoMapLookup::entryMeasure(int32_t entry) const
{
    return entryEmpty(entry) ? -1 : m_map.entry(entry).measure - 1;
}

float TempoMapLookup::entryBeat(int32_t entry) const { return m_map.entry(entry).beat - 1.0f; }

int32_t TempoMapLookup::findTempoInterp(int32_t measure, float beat) const
{
    return m_map.findTempoInterp(measure, beat, true);
}

int32_t TempoMapLookup::findTempoInMeasure(int32_t measure) const { return m_map.findTempoInMeasure(measure, true); }

float TempoMapLookup::getTempoAt(int32_t measure, float beat) const
{
    // The map's own answer (a damaged map still gives a positive tempo), with
    // the interpolation below.
    const float mult = m_map.globalTempoMult();
    // A tempo that is not above 0, NaN included, is replaced by the panel's, or by 120 when the
    // panel has none. The global multiplier still applies: at 0.5 with no panel tempo the answer
    // is 60.
    const float fallback = m_frame.panelTempo > 0.0f ? m_frame.panelTempo : 120.0f;
    const auto positive = [&](float tempo) { return tempo > 0.0f ? tempo : fallback * mult; };
    const auto used = static_cast<int32_t>(std::min(m_map.rows().size(), TempoMap::fileRows));
    for (int32_t k = 0; k < used; ++k) {
        const TempoMap::Row& row = m_map.rows()[static_cast<std::size_t>(k)];
        if (TempoMap::isEmpty(row))
            return positive(k == 0 ? 0.0f : m_map.getModifiedTempoTempo(k - 1) * mult);
        const int32_t rowMeasure = row.measure - 1;
        const float rowBeat = row.beat - 1.0f;
        // The interpolated tempo already carries the global multiplier, so only the other results
        // are multiplied by it here; doing it again would apply it twice.
        if (rowMeasure > measure || (rowMeasure == measure && rowBeat > beat))
            return positive(k == 0 ? m_map.getModifiedTempoTempo(0) * mult : interpolateBetweenAndWith(k - 1, k, measure, beat));
    }
    return positive(used > 0 ? m_map.getModifiedTempoTempo(used - 1) * mult : 0.0f);
}

// The multiplier comes after the base has cut the tempos to whole numbers: 90.7 at 0.5 gives 45,
// not 45.35.
float TempoMapLookup::interpolateBetweenAndWith(int32_t a, int32_t b, int32_t measure, float beat) const
{
    // The map's formulas over positions summed once, not per call.
    return TempoLookup::interpolateBetweenAndWith(a, b, measure, beat) * m_map.globalTempoMult();
}

double TempoMapLookup::exactDurationBetween(int32_t measureA, float beatA, int32_t measureB, float beatB) const
{
    const auto count = static_cast<int32_t>(m_frame.measures.size());
    // With no measures or a negative one the distance is 0, which makes the interpolation hold the
    // earlier tempo.
    if (count == 0 || measureA < 0 || measureB < 0)
        return 0.0;
    const auto startOf = [&](int32_t m, float b) {
        const int32_t last = count - 1;
        const MeasureBeats& lastMeasure = m_frame.measures[static_cast<std::size_t>(last)];
        // With 10 measures of 4 beats and a multiplier of 1, measure 12 starts from the total of
        // 40 and adds the last measure twice, giving 48.
        double start = m_starts[static_cast<std::size_t>(std::min(m, count))];
        // Past the last measure, the last one repeats.
        for (int32_t k = count; k < m; ++k)
            start += static_cast<double>(lastMeasure.beats) * static_cast<double>(lastMeasure.beatMultiplier);
        const MeasureBeats& in = m_frame.measures[static_cast<std::size_t>(std::min(m, last))];
        return start + static_cast<double>(b) * static_cast<double>(in.beatMultiplier);
    };
    return startOf(measureB, beatB) - startOf(measureA, beatA);
}

// ---- ScoreDurations ------------------------------------------------------------------

void ScoreDurations::useSingleTempo(float tempo)
{
    // A tempo that append refuses leaves both lists empty, and every duration is then 0.
    m_tempoList.clear();
    m_timeList.clear();
    append(tempo, 0.0f);
}

void ScoreDurations::append(float tempo, float start)
{
    // Tempos are divided by later, so one below slowestTempo is dropped, as are NaN and infinity.
    // Nothing is added to either list then, which keeps them the same length, and the segment
    // before runs on.
    if (!(tempo >= slowestTempo) || !std::isfinite(tempo) || !std::isfinite(start))
        return;
    m_tempoList.push_back(tempo);
    m_timeList.push_back(start);
}

void ScoreDurations::buildFromMap(const TempoLookup& map, const std::vector<Measure>& measures)
{
    m_tempoList.clear();
    m_timeList.clear();
    // The running start of each measure, in the units of Measure::length; the times in m_timeList
    // use the same scale.
    float sum = 0.0f;
    for (std::size_t m = 0; m < measures.size(); ++m) {
        const auto measure = static_cast<int32_t>(m);
        // The previous measure is passed as the direct neighbour, so a measure with no entry and
        // no path adds nothing and the last segment carries on through it.
        calcTempoChangesInAtWith(map, measure, measure - 1, sum, measures[m]);
        sum += measures[m].length;
    }
}

void ScoreDurations::calcTempoChangesInAtWith(
    const TempoLookup& map, int32_t measure, int32_t previous, float start, const Measure& info)
{
    // A path covering the downbeat is looked for first. That includes one opened by an entry on
    // beat 0 of this measure, since a path contains its own start.
    const int32_t interp = map.findTempoInterp(measure, 0.0f);
    const int32_t first = map.findTempoInMeasure(measure);
    if (interp != -1) {
        // Later entries of the measure are not added: the staircase runs on
        // to the path's end, which is what the display needs.
        createInterpolationForDisplayAtWithStartingBeat(map, interp, measure, start, info, 0.0f);
    } else if (first != -1) {
        // Entries are added in list order until one is empty, lies in another measure or ends a
        // path. The staircase begun at the entry before has already covered that last kind, so
        // going on would add the same stretch again.
        checkNextTempoForDisplay(map, first, start, measure, info);
        for (int32_t j = first + 1; j < map.entryCount(); ++j) {
            if (map.entryEmpty(j) || map.entryMeasure(j) != measure || map.pathKind(j - 1) != 0)
                break;
            checkNextTempoForDisplay(map, j, start, measure, info);
        }
    } else if (measure != previous + 1) {
        // Reached only when the measure does not follow the previous one: the segment before
        // cannot be relied on to hold, so the tempo in force here is written out.
        append(map.getTempoAt(measure, 0.0f), start);
    }
}

void ScoreDurations::checkNextTempoForDisplay(
    const TempoLookup& map, int32_t entry, float start, int32_t measure, const Measure& info)
{
    const float beat = map.entryBeat(entry);
    const float tempo = map.modifiedTempo(entry);
    // An entry that opens a path after the downbeat starts the staircase from its own beat. On
    // beat 0 a path with a usable end was already found by findTempoInterp, so what arrives here
    // is added as a plain tempo.
    if (entry + 1 < map.entryCount() && map.pathKind(entry) != 0 && beat != 0.0f) {
        createInterpolationForDisplayAtWithStartingBeat(map, entry + 1, measure, start, info, beat);
        return;
    }
    // A tempo of 0 adds no segment, leaving the one before in force.
    if (tempo != 0.0f)
        append(tempo, start + beat * info.beatMultiplier);
}

void ScoreDurations::createInterpolationForDisplayAtWithStartingBeat(
    const TempoLookup& map, int32_t entry, int32_t measure, float start, const Measure& info, float startingBeat)
{
    // The entry passed is the one that ends the path, so the path runs from entry - 1. The loop
    // then goes on at the first quarter beat after the starting beat: from beat 1.5, i starts at
    // 7, which is 1.75. It stops short of the next downbeat, which the next measure's own call
    // handles.
    append(map.interpolateBetweenAndWith(entry - 1, entry, measure, startingBeat), start + startingBeat * info.beatMultiplier);
    // Four steps a beat: enough for the clock, half what playback sends.
    for (auto i = static_cast<int32_t>(std::trunc(4.0f * startingBeat + 1.0f)); i < 4 * info.numBeats; ++i) {
        const float position = static_cast<float>(i) / 4.0f;
        // Looked up again at each step, so a path that begins where another ends is followed on.
        // Once no path covers the step, one segment with the tempo in force closes the staircase:
        // a path ending at beat 2.1 settles at 2.25.
        const int32_t into = map.findTempoInterp(measure, position);
        const float at = start + position * info.beatMultiplier;
        if (into == -1) {
            append(map.getTempoAt(measure, position), at);
            return;
        }
        append(map.interpolateBetweenAndWith(into - 1, into, measure, position), at);
    }
}

float ScoreDurations::calculateDurationBetween(float start, float end) const
{
    const std::size_t count = m_tempoList.size();
    if (count == 0)
        return 0.0f;
    // The first tempo also counts for anything before its own start. With 120 from 0 and 60 from
    // 4, the stretch from 2 to 6 takes 2 * 60 / 120 = 1 second and then 2 * 60 / 60 = 2, so 3 in
    // all.
    double tempo = m_tempoList[0];
    const double b = end;
    double cur = start;
    double sum = 0.0;
    for (std::size_t k = 1; k < count; ++k) {
        const double at = m_timeList[k];
        if (at >= b)
            return static_cast<float>(sum + (b - cur) * 60.0 / tempo);
        // Segments that start at or before the stretch add no time; they only set the tempo it
        // begins with.
        if (cur < at) {
            sum += (at - cur) * 60.0 / tempo;
            cur = at;
        }
        tempo = m_tempoList[k];
    }
    return static_cast<float>(sum + (b - cur) * 60.0 / tempo);
}

std::vector<ScoreDurations::Span> ScoreDurations::spans(const std::vector<Measure>& measures) const
{
    std::vector<Span> result;
    result.reserve(measures.size());
    // The single pass below never looks back, so it needs start times that do not decrease.
    // Otherwise each measure is summed by calculateDurationBetween.
    bool sorted = true;
    for (std::size_t k = 1; k < m_timeList.size() && sorted; ++k)
        sorted = m_timeList[k - 1] <= m_timeList[k];
    // Measures follow one another, so over sorted segments each measure
    // picks up where the last stopped instead of walking from the first
    // segment: the same sums, without a walk per measure.
    std::size_t from = 1;
    double tempo = m_tempoList.empty() ? 0.0 : m_tempoList[0];
    // start runs in score positions and clock in seconds.
    float start = 0.0f;
    float clock = 0.0f;
    for (const Measure& measure : measures) {
        const float end = start + measure.length;
        float d = 0.0f;
        if (!sorted || m_tempoList.empty()) {
            d = calculateDurationBetween(start, end);
        } else {
            // The loop below also requires a segment to start before the measure's end. For a
            // measure of length 0, a segment starting right there is left to the next measure,
            // just as calculateDurationBetween stops at it.
            const double b = end;
            double cur = start;
            double sum = 0.0;
            // Segments at or before the measure's start only set the tempo.
            while (from < m_tempoList.size() && m_timeList[from] <= cur && m_timeList[from] < b)
                tempo = m_tempoList[from++];
            // Segments inside the measure are walked with copies; from and tempo stay put until
            // the next measure's loop takes those segments in.
            std::size_t k = from;
            double running = tempo;
            bool done = false;
            for (; k < m_tempoList.size(); ++k) {
                const double at = m_timeList[k];
                if (at >= b) {
                    d = static_cast<float>(sum + (b - cur) * 60.0 / running);
                    done = true;
                    break;
                }
                // No check that at lies after cur is needed: the loop above has taken every
                // segment at or before the measure's start, and the rest are in order.
                sum += (at - cur) * 60.0 / running;
                cur = at;
                running = m_tempoList[k];
            }
            if (!done)
                d = static_cast<float>(sum + (b - cur) * 60.0 / running);
        }
        // Each span begins exactly where the one before ended. Two measures of length 4 at tempo
        // 120 give 0 to 2 and 2 to 4 seconds.
        result.push_back({clock, clock + d});
        start = end;
        clock += d;
    }
    return result;
}

}  // namespace tessarel
