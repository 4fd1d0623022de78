#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tessarel {

// What the Tolvek palette's cells and dot choices type into the entry command,
// and the barline styles the preferences' barline choice stands for.
class TolvekPalette {
public:
    static constexpr std::size_t cellCount = 8;
    // Dot choice tags 0, 1, 2: one dot, two dots, none.
    static constexpr int32_t noDotsTag = 2;
    static const std::array<std::string_view, 3> dotCom;
    static const std::array<std::string_view, cellCount> tolPaletteCom;
    static const std::array<std::string_view, cellCount> gTolPaletteCom;

    // The command of a palette cell, its grace form with the grace box on; ""
    // outside the palette.
    static std::string_view command(int32_t cell, bool grace);
    // The dots a dot choice appends; "" outside the choice.
    static std::string_view dots(int32_t tag);

    // Barline styles of the preferences (0 plain, 1 mensural, 2 tick): at most one is on.
    static bool shouldUseMensur(int32_t barlineType) { return barlineType == 1; }
    static bool shouldUseTickBarlines(int32_t barlineType) { return barlineType == 2; }
};

}  // namespace tessarel
