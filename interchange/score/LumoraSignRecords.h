/*
 * Pairs a numeric record type with a writing function for each articulation mark and ornament
 * sign. The caller chooses the kind by choosing the function, and passes a position that is
 * already converted to Lumora units. Hat accents and fermatas have separate types above and below
 * the staff, so the side is settled by the function called and not worked out from y.
 */
#pragma once

// The Lumora records of the articulation marks and the ornament-family signs: one
// symbol record of the kind's type at (x, y) in Lumora units.
#include <cstdint>

namespace tessarel {

// The writer is only passed by reference here, so its name is enough; code that calls its members
// must include the full header.
class LumoraRecordWriter;

// These numbers tell the kinds apart in the written records, so they must not be renumbered to
// close the gaps.
inline constexpr int16_t lumoraSignaType = 1;
inline constexpr int16_t lumoraRepeatType = 2;
inline constexpr int16_t lumoraCommaType = 4;
inline constexpr int16_t lumoraPedOffType = 5;
inline constexpr int16_t lumoraAccentType = 11;
inline constexpr int16_t lumoraHatAccentAboveType = 13;
inline constexpr int16_t lumoraHatAccentBelowType = 14;
inline constexpr int16_t lumoraTenutoType = 15;
// Types 16 and 17 differ in name only by word order; mixing them up still compiles.
inline constexpr int16_t lumoraDotTenutoType = 16;
inline constexpr int16_t lumoraTenutoDotType = 17;
inline constexpr int16_t lumoraCodaType = 24;
inline constexpr int16_t lumoraDownBowType = 26;
inline constexpr int16_t lumoraFermataAboveType = 35;
inline constexpr int16_t lumoraFermataBelowType = 36;
inline constexpr int16_t lumoraMordentType = 51;
inline constexpr int16_t lumoraHarmonicType = 53;
inline constexpr int16_t lumoraPedalType = 58;
inline constexpr int16_t lumoraUpBowType = 70;
inline constexpr int16_t lumoraTurnType = 79;
inline constexpr int16_t lumoraDotsType = 80;

// Both coordinates are int32_t, so the compiler does not catch x and y passed in the wrong order.
void writeLMAccent(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMHatAccentAbove(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMHatAccentBelow(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMTenuto(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMDotTenuto(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMTenutoDot(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMHarmonic(LumoraRecordWriter& out, int32_t x, int32_t y);
// An augmentation-dots record carrying its count in the special word.
void writeLMDots(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t count);
void writeLMSigna(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMRepeat(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMComma(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMPedOff(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMCoda(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMDownBow(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMFermataAbove(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMFermataBelow(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMMordent(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMPedal(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMUpBow(LumoraRecordWriter& out, int32_t x, int32_t y);
void writeLMTurn(LumoraRecordWriter& out, int32_t x, int32_t y);

}  // namespace tessarel
