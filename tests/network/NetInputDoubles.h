/*
 * Stands in for the three neighbours of the connector's input side, so that tests run without a
 * window, a player or a socket. Commands end in the sink, display changes in the panel, and port
 * requests in the listeners, which keep sets of open ports instead of opening real ones. Nothing
 * arrives by itself: a test plays the network by calling the stored events pointer. The records
 * are public and are never cleared here.
 */
#pragma once

// Test doubles of what the connector's input side talks to: a sink recording
// the commands, a panel recording what it is shown, and listeners that open
// the ports they are told to (all but the ones marked busy).

#include "network/NetPortPanel.h"
#include "platform/NetListeners.h"
#include "playback/NetCommandSink.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessarel::test {

struct RecordingSink : NetCommandSink {
    std::vector<std::pair<std::string, NetArguments>> commands;
    void processMessage(const std::string& name, const NetArguments& arguments) override
    {
        commands.emplace_back(name, arguments);
    }
};

struct RecordingPanel : NetPortPanel {
    // Eight port cells, all off at first. The checked access in setPortCell() throws on an index
    // outside 0-7, so a wrong index ends the test.
    std::vector<bool> cells = std::vector<bool>(8, false);
    std::vector<int32_t> flashes;
    // -1 means that nothing has been shown yet, which a test can tell from a shown 0.
    int32_t method = -1;
    int32_t protocol = -1;
    bool monitor = false;
    void setPortCell(int32_t index, bool on) override { cells.at(static_cast<std::size_t>(index)) = on; }
    void flashPortCell(int32_t index) override { flashes.push_back(index); }
    void showFollowMethod(int32_t value) override { method = value; }
    void showInputProtocol(int32_t value) override { protocol = value; }
    void showMonitor(bool on) override { monitor = on; }
};

struct ScriptedListeners : NetListeners {
    NetListenerEvents* events = nullptr;
    // Ports a test wants to fail; a port in here is refused for TCP and UDP alike.
    std::set<int32_t> busy;
    std::set<int32_t> tcp;
    std::set<int32_t> udp;
    std::vector<int32_t> closedConnections;
    void setEvents(NetListenerEvents* value) override { events = value; }
    std::string address {NetListeners::loopbackAddress};
    // Every address listeners were opened on, in order.
    std::vector<std::string> openedOn;
    bool setListenAddress(std::string_view value) override
    {
        // Only the characters are looked at, enough to tell a name from a numeric address. A
        // refused value leaves the former address in force.
        if (value.empty() || value.find_first_not_of("0123456789.") != std::string_view::npos)
            return false;
        address = value;
        return true;
    }
    std::string listenAddress() const override { return address; }
    bool openTcpListener(int32_t port, std::string* error) override
    {
        // A refusal writes its reason without testing the pointer, so callers must pass a string;
        // neither the set nor openedOn is touched.
        if (busy.count(port) != 0) {
            *error = "address in use";
            return false;
        }
        tcp.insert(port);
        openedOn.push_back(address);
        return true;
    }
    void closeTcpListener(int32_t port) override { tcp.erase(port); }
    bool openUdpListener(int32_t port, std::string* error) override
    {
        if (busy.count(port) != 0) {
            *error = "address in use";
            return false;
        }
        // Opening a port twice leaves one entry in the set but adds two to openedOn.
        udp.insert(port);
        openedOn.push_back(address);
        return true;
    }
    void closeUdpListener(int32_t port) override { udp.erase(port); }
    void closeConnection(int32_t connection) override { closedConnections.push_back(connection); }
};

} // namespace tessarel::test
