#include "platform/midi/JackGraphWatch.h"

#include <jack/jack.h>

#include <thread>

namespace tessarel {

JackGraphWatch::JackGraphWatch(std::string clientName)
    : m_clientName(std::move(clientName))
{
}

JackGraphWatch::~JackGraphWatch()
{
    if (m_client != nullptr)
        jack_client_close(m_client);
}

bool JackGraphWatch::open()
{
    // Tried once: a server that was not there is not looked for again (each
    // try would print libjack's complaint on the standard error stream).
    if (m_client == nullptr && !m_tried) {
        m_tried = true;
        jack_status_t status {};
        m_client = jack_client_open(m_clientName.c_str(), JackNoStartServer, &status);
    }
    return m_client != nullptr;
}

bool JackGraphWatch::connected(const std::string& destination, const std::string& portName)
{
    jack_port_t* port = jack_port_by_name(m_client, destination.c_str());
    if (port == nullptr)
        return false;
    // The call that waits out a pending change of the graph.
    const char** sources = jack_port_get_all_connections(m_client, port);
    if (sources == nullptr)
        return false;
    // Each of our outputs is a client of its own, which the server may have
    // renamed ("TessarelPro-01"); the port keeps the name we gave it.
    const std::string ending = ":" + portName;
    bool found = false;
    for (const char** source = sources; *source != nullptr && !found; ++source) {
        const std::string name(*source);
        found = name.rfind(m_clientName, 0) == 0 && name.size() > ending.size()
            && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
    }
    jack_free(static_cast<void*>(sources));
    return found;
}

bool JackGraphWatch::waitForConnection(
    const std::string& destination, const std::string& portName, std::chrono::milliseconds limit)
{
    if (!open())
        return false;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!connected(destination, portName)) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::optional<std::uint32_t> JackGraphWatch::cycleStart()
{
    if (!open())
        return std::nullopt;
    return jack_last_frame_time(m_client);
}

void JackGraphWatch::waitTwoCyclesPast(std::uint32_t from, std::chrono::milliseconds limit)
{
    if (!open())
        return;
    const std::uint32_t period = jack_get_buffer_size(m_client);
    const auto until = std::chrono::steady_clock::now() + limit;
    // The frames count on and wrap round: the distance is taken unsigned.
    while (static_cast<std::uint32_t>(jack_last_frame_time(m_client) - from) < 2 * period) {
        if (std::chrono::steady_clock::now() >= until)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace tessarel
