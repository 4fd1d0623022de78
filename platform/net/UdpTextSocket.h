#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessarel {

// A UDP socket connected to one IPv4 peer, through which the network output
// sends its text lines one datagram each. Only dotted-decimal addresses (and
// "localhost") are taken: names are not looked up, so opening never waits on a
// name server while the window is in use.
class UdpTextSocket {
public:
    // The most a UDP datagram over IPv4 carries.
    static constexpr std::size_t maxDatagram = 65507;

    // A connected socket, or nullptr with the reason in `error`: an address
    // that is not dotted-decimal IPv4, a port outside 1-65535, or a socket the
    // system would not create or connect.
    static std::unique_ptr<UdpTextSocket> connectTo(std::string_view address, int32_t port, std::string& error);

    ~UdpTextSocket();
    UdpTextSocket(const UdpTextSocket&) = delete;
    UdpTextSocket& operator=(const UdpTextSocket&) = delete;

    // Whether the socket can still send (not invalidated).
    bool isValid() const { return m_descriptor >= 0; }
    // Closes the socket; later sends fail.
    void invalidate();
    // Sends the bytes as one datagram; false with the reason when the socket
    // is invalid, the bytes exceed a datagram or the system refuses them. An
    // unreachable peer (nothing listening) is not an error for UDP.
    bool send(std::string_view bytes, std::string& error);

private:
    explicit UdpTextSocket(int descriptor)
        : m_descriptor(descriptor)
    {
    }
    int m_descriptor = -1;
};

}  // namespace tessarel
