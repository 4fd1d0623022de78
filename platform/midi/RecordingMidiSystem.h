#pragma once

#include "platform/midi/MidiSystem.h"

#include <cstddef>
#include <mutex>

namespace tessarel {

// A MIDI system for tests and tools: its sources and destinations are the
// names it is given, what is sent is recorded with its destination, and
// receive() hands bytes to the input handler on the caller's thread, as the
// platform's MIDI thread would. It can also stand closed, with a reason.
class RecordingMidiSystem : public MidiSystem {
public:
    struct Sent {
        std::size_t destination = 0;
        std::vector<uint8_t> bytes;
        friend bool operator==(const Sent&, const Sent&) = default;
    };

    RecordingMidiSystem() = default;
    // A system that did not open, for the reason given.
    explicit RecordingMidiSystem(std::string closedBecause) : m_problem(std::move(closedBecause)) {}

    void setSources(std::vector<std::string> names) { m_sources = std::move(names); }
    void setDestinations(std::vector<std::string> names) { m_destinations = std::move(names); }
    // A source whose connection fails.
    void setFailingSource(std::ptrdiff_t index) { m_failingSource = index; }

    // The input handler, called here with the bytes; false when no source is
    // connected (the bytes go nowhere).
    bool receive(std::span<const uint8_t> bytes);
    std::vector<Sent> sent() const;
    // The destinations opened ahead of their messages, in the order asked.
    std::vector<std::size_t> opened() const;
    void clearSent();
    // The connected source, -1 for none.
    std::ptrdiff_t connectedSource() const { return m_connected; }

    bool isOpen() const override { return m_problem.empty(); }
    std::string problem() const override { return m_problem; }
    std::string apiName() const override { return "recording"; }
    std::vector<std::string> listSources() override;
    std::vector<std::string> listDestinations() override;
    bool connectSource(std::size_t index) override;
    void disconnectSource() override { m_connected = -1; }
    bool openDestination(std::size_t destination) override;
    void send(std::size_t destination, std::span<const uint8_t> bytes) override;
    void setInputHandler(InputHandler handler) override;

private:
    std::string m_problem;
    std::vector<std::string> m_sources;
    std::vector<std::string> m_destinations;
    // What the last listing found: sends and connections count in it.
    std::size_t m_listedSources = 0;
    std::size_t m_listedDestinations = 0;
    std::ptrdiff_t m_failingSource = -1;
    std::ptrdiff_t m_connected = -1;
    mutable std::mutex m_lock;
    std::vector<Sent> m_sent;
    std::vector<std::size_t> m_opened;
    InputHandler m_handler;
};

}  // namespace tessarel
