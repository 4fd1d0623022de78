#include "playback/TempoMap.h"

#include <algorithm>
#include <string>

#include "platform/SystemLog.h"

namespace tessarel {

TempoMap::TempoMap() : m_rows {Row {1, 1.0f, 60.0f, 3}} {}

int32_t TempoMap::findRowWith(int32_t measure, float beat) const
{
    for (std::size_t row = 1; row < m_rows.size(); ++row) {
        if (m_rows[row].measure == 0)
            break;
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
        m_rows.front() = Row {1, 1.0f, row.tempo, row.noteKind};
    } else {
        if (tempoMapRefuseRow(m_rows.size(), measure, beat))
            return false;
        m_rows.push_back(row);
        sortTempoMap();
    }
    m_on = true;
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
    m_rows[static_cast<std::size_t>(row)].measure = measure;
}

void TempoMap::setTempoBeat(int32_t row, float beat)
{
    if (row <= 0 || static_cast<std::size_t>(row) >= m_rows.size() || !(beat >= 1.0f))
        return;
    m_rows[static_cast<std::size_t>(row)].beat = beat;
}

void TempoMap::initTempoData()
{
    const int32_t kind = initial().noteKind;
    m_rows.assign(1, Row {1, 1.0f, 60.0f, kind});
}

void TempoMap::initTempoNoteMap()
{
    // The quarter, as a new score counts its tempo.
    m_rows.front().noteKind = 3;
}

bool TempoMap::adjustTempoMapFromTo(
    int32_t oldMeasure, float oldBeat, float newBeat, int32_t newMeasure, float tempo, int32_t kind)
{
    if (oldMeasure == 0 && newMeasure != 0) {
        if (tempoMapRefuseRow(m_rows.size(), newMeasure, newBeat))
            return false;
        m_rows.push_back(Row {newMeasure + 1, newBeat + 1.0f, initial().tempo, initial().noteKind});
        sortTempoMap();
        return true;
    }
    const int32_t row = findRowWith(oldMeasure, oldBeat);
    if (row < 0)
        return tempo > 0.0f ? insertNewTempo(kind, newMeasure, tempo, newBeat) : true;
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
    m_rows[static_cast<std::size_t>(row)] = Row {0, 1.0f, 0.0f, 0};
    sortTempoMap();
}

void TempoMap::sortTempoMap()
{
    m_rows.erase(std::remove_if(m_rows.begin() + 1, m_rows.end(), [](const Row& row) { return row.measure == 0; }),
        m_rows.end());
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
    if (rows.empty())
        rows.push_back(initial());
    if (rows.size() > fileRows)
        rows.resize(fileRows);
    m_rows = std::move(rows);
}

}  // namespace tessarel
