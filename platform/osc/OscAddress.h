#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// One argument slot of a typed OSC message: eight bytes read by the message's
// type letter ("i" and "f" from the low four bytes, "s" through the pointer).
union OscArgumentSlot {
    int32_t i;
    float f;
    const char* s;
    int64_t raw;
};
static_assert(sizeof(OscArgumentSlot) == 8);

// The peer of OSC messages over UDP (host and port), on the OSC library. Host
// names are looked up by the library when a message leaves.
class OscAddress {
public:
    // The most one OSC packet carries in a UDP datagram over IPv4.
    static constexpr std::size_t maxPacket = 65507;

    // One message of a bundle: an address and its string arguments.
    struct StringMessage {
        std::string address;
        std::vector<std::string> strings;
    };

    // nullptr with the reason for a port outside 1-65535 or an empty host.
    static std::unique_ptr<OscAddress> create(std::string_view host, int32_t port, std::string& error);
    ~OscAddress();
    OscAddress(const OscAddress&) = delete;
    OscAddress& operator=(const OscAddress&) = delete;

    const std::string& host() const { return m_host; }
    int32_t port() const { return m_port; }

    // A message whose address is the whole text and which has no arguments.
    // 0 when sent; otherwise a negative code with the reason in `error`.
    int sendWithoutArguments(std::string_view path, std::string& error);
    // A bundle of string messages with the time tag 0 (all 64 bits zero).
    int sendStringBundle(const std::vector<StringMessage>& messages, std::string& error);

    // The library's handle (lo_address); only the sending functions use it.
    void* handle() const { return m_address; }

private:
    OscAddress(void* address, std::string host, int32_t port);
    void* m_address = nullptr;
    std::string m_host;
    int32_t m_port = 0;
};

// Builds one OSC message from the type letters and their argument slots, in
// order ("f" a float, "s" a string, "i" an int; any other letter adds nothing
// and skips its slot), and sends it to the address with the message address
// `path`. Answers 0 when sent, else a negative code, the reason in `error`: a
// packet larger than a datagram is refused before it leaves.
int lo_send_internalRB(
    OscAddress& address, std::string_view path, std::string_view types, const OscArgumentSlot* slots, std::string& error);

}  // namespace tessarel
