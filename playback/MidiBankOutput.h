#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessarel {

class MidiOutputPorts;

// The MIDI output by bank: a staff's bank (0-7) picks one of the MIDI client's
// output ports through the bank table, and a screen note remembers its key so the
// last one can be ended. The player and the MIDI recorder both send through it, so
// that neither has to call the other to be heard.
class MidiBankOutput {
public:
    static constexpr std::size_t bankCount = 8;

    // The MIDI client's ports; null sends nothing.
    void setPorts(MidiOutputPorts* ports) { m_ports = ports; }
    MidiOutputPorts* ports() const { return m_ports; }

    const std::array<int32_t, bankCount>& bankArray() const { return m_bankPorts; }
    // A bank outside 0-7 is ignored; a port below 0 silences the bank. The
    // port given is opened (MidiOutputPorts::openMidiPort).
    void setBankPort(int32_t bank, int32_t port);
    // -1 for a bank outside 0-7.
    int32_t bankPort(int32_t bank) const;
    // Every bank silenced.
    void clear() { m_bankPorts.fill(-1); }

    // A three-byte channel message on the bank's port (nothing for a silenced or
    // unknown bank).
    void message3(int32_t status, int32_t data1, int32_t data2, int32_t channel, int32_t bank);
    // A two-byte channel message (program change).
    void message2(int32_t status, int32_t data, int32_t channel, int32_t bank);
    // A held note: each value cut to 8 bits; the key is remembered as the last one.
    void playScreenNote(int32_t key, int32_t velocity, int32_t channel, int32_t bank);
    void playScreenNoteOff(int32_t key, int32_t channel, int32_t bank);
    // Ends the last screen note's key.
    void lastNoteOff(int32_t channel, int32_t bank);
    int32_t lastKey() const { return m_lastKey; }

private:
    MidiOutputPorts* m_ports = nullptr;
    std::array<int32_t, bankCount> m_bankPorts {0, 1, 2, 3, 4, 5, 6, 7};
    int32_t m_lastKey = 0;
};

}  // namespace tessarel
