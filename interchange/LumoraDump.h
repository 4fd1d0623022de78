#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tessarel {

// A plain reading of a Lumora file for people: the global block, the print
// record, the page offset, every page block and every record with its type,
// fields and text. It reads the file as it stands, trusting nothing: at the
// first byte that breaks the layout it stops with what it read so far and the
// reason with the byte where it met it.
class LumoraDump {
public:
    struct Result {
        std::string text;
        // Empty when the whole file was read.
        std::string error;
        std::size_t errorOffset = 0;
        int32_t pages = 0;
        int32_t records = 0;
        bool ok() const { return error.empty(); }
    };

    // The dump text ends with "error: REASON (at byte N)" when the file is damaged.
    static Result dump(std::span<const std::uint8_t> bytes);
};

}  // namespace tessarel
