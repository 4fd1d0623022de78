#pragma once

#include <array>
#include <string>
#include <vector>

namespace tessarel {

class Preferences;

// The keyboard playing the player starts and stops; changing the MIDI input restarts it.
class KeyboardPlaying {
public:
    virtual ~KeyboardPlaying() = default;
    virtual void stopKeyboardPlaying() = 0;
    virtual void startKeyboardPlaying() = 0;
};

// Which output bank each MIDI output device serves: one row per device in the order
// the system lists them (at most 16), column 0 for "not used" and 1-8 for the output
// bank. Rows without a device have their enable cell off. Toolkit-free: the MIDI set-up
// panel shows it, the stored settings keep each row's column under its portKey(), and
// the player asks getEnabledPortsAt() when it opens its outputs.
//
// Devices: until the MIDI output layer lists real ones, setOutputDevices() is the seam
// through which it will name them; no device is listed by default, so every row is off.
class MidiPortSlots {
public:
    static constexpr int rowCount = 16;
    static constexpr int columnCount = 9;

    // "MidiPort01" to "MidiPort16" for rows 0-15; empty outside.
    static std::string portKey(int row);

    // The system's output devices, in its order: rows 0 to n-1 are enabled (names past
    // the sixteenth are not shown), the rest disabled. Selections stay as they were.
    void setOutputDevices(std::vector<std::string> deviceNames);
    const std::vector<std::string>& outputDevices() const { return m_devices; }
    bool isRowEnabled(int row) const;

    // The selected column of the row; 0 when none, and for rows outside 0-15.
    int getPortsAt(int row) const;
    // As getPortsAt(), but 0 when the row's enable cell is off.
    int getEnabledPortsAt(int row) const;
    // Turns every cell of the row off, then the one of that column on. A row or column
    // outside the matrix changes nothing (the stored settings may hold anything).
    void setPortsAtWith(int row, int column);

    // The user's choice of a map cell: the column on in the row, and for a
    // bank column (1-8) every other row that had it back to column 0, so a
    // bank sounds on one output port at most.
    void chooseMidiMap(int row, int column);
    // The bank 0-7 of the row's selected column, -1 for column 0 or none.
    int getBankAtIndex(int row) const;
    // Every row back to column 0: no bank is mapped.
    void unmapAll();

    // Selects each row's column the preferences hold (edited values); a stored
    // column outside 0-8 leaves its row as it was.
    void loadFrom(const Preferences& preferences);
    // Puts each row's selected column into the preferences' edited values.
    void storeIn(Preferences& preferences) const;

    // The MIDI input changed: keyboard playing stops and starts again.
    static void changeMidiInput(KeyboardPlaying& player);

private:
    // The selected column per row; -1 when no cell is on.
    std::array<int, rowCount> m_selected = filledWith(-1);
    std::vector<std::string> m_devices;

    static constexpr std::array<int, rowCount> filledWith(int value)
    {
        std::array<int, rowCount> filled {};
        filled.fill(value);
        return filled;
    }
};

} // namespace tessarel
