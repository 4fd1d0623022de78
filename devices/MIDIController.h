#pragma once

#include "devices/MidiNoteReceiver.h"
#include "platform/midi/MidiSystem.h"
#include "playback/PerformanceDevices.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

class MainThreadPoster;

// The program's one MIDI client: the lists of input sources and output
// destinations (at most 16 each, in the system's order), the one connected
// input source, the output slots 0-15 the port map names destinations by, and
// the notes arriving at the input. Input is parsed on the MIDI thread and
// posted to the receiver on the main thread without waiting; the chord for
// step entry goes as a copy. Everything else runs on the main thread. A
// client that could not open leaves the program running without MIDI: the
// lists are empty, sending does nothing and problem() says why.
class MIDIController : public MidiOutputPorts {
public:
    static constexpr std::size_t maxEndpoints = 16;
    static constexpr const char* clientName = "TessarelPro";

    // The system is owned; the poster outlives the controller.
    MIDIController(std::unique_ptr<MidiSystem> system, MainThreadPoster& poster);
    ~MIDIController() override;
    MIDIController(const MIDIController&) = delete;
    MIDIController& operator=(const MIDIController&) = delete;

    // Lists the sources and destinations; a system that did not open is told
    // once in the log.
    void setupMidi();
    void getInputSources();
    // Empties the slots, lists the destinations again and fills the slots.
    void getOutputSources();
    // Connects source index (drops the connection before); an index not
    // listed, or a failed connection, leaves no source connected.
    void connectToInputDriverNumber(int64_t index);
    // Destinations are chosen per message by slot.
    void connectToOutputDriverNumber(int64_t) {}

    // A channel message to the destination in slot port (0-15); an empty or
    // unknown slot drops it. The channel joins the status: 1-16 as it is,
    // 17 and above as ((channel - 1) mod 16) + 1, 0 leaves the status as given.
    void playMidiOnDevice(uint8_t status, uint8_t data1, uint8_t data2, uint8_t channel, int32_t port) override;
    void playMidiProgramOnDevice(uint8_t status, uint8_t data, uint8_t channel, int32_t port) override;
    // Opens the destination in slot port ahead of its first message (an
    // empty or unknown slot does nothing).
    void openMidiPort(int32_t port) override;
    // Middle C at velocity 90 on channel 1, and its end.
    void midiNoteOnTestOnBank(int32_t port);
    void midiNoteOffTestOnBank(int32_t port);
    // Disconnects the input; the controller sends and receives nothing after.
    void shutDownMidi();

    // The status byte a channel message goes out with.
    static uint8_t statusOnWire(uint8_t status, uint8_t channel);

    // Parses one packet on the MIDI thread and posts its notes.
    void handleMIDIStatus(std::span<const uint8_t> packet);

    const std::vector<std::string>& driversIn() const { return m_driversIn; }
    const std::vector<std::string>& driversOut() const { return m_driversOut; }
    // The lists as given, cut to their first 16 names; the listing of the
    // system replaces them at the next getInputSources or getOutputSources.
    void setDriversIn(std::vector<std::string> names);
    void setDriversOut(std::vector<std::string> names);
    // The receiver of the notes (not owned); null drops them. Main thread.
    void setPlayer(MidiNoteReceiver* player);
    // Expires when the controller goes: a player that outlives it can tell.
    std::weak_ptr<const void> lifetime() const { return m_link; }
    bool available() const { return m_system->isOpen(); }
    // Why there is no MIDI, empty when the client is open.
    std::string problem() const;
    std::string apiName() const { return m_system->apiName(); }
    int32_t inputEndPoint() const { return m_inputEndPoint; }
    int32_t previousInputEndPoint() const { return m_previousInputEndPoint; }
    // The destination index in the slot, -1 for an empty slot.
    int32_t endPointAt(int32_t slot) const;

private:
    // The receiver as the posted calls reach it: cleared when the controller
    // or the player goes, so a call still queued finds nothing.
    struct Link {
        MidiNoteReceiver* player = nullptr;
    };
    void keyboardEvent(bool on, int32_t key, int32_t velocity);
    void sendOnSlot(int32_t port, std::span<const uint8_t> bytes);

    std::unique_ptr<MidiSystem> m_system;
    MainThreadPoster& m_poster;
    std::shared_ptr<Link> m_link = std::make_shared<Link>();
    std::vector<std::string> m_driversIn;
    std::vector<std::string> m_driversOut;
    // Written on the MIDI thread only.
    std::vector<int32_t> m_notes;
    std::size_t m_sourceCount = 0;
    int32_t m_inputEndPoint = -1;
    int32_t m_previousInputEndPoint = -1;
    std::array<int32_t, maxEndpoints> m_endPointArray {};
    bool m_shutDown = false;
};

}  // namespace tessarel
