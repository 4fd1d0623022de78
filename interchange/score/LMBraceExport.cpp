// The Lumora record of a brace.
#include "model/signs/LMBrace.h"

#include "interchange/LumoraRecordWriter.h"

namespace tessarel {

void LMBrace::writeLMImage(LumoraRecordWriter& out) const
{
    const Placement place = placement();
    // Each coordinate is cut to an integer, converted to Lumora units and only then put through
    // lMGrid, so the grid applies to Lumora units.
    const int32_t x = lMGrid(out.xCoord(static_cast<int32_t>(place.x)));
    const int32_t top = lMGrid(out.yCoord(static_cast<int32_t>(place.top)));
    const int32_t bottom = lMGrid(out.yCoord(static_cast<int32_t>(place.bottom)));
    switch (routineCode()) {
    case bracketCode:
    case thinBracketCode: writeLMStraightBrace(out, x, top, bottom); break;
    case pianoBraceCode: writeLMCurlyBrace(out, x, top, bottom); break;
    // Any code other than the two brackets and the piano brace writes no record.
    default: break;
    }
}

}  // namespace tessarel
