/*
 * Keeps a score's tempo changes as rows, answers what tempo holds at a place, and turns the rows
 * into timed events for a performance. Text edits re-sort the rows; the panel and drawer setters
 * write in place, so sortTempoMap must follow an edit that upsets the order before a lookup relies
 * on it. Lookups scan for the row after the place and shape the tempo along the path into it. The
 * event walk runs these lookups measure by measure with a multiplier of its own, and
 * addModifiedTempoFromWithDelay leaves the last multiplier behind for later lookups.
 */
#include "playback/TempoMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/SystemLog.h"

namespace tessarel {

// The list must never be empty: initial() reads the front and sortTempoMap starts at the second
// row without checking.
TempoMap::TempoMap() : m_rows {Row {1, 1.0f, 120.0f, 3}} {}

int32_t TempoMap::findRowWith(int32_t measure, float beat) const
{
    for (std::size_t row = 1; row < m_rows.size(); ++row) {
        // An empty row ends the search, so a row behind a gap is not found until sortTempoMap has
        // closed the gap.
        if (m_rows[row].measure == 0)
            break;
        // The exact float comparison suits rows whose beat was made by the same addition: measure
        // index 2, beat 1.5 matches a row holding 3 and 2.5.
        if (m_rows[row].measure == measure + 1 && m_rows[row].beat == beat + 1.0f)
            return static_cast<int32_t>(row);
    }
    return -1;
}

void TempoMap::setTempoTempo(int32_t row, float tempo)
{
    if (row >= 0 && static_cast<std::size_t>(row) < m_rows.size())
        m_rows[static_cast<std::size_t>(row)].tempo = tempo;
}

// Kinds 2 to 9 become codes 0 to 7. The pairs on either side borrow the nearest codes and tempoFor
// makes up the difference, so the two must change together: kind 1 at 60 is kept as a quarter at
// 120, kind 11 at 240 as a sixteenth at 120.
int32_t TempoMap::noteKindOf(int32_t kind)
{
    switch (kind) {
    case 0: return 2;
    case 1: return 3;
    case 10: return 6;
    case 11: return 7;
    default: return kind - 2;
    }
}

float TempoMap::tempoFor(int32_t kind, float tempo)
{
    if (kind == 0 || kind == 1)
        return tempo * 2.0f;
    if (kind == 10 || kind == 11)
        return tempo / 2.0f;
    return tempo;
}

namespace {

// Asked before a row is added, so a refusal leaves the map as it was. The log counts measure and
// beat from 1, as the rows do.
bool tempoMapRefuseRow(std::size_t rows, int32_t measure, float beat)
{
    if (rows < TempoMap::fileRows)
        return false;
    systemLog("tempo map: the score file keeps " + std::to_string(TempoMap::fileRows)
        + " tempo rows; the change at measure " + std::to_string(measure + 1) + ", beat "
        + std::to_string(beat + 1.0f) + " is not added");
    return true;
}

}  // namespace

bool TempoMap::insertNewTempo(int32_t kind, int32_t measure, float tempo, float beat)
{
    const Row row {measure + 1, beat + 1.0f, tempoFor(kind, tempo), noteKindOf(kind)};
    if (measure == 0) {
        // Overwriting takes no new row, so a full map still accepts this change. The path kind
        // falls back to 0.
        m_rows.front() = Row {1, 1.0f, row.tempo, row.noteKind};
    } else {
        if (tempoMapRefuseRow(m_rows.size(), measure, beat))
            return false;
        m_rows.push_back(row);
        sortTempoMap();
    }
    setShouldUseTempoMap(true);
    return true;
}

int32_t TempoMap::findFirstEmptyRow() const
{
    return m_rows.size() < fileRows ? static_cast<int32_t>(m_rows.size()) : -1;
}

int32_t TempoMap::getTempoMeasure(int32_t row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return 0;
    return m_rows[static_cast<std::size_t>(row)].measure;
}

float TempoMap::getTempoBeat(int32_t row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return 1.0f;
    return m_rows[static_cast<std::size_t>(row)].beat;
}

void TempoMap::setTempoMeasure(int32_t row, int32_t measure)
{
    // The initial tempo stays at the start of the score.
    if (row <= 0 || static_cast<std::size_t>(row) >= m_rows.size() || measure < 0)
        return;
    // A measure of 0 gets through and empties the row; lookups that stop at an empty row then miss
    // those behind it until a sort drops it.
    m_rows[static_cast<std::size_t>(row)].measure = measure;
}

void TempoMap::setTempoBeat(int32_t row, float beat)
{
    // Written as a negated comparison so that a NaN beat is refused too.
    if (row <= 0 || static_cast<std::size_t>(row) >= m_rows.size() || !(beat >= 1.0f))
        return;
    m_rows[static_cast<std::size_t>(row)].beat = beat;
}

void TempoMap::initTempoData()
{
    // The note kind is read first because assign replaces the row it lives in; resetting it is
    // left to initTempoNoteMap.
    const int32_t kind = initial().noteKind;
    m_rows.assign(1, Row {1, 1.0f, 120.0f, kind});
}

void TempoMap::initTempoNoteMap()
{
    // The quarter, as a new score counts its tempo.
    m_rows.front().noteKind = 3;
}

bool TempoMap::adjustTempoMapFromTo(
    int32_t oldMeasure, float oldBeat, float newBeat, int32_t newMeasure, float tempo, int32_t kind)
{
    // The initial row cannot move, so a text leaving the first measure gets a new row with a copy
    // of the initial tempo and note kind, while the initial row goes on governing the music before
    // it.
    if (oldMeasure == 0 && newMeasure != 0) {
        if (tempoMapRefuseRow(m_rows.size(), newMeasure, newBeat))
            return false;
        m_rows.push_back(Row {newMeasure + 1, newBeat + 1.0f, initial().tempo, initial().noteKind});
        sortTempoMap();
        return true;
    }
    const int32_t row = findRowWith(oldMeasure, oldBeat);
    // Without a usable tempo there is nothing to build a row from; true then means only that no
    // row was refused.
    if (row < 0)
        return tempo > 0.0f ? insertNewTempo(kind, newMeasure, tempo, newBeat) : true;
    // Only the place changes; tempo, note value and path kind travel with the row. Moved to
    // measure index 0, it becomes a change row beside the initial one and does not replace it.
    m_rows[static_cast<std::size_t>(row)].measure = newMeasure + 1;
    m_rows[static_cast<std::size_t>(row)].beat = newBeat + 1.0f;
    sortTempoMap();
    return true;
}

void TempoMap::removeRow(int32_t measure, float beat)
{
    const int32_t row = findRowWith(measure, beat);
    if (row < 0)
        return;
    // Emptying marks the row and the sort drops it. The initial row is out of reach because
    // findRowWith starts at the second.
    m_rows[static_cast<std::size_t>(row)] = Row {0, 1.0f, 0.0f, 0};
    sortTempoMap();
}

void TempoMap::sortTempoMap()
{
    m_rows.erase(std::remove_if(m_rows.begin() + 1, m_rows.end(), [](const Row& row) { return row.measure == 0; }),
        m_rows.end());
    // The key sets measures 32 apart: measure 2, beat 3 gives 67 and measure 3, beat 1 gives 97.
    // It orders by place while stored beats stay below 33. Being stable, the sort leaves rows at
    // the same place in their earlier order.
    std::stable_sort(m_rows.begin() + 1, m_rows.end(), [](const Row& a, const Row& b) {
        return static_cast<float>(a.measure) * 32.0f + a.beat < static_cast<float>(b.measure) * 32.0f + b.beat;
    });
}

void TempoMap::clearChanges()
{
    m_rows.resize(1);
}

void TempoMap::setRows(std::vector<Row> rows)
{
    // Only the count is put right here. The rows are neither sorted nor checked, so they must
    // arrive in order of place with the initial tempo first.
    if (rows.empty())
        rows.push_back(initial());
    if (rows.size() > fileRows)
        rows.resize(fileRows);
    m_rows = std::move(rows);
}

}  // namespace tessarel

// ---- Entries and paths ----

namespace tessarel {

// Answers with a copy for every index, so the walk can look at entry e + 1 without checking the
// size. Both made-up rows have tempo 0 and path kind 0, which reads as no tempo and no changing
// path.
TempoMap::Row TempoMap::entry(int32_t k) const
{
    if (k < 0 || static_cast<std::size_t>(k) >= fileRows)
        return Row {0, 0.0f, 0.0f, 0, 0};
    if (static_cast<std::size_t>(k) >= m_rows.size())
        return Row {0, 1.0f, 0.0f, 3, 0};
    return m_rows[static_cast<std::size_t>(k)];
}

double TempoMap::noteValueFactor(int32_t noteValue)
{
    static constexpr double factors[] = {3.0, 2.0, 1.5, 1.0, 0.75, 0.5, 0.375, 0.25};
    return noteValue >= 0 && noteValue < 8 ? factors[noteValue] : 1.0;
}

float TempoMap::tempoMod(int32_t k, float tempo) const
{
    // A tempo of 60 counted in halves (code 1, factor 2) is 120 quarters a minute.
    return static_cast<float>(static_cast<double>(tempo) * noteValueFactor(entry(k).noteKind));
}

namespace {

// Entries past the rows in use come into being when the drawer writes them.
TempoMap::Row* tempoMapGrowTo(std::vector<TempoMap::Row>& rows, int32_t k)
{
    if (k < 0 || static_cast<std::size_t>(k) >= TempoMap::fileRows)
        return nullptr;
    // With 2 rows in use, writing entry 5 adds four empty ones. Adding may move the whole list, so
    // a pointer taken before a growing call must not be used after it.
    while (rows.size() <= static_cast<std::size_t>(k))
        rows.push_back(TempoMap::Row {0, 1.0f, 0.0f, 3, 0});
    return &rows[static_cast<std::size_t>(k)];
}

}  // namespace

void TempoMap::setTempoNoteType(int32_t k, int32_t noteValue)
{
    if (auto* row = tempoMapGrowTo(m_rows, k))
        row->noteKind = noteValue;
}

int32_t TempoMap::getMapType(int32_t path) const
{
    if (path < 0 || static_cast<std::size_t>(path) + 1 >= fileRows)
        return 0;
    const int32_t kind = entry(path + 1).changeKind;
    return kind >= 0 && kind <= 4 ? kind : 0;
}

void TempoMap::setMapPath(int32_t path, int32_t kind)
{
    if (path < 0 || kind < 0 || kind > 4)
        return;
    // A path's kind is stored in the entry it leads into: path 0 is kept in row 1.
    if (auto* row = tempoMapGrowTo(m_rows, path + 1))
        row->changeKind = kind;
}

void TempoMap::setDrawerTempo(int32_t k, float tempo)
{
    if (auto* row = tempoMapGrowTo(m_rows, k))
        row->tempo = std::isfinite(tempo) ? std::trunc(tempo) : 0.0f;
}

void TempoMap::setEntryMeasure(int32_t k, int32_t measure)
{
    if (k == 0 || measure < 0)
        return;
    if (auto* row = tempoMapGrowTo(m_rows, k))
        row->measure = measure;
}

void TempoMap::tempoSwap(int32_t a, int32_t b)
{
    // Growing to the larger index first means the later calls add nothing, so the first pointer
    // stays good while the second is fetched. A negative index gives null and nothing is swapped.
    auto* first = tempoMapGrowTo(m_rows, std::max(a, b)) ? tempoMapGrowTo(m_rows, a) : nullptr;
    auto* second = first != nullptr ? tempoMapGrowTo(m_rows, b) : nullptr;
    if (first != nullptr && second != nullptr)
        std::swap(*first, *second);
}

void TempoMap::clearTempoMap()
{
    // The initial row's tempo survives; only its note value and path kind are reset below.
    m_rows.resize(1);
    m_rows.front().noteKind = 3;
    m_rows.front().changeKind = 0;
}

// ---- Lookups ----

double TempoMap::exactDuration(int32_t m1, float b1, int32_t m2, float b2, const TempoFrame& frame)
{
    const auto count = static_cast<int32_t>(frame.measures.size());
    if (count == 0 || m1 < 0 || m2 < 0)
        return 0.0;
    // A measure past the end counts as another copy of the last one, so entries placed beyond the
    // score still have a distance.
    auto measureOf = [&](int32_t m) -> const MeasureBeats& { return frame.measures[static_cast<std::size_t>(std::min(m, count - 1))]; };
    auto startOf = [&](int32_t m, float b) {
        double start = 0.0;
        for (int32_t k = 0; k < m; ++k)
            start += static_cast<double>(measureOf(k).beats) * static_cast<double>(measureOf(k).beatMultiplier);
        return start + static_cast<double>(b) * static_cast<double>(measureOf(m).beatMultiplier);
    };
    // With a measure of 4 beats at 1.0 and then one of 6 at 0.5, from (0, 2) to (1, 3) is 4 + 1.5
    // - 2 = 3.5 quarters.
    return startOf(m2, b2) - startOf(m1, b1);
}

float TempoMap::getTempoAt(int32_t m, float b, bool useMap, const TempoFrame& frame) const
{
    // The multiplier is whatever the last walk or setGlobalTempoMult left, so the same place can
    // answer differently after a walk.
    return tempoAtWith(m, b, useMap, frame, m_tempoMult);
}

float TempoMap::getTempoAtDurationPos(double position, const TempoFrame& frame) const
{
    double start = 0.0;
    int32_t m = 0;
    for (const MeasureBeats& measure : frame.measures) {
        const double length = static_cast<double>(measure.beats) * static_cast<double>(measure.beatMultiplier);
        const bool last = m + 1 == static_cast<int32_t>(frame.measures.size());
        // The last measure takes every position beyond it, and the clamp then puts the place at
        // its end. With measures of 4 beats at 1.0 and 6 at 0.5, position 5.5 lies 1.5 quarters
        // into the second, which is beat 3.
        if (position < start + length || last) {
            const double inside = std::clamp(position - start, 0.0, length);
            const double beat = measure.beatMultiplier > 0.0f ? inside / static_cast<double>(measure.beatMultiplier) : 0.0;
            return getTempoAt(m, static_cast<float>(beat), m_on, frame);
        }
        start += length;
        ++m;
    }
    return getTempoAt(0, 0.0f, m_on, frame);
}

float TempoMap::interpolateBetweenAndWith(int32_t a, int32_t b, int32_t m, float x, const TempoFrame& frame) const
{
    return interpolateWith(a, b, m, x, frame, m_tempoMult);
}

float TempoMap::tempoAtWith(int32_t m, float b, bool useMap, const TempoFrame& frame, float mult) const
{
    // A map whose first entry is empty or has no tempo (a damaged file) still
    // plays: the panel's tempo, and 120 when even that is missing.
    const float fallback = frame.panelTempo > 0.0f ? frame.panelTempo : 120.0f;
    // Its argument already carries the multiplier, so the fallback is scaled here to match. A NaN
    // tempo fails the comparison and takes the fallback as well.
    auto positive = [&](float tempo) { return tempo > 0.0f ? tempo : fallback * mult; };
    if (!useMap)
        return positive(fallback * mult);
    const auto used = static_cast<int32_t>(std::min(m_rows.size(), fileRows));
    // Looks for the first row after the place; the row before it is then the one in force. This is
    // right only while the rows are in order.
    for (int32_t k = 0; k < used; ++k) {
        const Row& row = m_rows[static_cast<std::size_t>(k)];
        // An empty row ends the map, and the tempo of the row before it holds from there on.
        if (isEmpty(row))
            return positive(k == 0 ? 0.0f : getModifiedTempoTempo(k - 1) * mult);
        const int32_t rowMeasure = row.measure - 1;
        const float rowBeat = row.beat - 1.0f;
        if (rowMeasure > m || (rowMeasure == m && rowBeat > b)) {
            // Before the first entry: its tempo.
            if (k == 0)
                return positive(getModifiedTempoTempo(0) * mult);
            return positive(interpolateWith(k - 1, k, m, b, frame, mult));
        }
    }
    // Past the last entry in use its tempo holds.
    return positive(used > 0 ? getModifiedTempoTempo(used - 1) * mult : 0.0f);
}

float TempoMap::interpolateWith(int32_t a, int32_t b, int32_t m, float x, const TempoFrame& frame, float mult) const
{
    const int32_t kind = entry(b).changeKind;
    // Both ends are cut to whole quarters a minute before use: a dotted quarter at 63 is 94.5 and
    // counts as 94 along the path.
    const float startTempo = std::trunc(getModifiedTempoTempo(a));
    const float endTempo = std::trunc(getModifiedTempoTempo(b));
    // An end without a tempo is no target, so the start tempo holds instead of sliding towards 0.
    if (kind == 0 || endTempo == 0.0f)
        return startTempo * mult;
    const Row from = entry(a);
    const Row to = entry(b);
    const double total = exactDuration(from.measure - 1, from.beat - 1.0f, to.measure - 1, to.beat - 1.0f, frame);
    const double part = exactDuration(from.measure - 1, from.beat - 1.0f, m, x, frame);
    // A path without length would divide by zero below. At the very start the exact start tempo is
    // given, which the S-curve alone would miss slightly.
    if (total == 0.0 || part == 0.0 || startTempo == endTempo)
        return startTempo * mult;
    const float r = static_cast<float>(part / total);
    const float span = endTempo - startTempo;
    const double a0 = startTempo;
    const double b0 = endTempo;
    float result = startTempo;
    // Halfway from 100 to 140, r is 0.5: linear gives 120, slow start 100 + 40 * 0.25 = 110, fast
    // start 140 - 40 * 0.25 = 130, and the S-curve 120.
    switch (kind) {
    case 1: result = startTempo + span * r; break;
    case 2: result = static_cast<float>(a0 + static_cast<double>(span) * static_cast<double>(r) * r); break;
    case 3: {
        const double rest = 1.0 - static_cast<double>(r);
        result = static_cast<float>(b0 + (a0 - b0) * rest * rest);
        break;
    }
    case 4:
        // At r = 1 the curve reaches only 125/126 of the span, so the end tempo is set outright.
        if (part == total) {
            result = endTempo;
        } else {
            const auto step = static_cast<float>(1.0 / (1.0 + std::pow(5.0, -3.0 * (2.0 * static_cast<double>(r) - 1.0))));
            result = startTempo + span * step;
        }
        break;
    default: break;
    }
    return result * mult;
}

int32_t TempoMap::findTempoInterp(int32_t m, float b, bool useMap) const
{
    if (!useMap)
        return -1;
    int32_t prevMeasure = 0;
    float prevBeat = 0.0f;
    const auto used = static_cast<int32_t>(std::min(m_rows.size(), fileRows));
    for (int32_t k = 1; k < used; ++k) {
        const Row& row = m_rows[static_cast<std::size_t>(k)];
        // An empty entry stands at measure index -1: nothing lies before it.
        const int32_t rowMeasure = isEmpty(row) ? -1 : row.measure - 1;
        const float rowBeat = row.beat - 1.0f;
        // A path covers its start but not its end: at the very place of an entry, the path leaving
        // it is the one found, not the path arriving.
        const bool afterPrev = prevMeasure < m || (prevMeasure == m && b >= prevBeat);
        const bool beforeRow = m < rowMeasure || (m == rowMeasure && b < rowBeat);
        if (row.changeKind != 0 && afterPrev && beforeRow)
            return k;
        prevMeasure = rowMeasure;
        prevBeat = rowBeat;
    }
    return -1;
}

int32_t TempoMap::findTempoInMeasure(int32_t m, bool useMap) const
{
    if (!useMap)
        return -1;
    for (std::size_t k = 0; k < m_rows.size() && k < fileRows; ++k) {
        if (isEmpty(m_rows[k]))
            break;
        if (m_rows[k].measure == m + 1)
            return static_cast<int32_t>(k);
    }
    return -1;
}

int32_t TempoMap::findTempoNoteInMeasure(int32_t m, bool useMap) const
{
    // The first measure shows the initial row's note value even with the map off; later measures
    // then count quarters.
    if (m == 0)
        return entry(0).noteKind;
    if (!useMap)
        return 3;
    // The note value of the last entry at or before the measure's start;
    // the first entry's when it stands later.
    int32_t inForce = entry(0).noteKind;
    for (std::size_t k = 0; k < m_rows.size() && k < fileRows; ++k) {
        const Row& row = m_rows[k];
        if (isEmpty(row) || row.measure - 1 > m || (row.measure - 1 == m && row.beat > 1.0f))
            break;
        inForce = row.noteKind;
    }
    return inForce;
}

// ---- Tempo events of a performance ----

struct TempoMap::Walk {
    // Frame and sink are held by reference, so a Walk must not outlive the call that builds it.
    const TempoFrame& frame;
    TempoEventSink& sink;
    bool useMap = false;
    bool withMultipliers = true;
    // Kept here and passed to each lookup because the walking methods are const and cannot touch
    // m_tempoMult.
    float mult = 1.0f;

    void tempo(float value, float time) const
    {
        if (value > 0.0f && std::isfinite(value))
            sink.addTempoChangeAt(value, time);
    }
    const MeasureBeats& measure(int32_t m) const
    {
        static const MeasureBeats plain {};
        if (frame.measures.empty())
            return plain;
        // An index outside the score reads the nearest measure, so a performance order may name
        // one the frame lacks.
        return frame.measures[static_cast<std::size_t>(std::clamp<int32_t>(m, 0, static_cast<int32_t>(frame.measures.size()) - 1))];
    }
};

void TempoMap::addModifiedTempoFromWithDelay(int32_t from, int32_t to, float delay, std::span<const int32_t> order,
    const TempoFrame& frame, TempoEventSink& sink)
{
    // Starts from 1 whatever an earlier walk left, so repeated walks give the same events.
    Walk walk {frame, sink, m_on, true, 1.0f};
    walkTempo(walk, from, to, delay, order);
    m_tempoMult = walk.mult;
}

void TempoMap::addTempoMapFromWithDelay(int32_t from, int32_t to, float delay, std::span<const int32_t> order,
    const TempoFrame& frame, TempoEventSink& sink) const
{
    // Here the stored multiplier scales the whole walk and is left unchanged.
    Walk walk {frame, sink, m_on, false, m_tempoMult};
    walkTempo(walk, from, to, delay, order);
}

void TempoMap::walkTempo(Walk& walk, int32_t from, int32_t to, float delay, std::span<const int32_t> order) const
{
    int32_t current = entry(0).noteKind;
    float lastMult = 1.0f;
    if (walk.useMap || !walk.withMultipliers)
        walk.sink.addTempoNoteChangeAt(findTempoNoteInMeasure(from, walk.useMap), delay);
    // A walk from the first measure gets no tempo here; with the map on, the initial row sends it
    // when that measure is walked.
    if (from > 0)
        walk.tempo(tempoAtWith(from, 0.0f, walk.useMap, walk.frame, walk.mult), delay);
    double elapsed = 0.0;
    // Pretending the measure before was just played keeps the first one from counting as a jump.
    int32_t prev = from - 1;
    for (std::size_t index = 0; index < order.size(); ++index) {
        const int32_t m = order[index];
        if (m < 0 || m > to)
            break;
        const MeasureBeats& beats = walk.measure(m);
        const float bm = beats.beatMultiplier;
        // The running time is summed in double and narrowed only here, so rounding does not build
        // up over a long performance.
        const auto t = static_cast<float>(elapsed + static_cast<double>(delay));
        if (walk.withMultipliers) {
            walk.mult = beats.tempoMultiplier;
            // Only a change of multiplier sends the tempo again. As lastMult begins at 1, an
            // opening measure with multiplier 1 adds nothing.
            if (walk.mult != lastMult) {
                lastMult = walk.mult;
                walk.tempo(tempoAtWith(m, 0.0f, walk.useMap, walk.frame, walk.mult), t);
            }
        }
        sendTempoChangesInAtWith(walk, m, prev, t, bm);
        checkTempoNote(walk, m, current, t);
        if (index + 1 >= order.size() || order[index + 1] == -1)
            break;
        elapsed += static_cast<double>(beats.beats) * static_cast<double>(bm);
        prev = m;
    }
}

void TempoMap::sendTempoChangesInAtWith(Walk& walk, int32_t m, int32_t prev, float t, float bm) const
{
    // A changing path over the measure's start takes precedence and is sent as a staircase;
    // otherwise the measure's own entries are sent, if it has any.
    const int32_t k = findTempoInterp(m, 0.0f, walk.useMap);
    const int32_t i = findTempoInMeasure(m, walk.useMap);
    if (k != -1) {
        createInterpolationAtWithStartingBeat(walk, k, m, t, bm, 0.0f);
        checkTempoSameMeasure(walk, m, k, bm, t);
    } else if (i != -1) {
        checkNextTempo(walk, i, t, m, bm);
        for (int32_t j = i + 1; static_cast<std::size_t>(j) < fileRows; ++j) {
            if (entry(j).measure != m + 1 || entry(j).changeKind != 0)
                break;
            checkNextTempo(walk, j, t, m, bm);
        }
    } else if (m != prev + 1) {
        // After a repeat or a skip the last tempo sent may belong elsewhere, so it is stated
        // again. In the order 0, 1, 0 the second 0 follows 1, not -1, and gets an event.
        walk.tempo(tempoAtWith(m, 0.0f, walk.useMap, walk.frame, walk.mult), t);
    }
}

void TempoMap::checkTempoSameMeasure(Walk& walk, int32_t m, int32_t k, float bm, float t) const
{
    for (int32_t j = k + 1; static_cast<std::size_t>(j) < fileRows && entry(j).measure == m + 1; ++j)
        checkNextTempo(walk, j, t, m, bm);
}

// The note value changes at the start of a measure whose first entry counts
// another, even when that entry lies later in the measure.
void TempoMap::checkTempoNote(Walk& walk, int32_t m, int32_t& current, float t) const
{
    const int32_t k = findTempoInMeasure(m, walk.useMap);
    if (k != -1 && entry(k).noteKind != current) {
        current = entry(k).noteKind;
        walk.sink.addTempoNoteChangeAt(current, t);
    }
}

void TempoMap::checkNextTempo(Walk& walk, int32_t e, float t, int32_t m, float bm) const
{
    const float b = entry(e).beat - 1.0f;
    const float tempo = getModifiedTempoTempo(e) * walk.mult;
    // An entry followed by a changing path starts the staircase at its own beat. At beat 0 that
    // path already covers the measure's start, which sendTempoChangesInAtWith handles.
    if (static_cast<std::size_t>(e) + 1 < fileRows && entry(e + 1).changeKind != 0 && b != 0.0f)
        createInterpolationAtWithStartingBeat(walk, e + 1, m, t, bm, b);
    else if (tempo != 0.0f)
        walk.tempo(tempo, t + b * bm);
}

void TempoMap::createInterpolationAtWithStartingBeat(Walk& walk, int32_t k, int32_t m, float t, float bm, float start) const
{
    const int32_t beats = walk.measure(m).beats;
    walk.tempo(interpolateWith(k - 1, k, m, start, walk.frame, walk.mult), t + start * bm);
    // A staircase every eighth of a beat, on through consecutive changing
    // paths, ending on the tempo in force where the change ends.
    for (auto i = static_cast<int32_t>(std::trunc(8.0f * start + 1.0f)); i < 8 * beats; ++i) {
        const float p = static_cast<float>(i) / 8.0f;
        // Looked up anew at each step, so the staircase passes from one changing path to the next
        // without a break.
        const int32_t j = findTempoInterp(m, p, walk.useMap);
        const float time = t + p * bm;
        if (j == -1) {
            // The closing tempo lands on the first step at or after the change's end: an entry at
            // beat index 2.3 is sent at 2.375.
            walk.tempo(tempoAtWith(m, p, walk.useMap, walk.frame, walk.mult), time);
            return;
        }
        walk.tempo(interpolateWith(j - 1, j, m, p, walk.frame, walk.mult), time);
    }
}

}  // namespace tessarel
