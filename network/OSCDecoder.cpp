/*
 * Turns OSC packets into an address with typed arguments, or into the title and text of a score.
 * decodeMessage() walks one scanner through the address, the type tags and then the argument
 * bytes, in which each tag decides how far to move. decodeOMBundle() steps over the bundle header
 * and runs decodeMessage() on two sized elements in a fixed order. Failures leave through
 * refuse(), and the output may be partly filled by then, so callers should use it only after true.
 */
#include "network/OSCDecoder.h"

#include "network/PSYDataScanner.h"

#include <cmath>
#include <cstring>

namespace tessarel {

namespace {

// Returns false so that a caller can set the reason and leave in one statement; a null error
// pointer just drops the reason.
bool refuse(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

// A zero-terminated string at the position (the zero byte must be there), then
// past it and aligned, as OSC pads every string.
bool scanPaddedString(PSYDataScanner& scanner, std::string& text, PSYDataScanner::StringEncoding encoding)
{
    // The string scan also succeeds when it runs into the end of the bytes, so peekByte() has to
    // confirm the zero byte. If it is missing, the position goes back to where the string began.
    const int32_t start = scanner.scanLocation();
    if (!scanner.scanStringUsingEncoding(&text, encoding) || scanner.peekByte() != 0) {
        scanner.setScanLocation(start);
        return false;
    }
    scanner.setScanLocation(scanner.scanLocation() + 1);
    OSCDecoder::alignParser(scanner);
    return true;
}

// The bytes an argument of a type this program does not use takes, so that the
// arguments after it are read where they stand; -1 for a letter of unknown size.
int32_t skippedSize(char tag)
{
    // Zero is a valid size, for letters that have no bytes among the arguments, and so differs
    // from the -1 that makes the caller refuse the packet.
    switch (tag) {
    case 'c': case 'r': case 'm':
        return 4;
    case 'd': case 'h': case 't':
        return 8;
    case 'T': case 'F': case 'N': case 'I': case '[': case ']':
        return 0;
    default:
        return -1;
    }
}

} // namespace

bool OSCDecoder::isBundle(std::string_view packet)
{
    // The size is tested first so that memcmp stays inside the packet.
    return packet.size() >= 8 && std::memcmp(packet.data(), "#bundle", 7) == 0;
}

void OSCDecoder::alignParser(PSYDataScanner& scanner)
{
    // Position 5 moves to 8, and 8 stays. Positions count from the start of the scanner's bytes,
    // so a message must begin at a multiple of 4 there. At the end scanInt8() fails, which ends
    // the loop.
    while (scanner.scanLocation() % 4 != 0 && scanner.scanInt8(nullptr)) {
    }
}

bool OSCDecoder::decodeMessage(std::string_view packet, Message& message, std::string* error)
{
    PSYDataScanner scanner(packet);
    return decodeMessage(scanner, message, error);
}

bool OSCDecoder::decodeMessage(PSYDataScanner& scanner, Message& message, std::string* error)
{
    using Encoding = PSYDataScanner::StringEncoding;
    message.address.clear();
    message.arguments.clear();
    if (!scanner.scanStringUsingEncoding(&message.address, Encoding::ascii) || scanner.peekByte() != 0)
        return refuse(error, "the address has no end");
    if (message.address.empty())
        return refuse(error, "the address is empty");
    // The tags start at the next ","; a message without them carries no arguments.
    scanner.scanUpToDataIntoData(",", nullptr);
    // The scan stops on the "," or at the end, so not being at the end means that the tags start
    // here.
    if (scanner.isAtEnd())
        return true;
    std::string tags;
    if (!scanPaddedString(scanner, tags, Encoding::ascii))
        return refuse(error, "the type tags have no end");
    // The "," is part of the tag string, hence the 1 taken off. Tags that yield no argument count
    // towards the limit too.
    if (tags.size() - 1 > static_cast<std::size_t>(maxArguments))
        return refuse(error, "too many arguments");
    message.arguments.reserve(tags.size() - 1);
    // For "/a", two zero bytes, ",i", two zero bytes and 00 00 00 07, the tags start at 4, the
    // padding ends at 8, and tag "i" reads the integer 7 from there.
    for (std::size_t k = 1; k < tags.size(); ++k) {
        const char tag = tags[k];
        switch (tag) {
        case 'f': {
            float value = 0.0f;
            if (!scanner.scanSwappedFloat(&value))
                return refuse(error, "the arguments run past the end");
            if (!std::isfinite(value))
                return refuse(error, "a number is not finite");
            message.arguments.emplace_back(value);
            break;
        }
        case 'i': {
            uint32_t value = 0;
            if (!scanner.scanBigEndianInt32(&value))
                return refuse(error, "the arguments run past the end");
            // The bits are kept and read as signed: FF FF FF FF becomes -1.
            message.arguments.emplace_back(static_cast<int32_t>(value));
            break;
        }
        case 's': case 'S': {
            std::string text;
            if (!scanPaddedString(scanner, text, Encoding::utf8))
                return refuse(error, "a string argument has no end or is not UTF-8");
            message.arguments.emplace_back(std::move(text));
            break;
        }
        case 'b': {
            uint32_t size = 0;
            // The size is compared while still unsigned; cast first, a value of 0x80000000 or more
            // would turn negative. The bytes are skipped and no argument is added, so later
            // arguments move up one index.
            if (!scanner.scanBigEndianInt32(&size) || size > static_cast<uint32_t>(scanner.dataLength())
                || !scanner.scanDataOfLength(nullptr, static_cast<int32_t>(size)))
                return refuse(error, "the arguments run past the end");
            alignParser(scanner);
            break;
        }
        default: {
            const int32_t size = skippedSize(tag);
            if (size < 0)
                return refuse(error, "an argument type of unknown size");
            if (!scanner.scanDataOfLength(nullptr, size))
                return refuse(error, "the arguments run past the end");
            break;
        }
        }
    }
    return true;
}

bool OSCDecoder::decodeOMBundle(std::string_view packet, OMBundle& bundle, std::string* error)
{
    // Clears what an earlier call left. A failure in the second element still leaves the new title
    // set.
    bundle = {};
    PSYDataScanner scanner(packet);
    // "#bundle", its zero byte and the time tag, which is not used.
    if (!isBundle(packet) || !scanner.scanDataOfLength(nullptr, 16))
        return refuse(error, "the bundle has no time tag");
    // Reads one element: a 4-byte size, then that many bytes. They are copied out and decoded by a
    // scanner of their own, so alignment counts from the element's start and a broken message
    // cannot read into the next element.
    const auto element = [&scanner, error](const char* wanted, std::string& text) {
        uint32_t size = 0;
        if (!scanner.scanBigEndianInt32(&size) || size == 0)
            return refuse(error, "the bundle lacks a score element");
        std::string bytes;
        if (size > static_cast<uint32_t>(scanner.dataLength()) || !scanner.scanDataOfLength(&bytes, static_cast<int32_t>(size)))
            return refuse(error, "a bundle element runs past the end");
        Message message;
        if (!decodeMessage(bytes, message, error))
            return false;
        if (message.address != wanted)
            return refuse(error, "the bundle is not an OM score");
        if (message.arguments.empty() || !std::holds_alternative<std::string>(message.arguments.front()))
            return refuse(error, "an OM score element has no text");
        text = std::get<std::string>(message.arguments.front());
        return true;
    };
    // Each call moves the shared scanner past one element, so these two calls must keep the order
    // in which the packet holds them.
    if (!element("/qvp/docid", bundle.title))
        return false;
    if (!element("/qvp/contents", bundle.text))
        return false;
    if (bundle.title.empty())
        return refuse(error, "the OM score has no title");
    if (bundle.text.empty())
        return refuse(error, "the OM score is empty");
    return true;
}

} // namespace tessarel
