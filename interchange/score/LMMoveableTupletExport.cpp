// The Lumora record of a free-standing tuplet.
#include "interchange/LumoraRecordWriter.h"
#include "interchange/score/LumoraGraphicRecords.h"
#include "model/lines/LMMoveableTuplet.h"

namespace tessarel {

void LMMoveableTuplet::writeLMImage(LumoraRecordWriter& out) const
{
    const auto word = [](int32_t value) { return static_cast<int32_t>(static_cast<int16_t>(value)); };
    const int32_t xa = word(out.xCoord(static_cast<int32_t>(x1())));
    const int32_t ya = word(out.yCoord(static_cast<int32_t>(y1())));
    const int32_t xb = word(out.xCoord(static_cast<int32_t>(x2())));
    const int32_t yb = word(out.yCoord(static_cast<int32_t>(y2())));
    // Any direction but 1 is drawn below, and written so.
    if (direction() == 1)
        writeLMBracketAbove(out, xa, ya, xb, yb, tupletValue());
    else
        writeLMBracketBelow(out, xa, ya, xb, yb, tupletValue());
}

}  // namespace tessarel
