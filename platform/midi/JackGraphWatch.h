#pragma once

#include <chrono>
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
    // The server's cycle; zero when no server answers.
    std::chrono::microseconds cycle();

private:
    bool open();
    bool connected(const std::string& destination, const std::string& portName);

    std::string m_clientName;
    _jack_client* m_client = nullptr;
    bool m_tried = false;
};

}  // namespace tessarel
