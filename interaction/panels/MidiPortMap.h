#pragma once

#include <cstdint>
#include <string>

namespace tessarel {

class MIDIController;
class MidiPortSlots;
class Player;
class Preferences;

// The MIDI ports panel's actions, toolkit-free: the port map's rows follow
// the MIDI client's destinations, the input choice its sources, and applying
// tells the player which output port plays each bank and stores the map.
// The slots, client, player and preferences are not owned; the client and
// the player may be missing (no MIDI, no player yet): then only the panel
// changes.
class MidiPortMap {
public:
    MidiPortMap(MidiPortSlots& portSlots, Preferences& preferences)
        : m_slots(portSlots), m_preferences(preferences)
    {
    }
    void setMidiController(MIDIController* controller) { m_midi = controller; }
    void setPlayer(Player* player) { m_player = player; }

    // Fills the panel from the devices, changing no routing: rows without a
    // destination go back to no bank; the stored input when there is such a
    // source, else none.
    void mapMidiPorts();
    // Lists the devices again (through the player, which first stops a
    // playing score) and unmaps every bank; the stored input is connected again.
    void reloadPorts();
    // A map cell chosen: the bank moves to this port (column 0: no bank).
    void chooseMidiMap(int32_t port, int32_t column);
    // The input choice: a source index, -1 for none.
    int32_t inputChoice() const { return m_input; }
    void setInputChoice(int32_t source);
    // Apply: the player's bank table and input from the panel, and the
    // preferences store both.
    void finalizeMidiMap();
    // Only the player's bank table from the panel.
    void loadMidiMaps();

    // One line for the panel: which MIDI system is in use, or why there is none.
    std::string status() const;
    int32_t inputCount() const;
    // The name of input source index, empty when there is none.
    std::string inputName(int32_t source) const;

private:
    MidiPortSlots& m_slots;
    Preferences& m_preferences;
    MIDIController* m_midi = nullptr;
    Player* m_player = nullptr;
    int32_t m_input = -1;
};

}  // namespace tessarel
