#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace tessarel {

// Logs what the listeners refuse without letting a hostile peer flood the log:
// at most one line a second per port, which counts the refusals since the last
// line and names the latest reason.
class NetRefusalLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sink = std::function<void(const std::string& line)>;

    // The steady clock and the system log, unless others are given.
    NetRefusalLog();
    NetRefusalLog(Clock clock, Sink sink);

    void refuse(int32_t port, const std::string& reason);
    // Refusals counted but not yet logged go out now (a port closing).
    void flush(int32_t port);
    // Every refusal so far, logged or not.
    uint64_t totalRefusals() const { return m_total; }

private:
    struct PortState {
        std::chrono::steady_clock::time_point lastLine {};
        bool logged = false;
        uint64_t waiting = 0;
        std::string lastReason;
    };
    void writeLine(int32_t port, PortState& state);

    Clock m_clock;
    Sink m_sink;
    std::map<int32_t, PortState> m_ports;
    uint64_t m_total = 0;
};

} // namespace tessarel
