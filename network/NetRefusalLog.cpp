/*
 * Counts refusals per port and decides when a count becomes a log line. refuse() and flush() leave
 * the writing to writeLine(), which starts the count over. No timer runs here: waiting refusals go
 * out with a later refusal on that port or at flush().
 */
#include "network/NetRefusalLog.h"

#include "platform/PrintableText.h"
#include "platform/SystemLog.h"

namespace tessarel {

NetRefusalLog::NetRefusalLog()
    : NetRefusalLog([] { return std::chrono::steady_clock::now(); }, [](const std::string& line) { systemLog(line + "\n"); })
{
}

NetRefusalLog::NetRefusalLog(Clock clock, Sink sink)
    : m_clock(std::move(clock))
    , m_sink(std::move(sink))
{
}

void NetRefusalLog::refuse(int32_t port, const std::string& reason)
{
    ++m_total;
    PortState& state = m_ports[port];
    ++state.waiting;
    state.lastReason = reason;
    const auto now = m_clock();
    // Refusals at 0.0, 0.3, 0.9 and 1.2 s give a line at 0.0 ("1 message") and one at 1.2 ("3
    // messages").
    if (!state.logged || now - state.lastLine >= std::chrono::seconds(1)) {
        state.lastLine = now;
        state.logged = true;
        writeLine(port, state);
    }
}

void NetRefusalLog::flush(int32_t port)
{
    // Looked up with find(), so flushing an unknown port adds no entry.
    if (const auto found = m_ports.find(port); found != m_ports.end() && found->second.waiting > 0) {
        found->second.lastLine = m_clock();
        writeLine(port, found->second);
    }
}

void NetRefusalLog::writeLine(int32_t port, PortState& state)
{
    const std::string count = state.waiting == 1 ? "1 message" : std::to_string(state.waiting) + " messages";
    if (m_sink)
        // Reasons may quote what the peer sent.
        m_sink("port " + std::to_string(port) + " refused " + count + ": " + printableLine(state.lastReason));
    state.waiting = 0;
}

} // namespace tessarel
