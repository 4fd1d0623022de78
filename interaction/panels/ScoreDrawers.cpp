#include "interaction/panels/ScoreDrawers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "playback/TempoMap.h"

namespace tessarel {

ScoreDrawers::Size ScoreDrawers::contentSize(Drawer drawer)
{
    switch (drawer) {
    case TempoMapDrawer: return {266.0f, 560.0f};
    case TrackDrawer: return {345.0f, 860.0f};
    case PerformanceMapDrawer: return {135.0f, 325.0f};
    default: return {};
    }
}

void ScoreDrawers::show(Drawer drawer)
{
    if (isOpen(drawer)) {
        // Its buttons go off with it, as a close action turns them off.
        m_open[index(drawer)] = false;
        m_buttons[index(drawer)] = false;
        if (m_hooks.collapseInspectors)
            m_hooks.collapseInspectors(false);
        closed(drawer);
        return;
    }
    bool anotherOpen = false;
    for (std::size_t other = 0; other < count; ++other)
        anotherOpen = anotherOpen || (other != index(drawer) && m_open[other]);
    if (!anotherOpen && m_hooks.collapseInspectors)
        m_hooks.collapseInspectors(true);
    // A tempo map that gives way to another drawer is put away as well: its
    // edits reach the durations as if it had been closed.
    const bool tempoMapGoes = m_open[index(TempoMapDrawer)];
    m_open.fill(false);
    m_buttons.fill(false);
    m_open[index(drawer)] = true;
    m_buttons[index(drawer)] = true;
    if (tempoMapGoes)
        closed(TempoMapDrawer);
}

void ScoreDrawers::close(Drawer drawer)
{
    m_open[index(drawer)] = false;
    m_buttons[index(drawer)] = false;
    if (m_hooks.collapseInspectors)
        m_hooks.collapseInspectors(false);
    closed(drawer);
}

void ScoreDrawers::closed(Drawer drawer)
{
    // The durations count the tempo map's edits once it is put away.
    if (drawer != TempoMapDrawer)
        return;
    if (m_hooks.durationsNeedUpdating)
        m_hooks.durationsNeedUpdating();
    if (m_hooks.redisplay)
        m_hooks.redisplay();
}

std::string TempoMapTable::cellText(int32_t section, int32_t row, int32_t column) const
{
    const TempoMap::Row entry = m_map.entry(entryOf(section, row));
    char text[32];
    switch (column) {
    case 0: std::snprintf(text, sizeof text, "%d", entry.measure); break;
    case 1: std::snprintf(text, sizeof text, "%g", static_cast<double>(entry.beat)); break;
    case 3: std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(entry.tempo)); break;
    default: return {};
    }
    return text;
}

void TempoMapTable::typeIntoCell(int32_t section, int32_t row, int32_t column, const std::string& text)
{
    const int32_t k = entryOf(section, row);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    while (begin < end && *begin == ' ')
        ++begin;
    if (column == 1) {
        float beat = 0.0f;
        if (std::from_chars(begin, end, beat).ec == std::errc() && beat >= 1.0f) {
            if (k == 0)
                return;
            m_map.setTempoBeat(k, beat);
        }
        return;
    }
    int32_t value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc() || value < 0)
        return;
    if (column == 0)
        m_map.setEntryMeasure(k, value);
    else if (column == 3)
        m_map.setDrawerTempo(k, static_cast<float>(value));
}

void TempoMapTable::chooseNoteValue(int32_t section, int32_t row, int32_t tag)
{
    m_map.setTempoNoteType(entryOf(section, row), tag);
}

void TempoMapTable::setTempoMapPath(int32_t tableTag, int32_t selectedTag)
{
    if (selectedTag < 0)
        return;
    const int32_t offset = tableTag == 1 ? 39 : tableTag == 2 ? 79 : 0;
    m_map.setMapPath(selectedTag / 5 + offset, selectedTag % 5);
}

void TempoMapTable::setUseTempoMap(bool on)
{
    m_map.setOn(on);
}

}  // namespace tessarel
