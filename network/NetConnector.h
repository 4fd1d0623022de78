#pragma once

#include <cstdint>

namespace tessarel {

// The program's single network endpoint: sixteen output channels that carry
// control messages to other programs, and the listeners through which remote
// programs drive this one. One exists per program; the player owns it and hands
// it out, and everything here runs on the main loop.
//
// The output side (channels, message forms, the OM bundle, the sample player)
// and the input side (listeners, decoding, follower settings) keep their members
// in separate sections below so that each can grow on its own.
class NetConnector {
public:
    NetConnector();
    ~NetConnector();
    NetConnector(const NetConnector&) = delete;
    NetConnector& operator=(const NetConnector&) = delete;

    // ---- Settings read by the follower logic of the player ----
    bool monitorOn() const { return m_monitorOn; }
    void setMonitorOn(bool on) { m_monitorOn = on; }
    int32_t method() const { return m_method; }
    void setMethod(int32_t method) { m_method = method; }
    int32_t latency() const { return m_latency; }
    void setLatency(int32_t milliseconds) { m_latency = milliseconds; }
    int32_t eventJumps() const { return m_eventJumps; }
    void setEventJumps(int32_t jumps) { m_eventJumps = jumps; }
    int32_t eventErrors() const { return m_eventErrors; }
    void setEventErrors(int32_t errors) { m_eventErrors = errors; }
    int32_t inputProtocol() const { return m_inputProtocol; }
    void setInputProtocol(int32_t protocol) { m_inputProtocol = protocol; }

    // ---- Output side ----
    bool outputConnected() const { return m_outputConnected; }

    // ---- Input side ----

private:
    // ---- Settings ----
    bool m_monitorOn = false;
    int32_t m_method = 2;
    int32_t m_latency = 0;
    int32_t m_eventJumps = 2;
    int32_t m_eventErrors = 2;
    int32_t m_inputProtocol = 0;

    // ---- Output side ----
    bool m_outputConnected = false;

    // ---- Input side ----
};

} // namespace tessarel
