#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tessarel {

// The fixed-size records of a Lumora score file: eight big-endian 16-bit words.
// Coordinates are Lumora units (4/3 of a point, y measured down from the page top).
using LumoraRecord = std::array<uint8_t, 16>;

// Record types written for notes.
inline constexpr int16_t lumoraDoubleWholeType = 134;
inline constexpr int16_t lumoraWholeType = 71;
inline constexpr int16_t lumoraHalfType = 97;
inline constexpr int16_t lumoraQuarterType = 99;
inline constexpr int16_t lumoraEighthType = 91;
inline constexpr int16_t lumoraSixteenthType = 92;
inline constexpr int16_t lumoraThirtySecondType = 93;
inline constexpr int16_t lumoraSixtyFourthType = 102;
inline constexpr int16_t lumoraTieType = 129;
// Record types of the marks standing from a top to a bottom y at one x.
inline constexpr int16_t lumoraBarlineType = 20;
inline constexpr int16_t lumoraCurlyBraceType = 74;
inline constexpr int16_t lumoraStraightBraceType = 85;

// The record type of a note value (0 double whole ... 7 sixty-fourth); nothing
// for the values Lumora has no record for.
std::optional<int16_t> lumoraTypeForValue(int32_t noteValue);

// One note record. Layout, word by word: type; special (high byte 10 when
// dotted, low byte accidental column x 10 + accidental code when a code is
// given); head y; head x; stem-end y; stem-end x; flag count; staff number.
struct LumoraNoteRecord {
    int16_t type = lumoraQuarterType;
    int32_t x = 0;
    int32_t headY = 0;
    int32_t stemY = 0;
    bool dotted = false;
    int32_t accidentalCode = 0;
    int32_t accidentalColumn = 0;
    int32_t flagCount = 0;
    int32_t staff = 0;

    friend bool operator==(const LumoraNoteRecord&, const LumoraNoteRecord&) = default;
};

// One tie record. Layout: type 129; 0; start y; start x; control y; control x;
// end y; end x. The control point lies halfway, moved up (direction 1) or down
// by the span / 8, at most 9, plus 2 units.
struct LumoraTieRecord {
    int32_t startX = 0;
    int32_t y = 0;
    int32_t endX = 0;
    int32_t direction = 1;

    friend bool operator==(const LumoraTieRecord&, const LumoraTieRecord&) = default;
};

// A barline or brace record. Layout: type; 0; top y; x; bottom y; x; 0; 0.
struct LumoraVerticalRecord {
    int16_t type = lumoraBarlineType;
    int32_t x = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    friend bool operator==(const LumoraVerticalRecord&, const LumoraVerticalRecord&) = default;
};

// Values outside the 16-bit range are clamped to it, so a far-off position
// cannot wrap round into a plausible one.
LumoraRecord encodeLumoraNote(const LumoraNoteRecord& record);
LumoraRecord encodeLumoraTie(const LumoraTieRecord& record);
LumoraRecord encodeLumoraVertical(const LumoraVerticalRecord& record);

// Truncates a Lumora coordinate to a multiple of 4 (toward zero).
int32_t lMGrid(int32_t coordinate);
// Points to Lumora units, x x 4 / 3 truncated toward zero.
int32_t lMXCoord(int32_t x);
// A y in points (origin at the page bottom) to Lumora units from the page top,
// (pageHeight - y) x 4 / 3 truncated; 0 stays 0.
int32_t lMYCoord(int32_t y, int32_t pageHeight);

}  // namespace tessarel
