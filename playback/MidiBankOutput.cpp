/*
 * Sends channel messages to the MIDI port a bank is mapped to. The screen-note methods build a
 * note on or off and pass it to message3; like message2, that drops the message when there are no
 * ports, the bank is outside the table or its port is below 0. playScreenNote must come before
 * lastNoteOff, which ends the key it stored.
 */
#include "playback/MidiBankOutput.h"

#include "playback/PerformanceDevices.h"

namespace tessarel {

void MidiBankOutput::setBankPort(int32_t bank, int32_t port)
{
    if (bank < 0 || bank >= static_cast<int32_t>(m_bankPorts.size()))
        return;
    // Stored even while m_ports is null; setPorts does not open the port afterwards.
    m_bankPorts[static_cast<std::size_t>(bank)] = port;
    // Chosen now, heard later: the connection is made while nothing waits on it.
    if (m_ports != nullptr && port >= 0)
        m_ports->openMidiPort(port);
}

int32_t MidiBankOutput::bankPort(int32_t bank) const
{
    if (bank < 0 || bank >= static_cast<int32_t>(m_bankPorts.size()))
        return -1;
    return m_bankPorts[static_cast<std::size_t>(bank)];
}

void MidiBankOutput::message3(int32_t status, int32_t data1, int32_t data2, int32_t channel, int32_t bank)
{
    if (m_ports == nullptr || bank < 0 || bank >= static_cast<int32_t>(m_bankPorts.size()))
        return;
    const int32_t port = m_bankPorts[static_cast<std::size_t>(bank)];
    if (port < 0)
        return;
    m_ports->playMidiOnDevice(static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
        static_cast<uint8_t>(data2), static_cast<uint8_t>(channel), port);
}

void MidiBankOutput::message2(int32_t status, int32_t data, int32_t channel, int32_t bank)
{
    if (m_ports == nullptr || bank < 0 || bank >= static_cast<int32_t>(m_bankPorts.size()))
        return;
    const int32_t port = m_bankPorts[static_cast<std::size_t>(bank)];
    if (port < 0)
        return;
    m_ports->playMidiProgramOnDevice(
        static_cast<uint8_t>(status), static_cast<uint8_t>(data), static_cast<uint8_t>(channel), port);
}

void MidiBankOutput::playScreenNote(int32_t key, int32_t velocity, int32_t channel, int32_t bank)
{
    // Stored before sending, so it changes even when the bank is silenced. Key 300 is kept as 44.
    m_lastKey = key & 0xFF;
    message3(0x90, key & 0xFF, velocity & 0xFF, channel & 0xFF, bank);
}

void MidiBankOutput::playScreenNoteOff(int32_t key, int32_t channel, int32_t bank)
{
    message3(0x80, key & 0xFF, 0, channel & 0xFF, bank);
}

void MidiBankOutput::lastNoteOff(int32_t channel, int32_t bank)
{
    message3(0x80, m_lastKey, 0, channel & 0xFF, bank);
}

}  // namespace tessarel
