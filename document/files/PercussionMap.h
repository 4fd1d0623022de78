#pragma once

#include <array>
#include <cstdint>

namespace tessarel {

// Replaces the pitches of the white keys from middle C upwards by other pitches
// when notes play on one channel and bank (drum kits whose sounds sit on other
// keys). Held by value in the score and archived as "{iiiii[13i]}".
struct PercussionMap {
    static constexpr std::array<int32_t, 13> whiteKeys {60, 62, 64, 65, 67, 69, 71, 72, 74, 76, 77, 79, 81};
    // The identity pitches a new or cleared map holds: each key sounds itself.
    static constexpr std::array<int32_t, 13> percDefault = whiteKeys;

    int32_t channel = 10;
    int32_t bank = 0;
    // Kept with the map for the percussion panel; the lookup does not use it.
    int32_t set = 16385;
    int32_t reserved = 0;
    int32_t active = 0;
    std::array<int32_t, 13> data = percDefault;

    // The defaults: channel 10, bank 0, off, every key sounding itself.
    void initPercussionMap() { *this = PercussionMap {}; }

    // The pitch to play for pitch on channel (compared modulo 16) and bank.
    int32_t checkPercussionMap(int32_t pitch, int32_t playedChannel, int32_t playedBank) const;

    friend bool operator==(const PercussionMap&, const PercussionMap&) = default;
};

}  // namespace tessarel
