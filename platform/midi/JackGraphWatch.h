#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

struct _jack_client;

namespace tessarel {

// What an output needs to know of the JACK server's running graph. The server
// takes a new connection into the graph it runs at a later cycle, so what an
// output sends before then goes out on a port connected to nothing; and what
// it sent in the last cycles is carried only while its port is there. Asked
// from outside the server's cycle, JACK answers a port's connections once a
// change it has pending runs, so a connection seen there is one that holds.
// The watching client (named after ours, with no ports) is opened when first
// needed and never starts a server.
class JackGraphWatch {
public:
    explicit JackGraphWatch(std::string clientName);
    ~JackGraphWatch();
    JackGraphWatch(const JackGraphWatch&) = delete;
    JackGraphWatch& operator=(const JackGraphWatch&) = delete;

    // Waits, at most limit, until the port destination (its full name) is
    // connected from a port of one of our clients named portName; false when
    // it is not by then, or no server answers.
    bool waitForConnection(const std::string& destination, const std::string& portName, std::chrono::milliseconds limit);
    // The frame at which the server's latest cycle began, which moves on only
    // as cycles run (a server held up runs late); nothing when no server
    // answers.
    std::optional<std::uint32_t> cycleStart();
    // Waits, at most limit, until the server has begun two cycles past `from`
    // (a cycleStart): a message an output was given at `from` went out in the
    // first and was read in it by the ports it reaches.
    void waitTwoCyclesPast(std::uint32_t from, std::chrono::milliseconds limit);

private:
    bool open();
    bool connected(const std::string& destination, const std::string& portName);

    std::string m_clientName;
    _jack_client* m_client = nullptr;
    bool m_tried = false;
};

}  // namespace tessarel
