#include "settings/MidiPortSlots.h"

#include <cstdio>
#include <utility>

#include "settings/Preferences.h"

namespace tessarel {

namespace {

bool isRow(int row) { return row >= 0 && row < MidiPortSlots::rowCount; }

} // namespace

std::string MidiPortSlots::portKey(int row)
{
    if (!isRow(row))
        return {};
    char key[24];
    std::snprintf(key, sizeof key, "MidiPort%02d", row + 1);
    return key;
}

void MidiPortSlots::setOutputDevices(std::vector<std::string> deviceNames)
{
    m_devices = std::move(deviceNames);
}

bool MidiPortSlots::isRowEnabled(int row) const
{
    return isRow(row) && static_cast<std::size_t>(row) < m_devices.size();
}

void MidiPortSlots::loadFrom(const Preferences& preferences)
{
    for (int row = 0; row < rowCount; ++row)
        setPortsAtWith(row, preferences.midiPort(row + 1));
}

void MidiPortSlots::storeIn(Preferences& preferences) const
{
    for (int row = 0; row < rowCount; ++row)
        preferences.setDisplayedValueForKey(portKey(row), getPortsAt(row));
}

int MidiPortSlots::getPortsAt(int row) const
{
    if (!isRow(row))
        return 0;
    const int selected = m_selected[static_cast<std::size_t>(row)];
    return selected < 0 ? 0 : selected;
}

int MidiPortSlots::getEnabledPortsAt(int row) const
{
    return isRowEnabled(row) ? getPortsAt(row) : 0;
}

void MidiPortSlots::setPortsAtWith(int row, int column)
{
    if (!isRow(row) || column < 0 || column >= columnCount)
        return;
    m_selected[static_cast<std::size_t>(row)] = column;
}

void MidiPortSlots::chooseMidiMap(int row, int column)
{
    if (!isRow(row) || column < 0 || column >= columnCount)
        return;
    if (column > 0) {
        for (int other = 0; other < rowCount; ++other) {
            if (other != row && m_selected[static_cast<std::size_t>(other)] == column)
                m_selected[static_cast<std::size_t>(other)] = 0;
        }
    }
    m_selected[static_cast<std::size_t>(row)] = column;
}

int MidiPortSlots::getBankAtIndex(int row) const
{
    const int column = getPortsAt(row);
    return column > 0 ? column - 1 : -1;
}

void MidiPortSlots::unmapAll()
{
    m_selected.fill(0);
}

void MidiPortSlots::changeMidiInput(KeyboardPlaying& player)
{
    player.stopKeyboardPlaying();
    player.startKeyboardPlaying();
}

} // namespace tessarel
