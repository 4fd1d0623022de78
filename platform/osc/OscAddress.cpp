/*
 * Builds OSC messages and bundles with liblo and sends them to one host and port. create checks
 * its input and makes sure the library's calls were found; the sending functions rely on that and
 * call through the table unchecked. The single-message senders hand what they build to sendBuilt,
 * which owns it from then on, while sendStringBundle measures, sends and frees its bundle itself.
 */
#include "platform/osc/OscAddress.h"

#include "platform/osc/OscCalls.h"

namespace tessarel {

namespace {

const OscCalls& osc()
{
    return OscCalls::shared();
}

lo_address loAddress(const OscAddress& address)
{
    return static_cast<lo_address>(address.handle());
}

// Sends a built message unless it is larger than a datagram; frees it either way.
int sendBuilt(OscAddress& address, const std::string& path, lo_message message, std::string& error)
{
    // The path is part of the packet, so it counts in the length: "/a" without arguments takes 8
    // bytes, four for the padded path and four for the empty type list.
    const std::size_t length = osc().lo_message_length(message, path.c_str());
    if (length > OscAddress::maxPacket) {
        osc().lo_message_free(message);
        error = "an OSC message of " + std::to_string(length) + " bytes does not fit one datagram";
        return -1;
    }
    const int sent = osc().lo_send_message_from(loAddress(address), nullptr, path.c_str(), message);
    osc().lo_message_free(message);
    if (sent < 0) {
        const char* reason = osc().lo_address_errstr(loAddress(address));
        error = reason != nullptr ? reason : "the OSC message was not sent";
        return sent;
    }
    return 0;
}

// liblo takes C strings, which end at the first zero byte: a text holding one would go out cut
// short without any error.
bool hasZeroByte(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}

}  // namespace

std::unique_ptr<OscAddress> OscAddress::create(std::string_view host, int32_t port, std::string& error)
{
    if (port < 1 || port > 65535) {
        error = "port " + std::to_string(port) + " is outside 1-65535";
        return nullptr;
    }
    if (host.empty() || hasZeroByte(host)) {
        error = "no host given";
        return nullptr;
    }
    const std::string hostText(host);
    const std::string portText = std::to_string(port);
    // The first use of the table loads the library. When that failed its pointers may be null, so
    // this test has to come before the first call through it.
    if (!osc().error.empty()) {
        error = osc().error;
        return nullptr;
    }
    lo_address address = osc().lo_address_new(hostText.c_str(), portText.c_str());
    if (address == nullptr) {
        error = "the OSC library made no address of \"" + hostText + "\" port " + portText;
        return nullptr;
    }
    return std::unique_ptr<OscAddress>(new OscAddress(address, hostText, port));
}

OscAddress::OscAddress(void* address, std::string host, int32_t port)
    : m_address(address)
    , m_host(std::move(host))
    , m_port(port)
{
}

OscAddress::~OscAddress()
{
    osc().lo_address_free(loAddress(*this));
}

int OscAddress::sendWithoutArguments(std::string_view path, std::string& error)
{
    if (hasZeroByte(path)) {
        error = "an OSC address holds no zero byte";
        return -1;
    }
    return sendBuilt(*this, std::string(path), osc().lo_message_new(), error);
}

int OscAddress::sendStringBundle(const std::vector<StringMessage>& messages, std::string& error)
{
    // All texts are checked before anything is allocated, so these early returns have nothing to
    // free.
    for (const StringMessage& message : messages) {
        if (hasZeroByte(message.address)) {
            error = "an OSC address holds no zero byte";
            return -1;
        }
        for (const std::string& text : message.strings)
            if (hasZeroByte(text)) {
                error = "an OSC string holds no zero byte";
                return -1;
            }
    }
    lo_timetag zero {0, 0};
    lo_bundle bundle = osc().lo_bundle_new(zero);
    // Messages the bundle did not take are freed here; the others go with it.
    std::vector<lo_message> untaken;
    // A failure is only noted here and the loop goes on: each part ends up either in the bundle or
    // in `untaken`, and the one clean-up at the end frees them all.
    int result = 0;
    for (const StringMessage& message : messages) {
        lo_message part = osc().lo_message_new();
        for (const std::string& text : message.strings)
            if (osc().lo_message_add_string(part, text.c_str()) < 0)
                result = -1;
        if (osc().lo_bundle_add_message(bundle, message.address.c_str(), part) < 0) {
            untaken.push_back(part);
            result = -1;
        }
    }
    if (result < 0) {
        error = "the OSC library could not build the bundle";
    } else if (const std::size_t length = osc().lo_bundle_length(bundle); length > maxPacket) {
        error = "an OSC bundle of " + std::to_string(length) + " bytes does not fit one datagram";
        result = -1;
    } else if (osc().lo_send_bundle(loAddress(*this), bundle) < 0) {
        const char* reason = osc().lo_address_errstr(loAddress(*this));
        error = reason != nullptr ? reason : "the OSC bundle was not sent";
        result = -1;
    }
    osc().lo_bundle_free_recursive(bundle);
    for (lo_message part : untaken)
        osc().lo_message_free(part);
    return result;
}

// `slots` needs an entry for each letter in `types`, skipped letters included: with "isf" the loop
// reads slots[0].i, slots[1].s and slots[2].f. With no letters it is never read. A null string
// pointer is sent as an empty string.
int lo_send_internalRB(
    OscAddress& address, std::string_view path, std::string_view types, const OscArgumentSlot* slots, std::string& error)
{
    if (hasZeroByte(path)) {
        error = "an OSC address holds no zero byte";
        return -1;
    }
    lo_message message = osc().lo_message_new();
    for (std::size_t i = 0; i < types.size(); ++i) {
        int added = 0;
        switch (types[i]) {
        case 'f': added = osc().lo_message_add_float(message, slots[i].f); break;
        case 's': added = osc().lo_message_add_string(message, slots[i].s != nullptr ? slots[i].s : ""); break;
        case 'i': added = osc().lo_message_add_int32(message, slots[i].i); break;
        default: break;
        }
        if (added < 0) {
            osc().lo_message_free(message);
            // Arguments are counted from 1 in the message, so a refusal at slots[0] is reported as
            // argument 1.
            error = "the OSC library refused argument " + std::to_string(i + 1);
            return added;
        }
    }
    return sendBuilt(address, std::string(path), message, error);
}

}  // namespace tessarel
