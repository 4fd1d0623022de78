#pragma once

#include <cstdint>

#include "interchange/LumoraRecordWriter.h"

namespace tessarel {

// The Lumora records of the two-point graphics, every value in Lumora units.
inline constexpr int16_t lumoraArpeggioType = 88;
inline constexpr int16_t lumoraTrillType = 110;
inline constexpr int16_t lumoraOctaveAboveType = 116;
inline constexpr int16_t lumoraOctaveBelowType = 117;
inline constexpr int16_t lumoraCrescendoType = 118;
inline constexpr int16_t lumoraRectType = 125;
inline constexpr int16_t lumoraOvalType = 126;

// Boxes from corner to corner with the line width.
void writeLMOval(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);
void writeLMRect(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width);
// A vertical wavy line at x from a top to a bottom y.
void writeLMArpeggio(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom);
void writeLMCrescendo(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Bows through three points; a curve keeps its line width.
void writeLMSlur(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
void writeLMCurve(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t width);
// Lines kept at one height.
void writeLMTrill(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2);
void writeLMOctaveAbove(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2);
void writeLMOctaveBelow(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2);
void writeLMMeasuresRest(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2, int32_t count);
// Tuplet brackets with their number.
void writeLMBracketAbove(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t number);
void writeLMBracketBelow(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t number);

}  // namespace tessarel
