#pragma once

#include <cstdint>

#include "platform/graphics/MusicFontIndex.h"

namespace tessarel {

// The whole flags SMuFL cuts for the thirty-second, sixty-fourth and
// hundred-twenty-eighth notes, as Bravura draws them. Each hangs from where a
// stem of the nominal length ends (its origin, as a sixteenth's flag does), and
// its strokes are set closer than stacked single flags would be; the stem runs
// on past that point to meet the flag's first stroke, by the flag's stem anchor
// in Bravura's metadata (stemUpNW, stemDownSW): every flag's last stroke then
// ends as far from the head as a sixteenth's does.
namespace SmuflFlags {

struct LongFlag {
    char32_t up;
    char32_t down;
    // How far past the nominal stem end the stem reaches, in staff spaces.
    float upReach;
    float downReach;
};

inline constexpr LongFlag kThirtySecond {U'\uE244', U'\uE245', 0.376F, 0.448F};
inline constexpr LongFlag kSixtyFourth {U'\uE246', U'\uE247', 1.172F, 1.244F};
inline constexpr LongFlag kHundredTwentyEighth {U'\uE248', U'\uE249', 1.9F, 2.076F};

// The flag of a note with that many flags (3 to 5), or null for fewer or more.
constexpr const LongFlag* longFlag(std::int32_t flags)
{
    switch (flags) {
    case 3:
        return &kThirtySecond;
    case 4:
        return &kSixtyFourth;
    case 5:
        return &kHundredTwentyEighth;
    default:
        return nullptr;
    }
}

// The music fonts whose flags are Bravura's: Bravura itself, and the program's
// own fonts, which are drawn from it.
constexpr bool drawsSmuflFlags(int musicFont)
{
    return musicFont == MusicFontIndex::Veyrand || musicFont == MusicFontIndex::Veyrand6
        || musicFont == MusicFontIndex::Bravura;
}

} // namespace SmuflFlags

} // namespace tessarel
