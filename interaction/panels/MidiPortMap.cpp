/*
 * Connects a panel's port map and input choice to the MIDI client, the player and the preferences.
 * Choices are first held in the slots and in m_input; finalizeMidiMap passes them to the player,
 * or only the input to the client when there is no player, and stores them. Device lists must be
 * refreshed before mapMidiPorts, which checks rows and the stored input against them.
 */
#include "interaction/panels/MidiPortMap.h"

#include "devices/MIDIController.h"
#include "document/playback/Player.h"
#include "settings/MidiPortSlots.h"
#include "settings/Preferences.h"

namespace tessarel {

int32_t MidiPortMap::inputCount() const
{
    return m_midi != nullptr ? static_cast<int32_t>(m_midi->driversIn().size()) : 0;
}

std::string MidiPortMap::inputName(int32_t source) const
{
    // inputCount() is 0 without a client, so this check also guards the dereference below.
    if (source < 0 || source >= inputCount())
        return {};
    return m_midi->driversIn()[static_cast<std::size_t>(source)];
}

void MidiPortMap::mapMidiPorts()
{
    m_slots.setOutputDevices(m_midi != nullptr ? m_midi->driversOut() : std::vector<std::string> {});
    for (int row = 0; row < MidiPortSlots::rowCount; ++row) {
        if (!m_slots.isRowEnabled(row))
            m_slots.setPortsAtWith(row, 0);
    }
    // The input comes from the preferences, so a choice not yet applied is replaced here.
    const int32_t stored = m_preferences.midiMatrixSetting();
    m_input = stored >= 0 && stored < inputCount() ? stored : -1;
}

void MidiPortMap::reloadPorts()
{
    if (m_player != nullptr)
        m_player->reloadAllPorts();
    else if (m_midi != nullptr) {
        m_midi->getInputSources();
        m_midi->getOutputSources();
    }
    // Runs after the devices are listed again, so the rows are matched to the new list, and before
    // the input is connected, because mapMidiPorts sets m_input.
    m_slots.unmapAll();
    mapMidiPorts();
    loadMidiMaps();
    if (m_player != nullptr)
        m_player->setMidiPortWith(m_input);
    else if (m_midi != nullptr)
        m_midi->connectToInputDriverNumber(m_input);
}

void MidiPortMap::chooseMidiMap(int32_t port, int32_t column)
{
    m_slots.chooseMidiMap(port, column);
}

void MidiPortMap::setInputChoice(int32_t source)
{
    m_input = source >= 0 && source < inputCount() ? source : -1;
}

void MidiPortMap::loadMidiMaps()
{
    if (m_player == nullptr)
        return;
    for (int row = 0; row < MidiPortSlots::rowCount; ++row) {
        // A row without a bank is skipped, so the player is told nothing about it.
        if (m_slots.isRowEnabled(row) && m_slots.getBankAtIndex(row) >= 0)
            m_player->changeMidiOutPort(row, m_slots.getBankAtIndex(row));
    }
}

void MidiPortMap::finalizeMidiMap()
{
    if (m_player != nullptr) {
        m_player->clearActiveMidi();
        m_player->setMidiPortWith(m_input);
        loadMidiMaps();
        m_player->calcActiveMidiOuts();
    } else if (m_midi != nullptr) {
        m_midi->connectToInputDriverNumber(m_input);
    }
    // Stored even without a player or client; -1 is kept as well and reads back as no input.
    m_preferences.setMidiMatrixSetting(m_input);
    m_slots.storeIn(m_preferences);
}

std::string MidiPortMap::status() const
{
    if (m_midi == nullptr)
        return "MIDI is off: the MIDI client was not started.";
    if (!m_midi->available())
        return "MIDI is off: " + m_midi->problem() + ".";
    return "MIDI through " + m_midi->apiName() + ": " + std::to_string(m_midi->driversIn().size()) + " inputs, "
        + std::to_string(m_midi->driversOut().size()) + " outputs.";
}

}  // namespace tessarel
