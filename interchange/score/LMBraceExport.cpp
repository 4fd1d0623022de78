// The Lumora record of a brace.
#include "model/signs/LMBrace.h"

#include "interchange/LumoraRecordWriter.h"

namespace tessarel {

void LMBrace::writeLMImage(LumoraRecordWriter& out) const
{
    LumoraVerticalRecord record;
    switch (routineCode()) {
    case bracketCode:
    case thinBracketCode: record.type = lumoraStraightBraceType; break;
    case pianoBraceCode: record.type = lumoraCurlyBraceType; break;
    default: return;
    }
    const Placement place = placement();
    record.x = lMGrid(out.xCoord(static_cast<int32_t>(place.x)));
    record.top = lMGrid(out.yCoord(static_cast<int32_t>(place.top)));
    record.bottom = lMGrid(out.yCoord(static_cast<int32_t>(place.bottom)));
    out.writeVertical(record);
}

}  // namespace tessarel
