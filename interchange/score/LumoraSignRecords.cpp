/*
 * Writes one symbol record per call, pairing a fixed type code with the position given.
 * Coordinates pass through unchanged, so any conversion to Lumora units or snapping to the grid
 * has to happen before the call. Nothing is remembered between calls, and records reach the writer
 * in the order the callers make them.
 */
#include "interchange/score/LumoraSignRecords.h"

#include "interchange/LumoraRecordWriter.h"

namespace tessarel {

void writeLMAccent(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraAccentType, x, y});
}

void writeLMHatAccentAbove(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    // The side is part of the type code and is not worked out from y, so the caller must choose
    // between this function and the one for below.
    out.writeSymbol({lumoraHatAccentAboveType, x, y});
}

void writeLMHatAccentBelow(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraHatAccentBelowType, x, y});
}

void writeLMTenuto(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraTenutoType, x, y});
}

void writeLMDotTenuto(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    // This type and the one in writeLMTenutoDot are separate codes, so the two calls are not
    // interchangeable.
    out.writeSymbol({lumoraDotTenutoType, x, y});
}

void writeLMTenutoDot(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraTenutoDotType, x, y});
}

void writeLMHarmonic(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraHarmonicType, x, y});
}

void writeLMSigna(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraSignaType, x, y});
}

void writeLMRepeat(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraRepeatType, x, y});
}

void writeLMComma(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraCommaType, x, y});
}

void writeLMPedOff(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraPedOffType, x, y});
}

void writeLMCoda(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraCodaType, x, y});
}

void writeLMDownBow(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraDownBowType, x, y});
}

void writeLMFermataAbove(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    // As with the hat accents, above and below are different symbols, and the caller picks the
    // side.
    out.writeSymbol({lumoraFermataAboveType, x, y});
}

void writeLMFermataBelow(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraFermataBelowType, x, y});
}

void writeLMMordent(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraMordentType, x, y});
}

void writeLMPedal(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraPedalType, x, y});
}

void writeLMUpBow(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraUpBowType, x, y});
}

void writeLMTurn(LumoraRecordWriter& out, int32_t x, int32_t y)
{
    out.writeSymbol({lumoraTurnType, x, y});
}

void writeLMDots(LumoraRecordWriter& out, int32_t x, int32_t y, int32_t count)
{
    // The only symbol here that passes a fourth value, the number of dots. The other calls leave
    // that field to the record's default.
    out.writeSymbol({lumoraDotsType, x, y, count});
}

}  // namespace tessarel
