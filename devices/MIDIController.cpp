#include "devices/MIDIController.h"

#include "platform/MainThreadPoster.h"
#include "platform/SystemLog.h"
#include "platform/midi/MidiPacketParser.h"

#include <algorithm>

namespace tessarel {

MIDIController::MIDIController(std::unique_ptr<MidiSystem> system, MainThreadPoster& poster)
    : m_system(std::move(system)), m_poster(poster)
{
    m_endPointArray.fill(-1);
    // The handler reads only the notes and the link; everything it does for
    // the player is posted.
    m_system->setInputHandler([this](std::span<const uint8_t> packet) { handleMIDIStatus(packet); });
}

MIDIController::~MIDIController()
{
    shutDownMidi();
    m_link->player = nullptr;
}

void MIDIController::setupMidi()
{
    if (!m_system->isOpen())
        systemLog("MIDI is off: " + m_system->problem());
    getInputSources();
    getOutputSources();
}

void MIDIController::getInputSources()
{
    m_driversIn = m_system->listSources();
    m_sourceCount = m_driversIn.size();
    if (m_driversIn.size() > maxEndpoints)
        m_driversIn.resize(maxEndpoints);
}

void MIDIController::getOutputSources()
{
    m_endPointArray.fill(-1);
    m_driversOut = m_system->listDestinations();
    if (m_driversOut.size() > maxEndpoints)
        m_driversOut.resize(maxEndpoints);
    for (std::size_t slot = 0; slot < m_driversOut.size(); ++slot)
        m_endPointArray[slot] = static_cast<int32_t>(slot);
}

void MIDIController::setDriversIn(std::vector<std::string> names)
{
    if (names.size() > maxEndpoints)
        names.resize(maxEndpoints);
    m_driversIn = std::move(names);
}

void MIDIController::setDriversOut(std::vector<std::string> names)
{
    if (names.size() > maxEndpoints)
        names.resize(maxEndpoints);
    m_driversOut = std::move(names);
}

void MIDIController::connectToInputDriverNumber(int64_t index)
{
    if (m_shutDown)
        return;
    if (index >= 0 && static_cast<uint64_t>(index) < m_sourceCount) {
        m_inputEndPoint = static_cast<int32_t>(index);
        if (m_system->connectSource(static_cast<std::size_t>(index))) {
            m_previousInputEndPoint = m_inputEndPoint;
            return;
        }
    } else {
        // The source connected before is let go too: nothing is recorded as
        // connected, so nothing may stay connected.
        m_system->disconnectSource();
    }
    m_inputEndPoint = -1;
    m_previousInputEndPoint = -1;
}

uint8_t MIDIController::statusOnWire(uint8_t status, uint8_t channel)
{
    if (channel == 0)
        return status;
    return static_cast<uint8_t>((status & 0xF0u) | ((channel - 1u) % 16u));
}

void MIDIController::sendOnSlot(int32_t port, std::span<const uint8_t> bytes)
{
    const int32_t endPoint = m_shutDown ? -1 : endPointAt(port);
    if (endPoint >= 0)
        m_system->send(static_cast<std::size_t>(endPoint), bytes);
}

void MIDIController::openMidiPort(int32_t port)
{
    const int32_t endPoint = m_shutDown ? -1 : endPointAt(port);
    if (endPoint >= 0)
        m_system->openDestination(static_cast<std::size_t>(endPoint));
}

void MIDIController::playMidiOnDevice(uint8_t status, uint8_t data1, uint8_t data2, uint8_t channel, int32_t port)
{
    const std::array<uint8_t, 3> bytes {statusOnWire(status, channel), data1, data2};
    sendOnSlot(port, bytes);
}

void MIDIController::playMidiProgramOnDevice(uint8_t status, uint8_t data, uint8_t channel, int32_t port)
{
    const std::array<uint8_t, 2> bytes {statusOnWire(status, channel), data};
    sendOnSlot(port, bytes);
}

void MIDIController::midiNoteOnTestOnBank(int32_t port)
{
    const std::array<uint8_t, 3> bytes {0x90, 60, 90};
    sendOnSlot(port, bytes);
}

void MIDIController::midiNoteOffTestOnBank(int32_t port)
{
    const std::array<uint8_t, 3> bytes {0x80, 60, 0};
    sendOnSlot(port, bytes);
}

void MIDIController::shutDownMidi()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_system->setInputHandler({});
    m_system->disconnectSource();
    m_previousInputEndPoint = -1;
}

void MIDIController::setPlayer(MidiNoteReceiver* player)
{
    m_link->player = player;
}

std::string MIDIController::problem() const
{
    return m_system->isOpen() ? std::string() : m_system->problem();
}

int32_t MIDIController::endPointAt(int32_t slot) const
{
    if (slot < 0 || slot >= static_cast<int32_t>(maxEndpoints))
        return -1;
    return m_endPointArray[static_cast<std::size_t>(slot)];
}

void MIDIController::handleMIDIStatus(std::span<const uint8_t> packet)
{
    for (const MidiNoteEvent& note : MidiPacketParser::handleMIDIStatus(packet))
        keyboardEvent(note.on, note.key, note.velocity);
}

void MIDIController::keyboardEvent(bool on, int32_t key, int32_t velocity)
{
    // The link is shared with the posted calls, which look at the player only
    // on the main thread, where it is set and cleared.
    const std::shared_ptr<Link> link = m_link;
    if (on) {
        m_notes.push_back(key);
        m_poster.post([link, key, velocity] {
            if (link->player != nullptr)
                link->player->newPlayNoteOn(key, velocity);
        });
        return;
    }
    m_poster.post([link, key] {
        if (link->player != nullptr)
            link->player->playNoteOff(key);
    });
    if (m_notes.empty())
        return;
    // The chord goes as a copy, so the MIDI thread never waits for the main one.
    m_poster.post([link, chord = m_notes] {
        if (link->player != nullptr)
            link->player->passNotes(chord);
    });
    m_notes.clear();
}

}  // namespace tessarel
