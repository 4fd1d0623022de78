#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarel {

// What the listening sockets report, on the main loop.
class NetListenerEvents {
public:
    virtual ~NetListenerEvents() = default;
    // A TCP listener accepted a connection on its port.
    virtual void connectionAccepted(int32_t connection, int32_t localPort) = 0;
    // Bytes a connection sent: everything available, in pieces of at most
    // NetListeners::maxReadBytes.
    virtual void connectionDataAvailable(int32_t connection, int32_t localPort, std::string_view bytes) = 0;
    // The peer closed the connection or it failed; its number is not used again.
    virtual void connectionClosed(int32_t connection) = 0;
    // One whole UDP datagram.
    virtual void datagramReceived(int32_t localPort, std::string_view datagram) = 0;
    // Something the sockets refused or a socket error, for the log.
    virtual void listenerRefused(int32_t localPort, const std::string& reason) = 0;
};

// The program's listening sockets: TCP listeners whose connections send text,
// and UDP sockets that receive datagrams. They bind to the loopback interface
// unless given another address: whatever reaches them can rebuild and change
// open scores, so other computers are let in only by the user's choice.
class NetListeners {
public:
    // Where listeners bind unless told otherwise, and the address of every interface.
    static constexpr std::string_view loopbackAddress = "127.0.0.1";
    static constexpr std::string_view anyAddress = "0.0.0.0";

    // Datagrams read in one turn of the event loop; the rest wait for the next.
    static constexpr int maxDatagramsPerTurn = 256;
    // The largest datagram taken; larger ones are refused.
    static constexpr std::size_t maxDatagramBytes = 9216;
    // The largest piece of a connection's bytes handed over at once.
    static constexpr std::size_t maxReadBytes = 64 * 1024;

    virtual ~NetListeners() = default;
    virtual void setEvents(NetListenerEvents* events) = 0;
    // The IPv4 address listeners opened from now on bind to; one that does not
    // parse as IPv4 is refused (false) and the address stays as it was.
    virtual bool setListenAddress(std::string_view address) = 0;
    virtual std::string listenAddress() const = 0;
    // False, with the reason, when the port cannot be opened.
    virtual bool openTcpListener(int32_t port, std::string* error) = 0;
    // Closes the listener; its connections stay until closed themselves.
    virtual void closeTcpListener(int32_t port) = 0;
    virtual bool openUdpListener(int32_t port, std::string* error) = 0;
    virtual void closeUdpListener(int32_t port) = 0;
    // Closes an accepted connection; no closed event follows.
    virtual void closeConnection(int32_t connection) = 0;
};

} // namespace tessarel
