#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/RichText.h"

namespace tessarel {

class DecodeBudget;

// Our reader and writer of RTF and RTFD for what score texts use: font
// families and sizes, bold and italic, colours, paragraph alignment and, in
// RTFD, embedded pictures. Whatever else a file holds (style sheets, document
// information, pictures inside plain RTF, tables) is skipped.
//
// RTFD travels as one flat package: the bytes "rtfd", a 32-bit version (0),
// the number of entries, then each entry's name length and name, then each
// entry's data length, then the data of the entries in order (all integers
// little-endian). The entry "TXT.rtf" holds the text; pictures are further
// entries that the text names in its attachment groups.
//
// Reading never trusts the bytes: nesting depth, table sizes, entry counts and
// what the text decodes to are bounded (platform/DecodeBudget), bytes that are
// not valid UTF-8 become U+FFFD, and a refusal names its reason.
class RtfCodec {
public:
    static constexpr int32_t maxNesting = 200;
    static constexpr int32_t maxTableEntries = 4096;
    static constexpr int32_t maxPackageEntries = 256;
    static constexpr std::uint32_t maxEntryNameLength = 1024;

    // Whether the bytes begin with "{\rtf".
    static bool looksLikeRtf(std::span<const std::uint8_t> bytes);
    static bool looksLikeRtfd(std::span<const std::uint8_t> bytes);

    static std::string writeRtf(const RichText& text);
    static std::vector<std::uint8_t> writeRtfd(const RichText& text);

    // Nothing, with the reason in error, for input that is no RTF or that would
    // pass a bound.
    static std::optional<RichText> readRtf(std::string_view rtf, std::string* error = nullptr);
    static std::optional<RichText> readRtfd(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // The same, charging what the text builds (characters, style runs,
    // paragraphs) to a budget of the caller's.
    static std::optional<RichText> readRtf(std::string_view rtf, DecodeBudget& budget, std::string* error = nullptr);

private:
    static std::optional<RichText> readRtfWithImages(std::string_view rtf,
        const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* entries, DecodeBudget& budget,
        std::string* error);
};

}  // namespace tessarel
