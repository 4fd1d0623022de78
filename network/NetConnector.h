#pragma once

#include "network/NetRefusalLog.h"
#include "network/NetTextSplitter.h"
#include "network/OSCDecoder.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tessarel {

class NetCommandSink;
class NetListenerEvents;
class NetListeners;
class NetPortPanel;
class NetScoreHost;
class Preferences;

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
    // Switches every listener to the protocol (0 TCP text, 1 UDP OSC); see the input side.
    void setInputProtocol(int32_t protocol);

    // ---- Output side ----
    bool outputConnected() const { return m_outputConnected; }

    // ---- Input side ----
    // Listeners on ports base + 0 ... base + 7, all TCP (text commands) or all
    // UDP (OSC). Each decoded command goes to the sink; an OM score bundle is
    // imported here through the score host.
    static constexpr int32_t defaultPortBase = 3002;
    static constexpr int32_t portCount = 8;
    static constexpr std::size_t maxClients = 16;

    // The collaborators, each may be absent (nothing is opened without
    // listeners, nothing run without a sink, no score imported without a host).
    void setCommandSink(NetCommandSink* sink) { m_commandSink = sink; }
    void setListeners(NetListeners* listeners);
    void setPortPanel(NetPortPanel* panel) { m_portPanel = panel; }
    void setScoreHost(NetScoreHost* host) { m_scoreHost = host; }
    // The first port; tests and tools choose free ones.
    void setPortBase(int32_t base) { m_portBase = base; }
    int32_t portBase() const { return m_portBase; }

    // Start-up: the settings from the preferences, shown in the panel, and the
    // listeners of the stored mask opened.
    void createListener(const Preferences& preferences);
    // Opens or closes the listener of port base + index; answers whether it is
    // open now. A port that cannot open is unticked and the reason logged.
    bool setupListenerOnOff(int32_t index, bool on);
    bool setupUDPListenerOnOff(int32_t index, bool on);
    void shutDownListener();
    void shutDownUDPListener();
    // Opens the listeners of every port of the stored mask ("NetSocket").
    void reopenListener();
    void reopenUDPListener();
    int32_t storedSocketMask() const { return m_storedSocketMask; }
    void setStoredSocketMask(int32_t mask) { m_storedSocketMask = mask & 0xFF; }
    // The ports open now, bit i for port base + i.
    int32_t getSocketsOpen() const { return m_socketsOpen; }
    std::size_t clientCount() const { return m_clients.size(); }

    // One UDP datagram that arrived on the port: an OSC message run, or an OM
    // score imported. False (and the refusal logged) when it is refused.
    bool parseData(std::string_view datagram, int32_t port);
    // The voices an OM text announces (at least 1).
    static int32_t countVoices(std::string_view text);
    // Rebuilds the score of the bundle's title from its text, formats it,
    // points its channel 1 at OM and saves it. A text that does not read
    // leaves the score untouched.
    bool importOMScore(const OSCDecoder::OMBundle& bundle, std::string* error);

    // The panel's controls.
    void setMonitorOnOff(bool on);
    void setFollowValue(int32_t method);
    void setLatencyValue(int32_t milliseconds) { m_latency = milliseconds; }

    // What the sockets report; the platform's listeners call it.
    NetListenerEvents& listenerEvents();
    NetRefusalLog& refusalLog() { return m_refusalLog; }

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
    class InputEvents;
    struct Client {
        int32_t port = 0;
        NetTextSplitter splitter;
    };
    void receiveText(int32_t connection, int32_t port, std::string_view bytes);
    void closeClient(int32_t connection);
    void closeInputSide();
    void showPortCell(int32_t index, bool on);
    bool indexInRange(int32_t index) const { return index >= 0 && index < portCount; }

    NetCommandSink* m_commandSink = nullptr;
    NetListeners* m_listeners = nullptr;
    NetPortPanel* m_portPanel = nullptr;
    NetScoreHost* m_scoreHost = nullptr;
    std::shared_ptr<InputEvents> m_inputEvents;
    int32_t m_portBase = defaultPortBase;
    int32_t m_storedSocketMask = 0;
    // Bit i: the TCP (servers) or UDP (udpServers) listener of port base + i is open.
    int32_t m_servers = 0;
    int32_t m_udpServers = 0;
    int32_t m_socketsOpen = 0;
    std::map<int32_t, Client> m_clients;
    NetRefusalLog m_refusalLog;
};

} // namespace tessarel
