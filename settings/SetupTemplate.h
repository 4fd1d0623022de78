#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

class SetupController;

// A score template (".qt"): the set-up's values as a sequential typed stream of
// the archive layer, tagged "TMP8" (0x544d5038). Lengths are stored as the set-up
// shows them, in the unit current when written; the unit itself is not stored.
// Versions 2 to 7 carry the tags TMP2 to TMP7; a file without a tag is the first
// version, whose first value is the page count.
class SetupTemplate {
public:
    static constexpr int32_t tagBase = 0x544d5030;
    static constexpr int32_t currentVersion = 8;
    static constexpr const char* extension = "qt";
    static constexpr const char* couldNotOpen = "Could not open file.";

    // Version 8 of the set-up's values as a whole typed stream.
    static std::vector<std::uint8_t> write(const SetupController& setup);
    // Reads any version into a copy of the set-up, checking every value's range,
    // and applies it only when the whole template was read. Otherwise answers
    // false with couldNotOpen (and the reason after it) in error, when given, and
    // the set-up is unchanged.
    static bool read(std::span<const std::uint8_t> bytes, SetupController& setup, std::string* error = nullptr);

    // The same through a file: a file that cannot be read, or one far larger than
    // any template, is refused as a damaged one is. Writing goes through
    // AtomicFile, so a failed save leaves the old file whole.
    static bool readFile(const std::filesystem::path& path, SetupController& setup, std::string* error = nullptr);
    static bool writeFile(const std::filesystem::path& path, const SetupController& setup, std::string* error = nullptr);
    // A version-8 template is under 20 000 bytes.
    static constexpr std::uintmax_t largestFile = 1 << 20;
};

}  // namespace tessarel
