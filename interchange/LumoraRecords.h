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

// Values outside the 16-bit range are clamped to it, so a far-off position
// cannot wrap round into a plausible one.
LumoraRecord encodeLumoraNote(const LumoraNoteRecord& record);
LumoraRecord encodeLumoraTie(const LumoraTieRecord& record);

// Record types of rests (whole, whole on a ledger dash, half, half on a dash,
// quarter to sixty-fourth), of tuplet brackets above and below, and of the
// old-style text a bracketless tuplet's number becomes.
inline constexpr int16_t lumoraWholeRestType = 59;
inline constexpr int16_t lumoraWholeDashRestType = 150;
inline constexpr int16_t lumoraHalfRestType = 60;
inline constexpr int16_t lumoraHalfDashRestType = 151;
inline constexpr int16_t lumoraQuarterRestType = 61;
inline constexpr int16_t lumoraEighthRestType = 62;
inline constexpr int16_t lumoraSixteenthRestType = 63;
inline constexpr int16_t lumoraThirtySecondRestType = 64;
inline constexpr int16_t lumoraSixtyFourthRestType = 140;
inline constexpr int16_t lumoraBracketAboveType = 114;
inline constexpr int16_t lumoraBracketBelowType = 115;
inline constexpr int16_t lumoraOldTextType = 131;

// One rest record. Layout: type; 10 when dotted, else 0; y; x; four zero words.
struct LumoraRestRecord {
    int16_t type = lumoraQuarterRestType;
    int32_t x = 0;
    int32_t y = 0;
    bool dotted = false;

    friend bool operator==(const LumoraRestRecord&, const LumoraRestRecord&) = default;
};

// One tuplet bracket record. Layout: type (above or below); 0; left y; left x;
// right y; right x; the number; 0.
struct LumoraBracketRecord {
    bool above = true;
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    int32_t number = 3;

    friend bool operator==(const LumoraBracketRecord&, const LumoraBracketRecord&) = default;
};

// One old-style text record showing a number. Layout: type 131; 0; y; x; size;
// the number; two zero words.
struct LumoraOldTextRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t size = 16;
    int32_t number = 3;

    friend bool operator==(const LumoraOldTextRecord&, const LumoraOldTextRecord&) = default;
};

LumoraRecord encodeLumoraRest(const LumoraRestRecord& record);
LumoraRecord encodeLumoraBracket(const LumoraBracketRecord& record);
LumoraRecord encodeLumoraOldText(const LumoraOldTextRecord& record);

// Truncates a Lumora coordinate to a multiple of 4 (toward zero).
int32_t lMGrid(int32_t coordinate);
// Points to Lumora units, x x 4 / 3 truncated toward zero.
int32_t lMXCoord(int32_t x);
// A y in points (origin at the page bottom) to Lumora units from the page top,
// (pageHeight - y) x 4 / 3 truncated; 0 stays 0.
int32_t lMYCoord(int32_t y, int32_t pageHeight);

}  // namespace tessarel
