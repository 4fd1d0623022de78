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
    record.x = lMGrid(out.xCoord(static_cast<int32_t>(x1())));
    record.top = lMGrid(out.yCoord(static_cast<int32_t>(y1())));
    record.bottom = lMGrid(out.yCoord(static_cast<int32_t>(y2())));
    out.writeVertical(record);
}

}  // namespace tessarel
