#pragma once

#include "platform/midi/MidiSystem.h"

#include <memory>
#include <mutex>

class RtMidiOut;

namespace tessarel {

// The MIDI client over RtMidi: the ALSA sequencer or JACK MIDI. One input
// connection to the chosen source, and one output connection per destination
// sent to, opened when chosen or at its first message and kept until the next
// listing. Over JACK, an output sends only once its connection holds, and is
// closed only once what it sent has left. Our own ports are left out of the
// lists. RtMidi's messages come to problem(), never to the standard error
// stream once the client is open.
class RtMidiSystem : public MidiSystem {
public:
    RtMidiSystem(MidiApi api, const std::string& clientName);
    ~RtMidiSystem() override;
    RtMidiSystem(const RtMidiSystem&) = delete;
    RtMidiSystem& operator=(const RtMidiSystem&) = delete;

    bool isOpen() const override;
    std::string problem() const override;
    std::string apiName() const override;
    std::vector<std::string> listSources() override;
    std::vector<std::string> listDestinations() override;
    bool connectSource(std::size_t index) override;
    void disconnectSource() override;
    bool openDestination(std::size_t destination) override;
    void send(std::size_t destination, std::span<const uint8_t> bytes) override;
    void setInputHandler(InputHandler handler) override;

    // Called from RtMidi's callbacks.
    void noteProblem(const std::string& text);
    void deliver(std::span<const uint8_t> bytes);

private:
    struct Ports;
    bool open(int api);
    // The destination's output, opened if it is not; null when it cannot be.
    RtMidiOut* output(std::size_t destination);
    // Closes every output once what it sent has left.
    void letOutputsGo();
    std::unique_ptr<Ports> m_ports;
    std::string m_clientName;
    mutable std::mutex m_problemLock;
    std::string m_problem;
    // The handler is set on the main thread and read on the MIDI thread.
    std::mutex m_handlerLock;
    InputHandler m_handler;
};

}  // namespace tessarel
