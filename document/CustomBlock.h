#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tessarel {

// The custom staff block of the set-up (cCustomBlock): labels of 20 bytes per
// staff (C text, not terminated when all 20 are used), brace and barline groups.
struct CustomBlock {
    static constexpr std::size_t staves = 80;
    static constexpr std::size_t labelBytes = 20;
    using Labels = std::array<char, staves * labelBytes>;

    bool entireSystem = false;
    bool eachStaff = false;
    Labels firstLabels {};
    Labels secondLabels {};
    std::array<int32_t, staves> braceType {};
    std::array<int32_t, staves> barlineType {};
    std::array<int32_t, 2 * staves> braceData {};
    std::array<int32_t, 2 * staves> barlineData {};

    // The text of label slot i: up to its first zero byte, or all 20 bytes.
    static std::string labelText(const Labels& labels, std::size_t index)
    {
        const char* slot = labels.data() + index * labelBytes;
        std::size_t length = 0;
        while (length < labelBytes && slot[length] != '\0')
            ++length;
        return std::string(slot, length);
    }
};

}  // namespace tessarel
