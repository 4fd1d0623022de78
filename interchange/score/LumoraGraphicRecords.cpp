/*
 * Turns each two- or three-point graphic into one record handed to the LumoraRecordWriter. The
 * functions keep no state and neither convert nor check coordinates, so callers must pass values
 * already in Lumora units. Several graphics share a record shape and differ only in the type code
 * put first.
 */
#include "interchange/score/LumoraGraphicRecords.h"

namespace tessarel {

void writeLMOval(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width)
{
    out.writeLine({lumoraOvalType, x1, y1, x2, y2, width});
}

void writeLMRect(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width)
{
    out.writeLine({lumoraRectType, x1, y1, x2, y2, width});
}

void writeLMArpeggio(LumoraRecordWriter& out, int32_t x, int32_t top, int32_t bottom)
{
    out.writeVertical({lumoraArpeggioType, x, top, bottom});
}

void writeLMCrescendo(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // A crescendo takes no width from its caller, so the width field is 0.
    out.writeLine({lumoraCrescendoType, x1, y1, x2, y2, 0});
}

void writeLMSlur(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    // Same record shape as writeLMCurve, but with the slur type and a fixed width of 0.
    out.writeCurve({lumoraSlurType, x1, y1, x2, y2, x3, y3, 0});
}

void writeLMCurve(
    LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t width)
{
    out.writeCurve({lumoraCurveType, x1, y1, x2, y2, x3, y3, width});
}

void writeLMTrill(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2)
{
    // The single y fills both ends, which keeps the line level.
    out.writeLine({lumoraTrillType, x1, y, x2, y, 0});
}

void writeLMOctaveAbove(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2)
{
    out.writeLine({lumoraOctaveAboveType, x1, y, x2, y, 0});
}

void writeLMOctaveBelow(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2)
{
    out.writeLine({lumoraOctaveBelowType, x1, y, x2, y, 0});
}

void writeLMMeasuresRest(LumoraRecordWriter& out, int32_t x1, int32_t y, int32_t x2, int32_t count)
{
    out.writeMeasuresRest({x1, y, x2, count});
}

void writeLMBracketAbove(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t number)
{
    // The leading true marks the bracket as above, the same flag LMTuplet::writeLMImage sets when
    // its direction() is 1.
    out.writeBracket({true, x1, y1, x2, y2, number});
}

void writeLMBracketBelow(LumoraRecordWriter& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t number)
{
    out.writeBracket({false, x1, y1, x2, y2, number});
}

}  // namespace tessarel
