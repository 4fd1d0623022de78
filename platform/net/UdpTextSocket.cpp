/*
 * Opens a UDP socket tied to one IPv4 peer and sends each text through it as one datagram.
 * connectTo does its checks and system calls before an object exists, so an object starts out with
 * an open descriptor, which it owns until invalidate or the destructor closes it. Failures come
 * back as null or false with a sentence in `error`, which is left as it was on success.
 */
#include "platform/net/UdpTextSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessarel {

namespace {

// Reads errno, so it must be called straight after the failing call, before close() or anything
// else can overwrite it.
std::string systemReason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<UdpTextSocket> UdpTextSocket::connectTo(std::string_view address, int32_t port, std::string& error)
{
    if (port < 1 || port > 65535) {
        error = "port " + std::to_string(port) + " is outside 1-65535";
        return nullptr;
    }
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    const std::string text = address == "localhost" ? std::string("127.0.0.1") : std::string(address);
    // inet_pton stops at the first zero byte, so a text with one inside could otherwise pass on
    // its front part alone.
    if (text.find('\0') != std::string::npos || inet_pton(AF_INET, text.c_str(), &peer.sin_addr) != 1) {
        error = "\"" + std::string(address) + "\" is not a dotted-decimal IPv4 address";
        return nullptr;
    }
    const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (descriptor < 0) {
        error = systemReason("no UDP socket");
        return nullptr;
    }
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        error = systemReason("cannot connect");
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<UdpTextSocket>(new UdpTextSocket(descriptor));
}

UdpTextSocket::~UdpTextSocket()
{
    invalidate();
}

void UdpTextSocket::invalidate()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
}

bool UdpTextSocket::send(std::string_view bytes, std::string& error)
{
    if (!isValid()) {
        error = "the socket is closed";
        return false;
    }
    if (bytes.size() > maxDatagram) {
        error = std::to_string(bytes.size()) + " bytes do not fit one datagram (at most " +
                std::to_string(maxDatagram) + ")";
        return false;
    }
    // A peer with nothing listening answered an earlier datagram with an ICMP
    // error, which the next send reports instead of sending: that report is
    // consumed and the send tried again, so that a peer started late still
    // receives what follows.
    int refusals = 0;
    for (;;) {
        const ssize_t sent = ::send(m_descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent >= 0)
            return true;
        // The counter moves only on ECONNREFUSED: interrupted sends are repeated without limit,
        // while a second refusal within one call ends in the error below.
        if (errno == EINTR || (errno == ECONNREFUSED && refusals++ == 0))
            continue;
        error = systemReason("send failed");
        return false;
    }
}

}  // namespace tessarel
