#pragma once

#include "playback/NetArgument.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tessarel {

class PSYDataScanner;

// Reads OSC packets that arrive from other programs: single messages with
// their typed arguments, and the bundle by which OM sends a whole score.
// Nothing is read past the packet: a string without its zero byte, a number
// cut off by the end, a type letter of unknown size or more arguments than
// `maxArguments` refuse the packet with the reason.
class OSCDecoder {
public:
    // The largest datagram received whole.
    static constexpr std::size_t maxDatagram = 9216;
    static constexpr int32_t maxArguments = 64;

    struct Message {
        std::string address;
        NetArguments arguments;
    };

    // The title and the OM rhythm-tree text of a score OM sent.
    struct OMBundle {
        std::string title;
        std::string text;
    };

    // Whether the packet is a bundle ("#bundle" and its zero byte).
    static bool isBundle(std::string_view packet);
    // One message, the whole packet. The address is kept as it came, with its "/".
    static bool decodeMessage(std::string_view packet, Message& message, std::string* error);
    // A message read from the scanner's position to the end of its bytes.
    static bool decodeMessage(PSYDataScanner& scanner, Message& message, std::string* error);
    // An OM score: a "/qvp/docid" message with the title and then a
    // "/qvp/contents" message with the text, each a string first. Anything
    // else, an empty title or an empty text is refused: such a packet must
    // never empty or overwrite a score.
    static bool decodeOMBundle(std::string_view packet, OMBundle& bundle, std::string* error);
    // Moves the scanner on to the next multiple of 4 (not past the end).
    static void alignParser(PSYDataScanner& scanner);
};

} // namespace tessarel
