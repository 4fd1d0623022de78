// The Lumora record of a free-standing tuplet.
#include "interchange/LumoraRecordWriter.h"
#include "model/lines/LMMoveableTuplet.h"

namespace tessarel {

void LMMoveableTuplet::writeLMImage(LumoraRecordWriter& out) const
{
    const auto word = [](int32_t value) { return static_cast<int32_t>(static_cast<int16_t>(value)); };
    out.writeBracket({direction() == 1, word(out.xCoord(static_cast<int32_t>(x1()))),
        word(out.yCoord(static_cast<int32_t>(y1()))), word(out.xCoord(static_cast<int32_t>(x2()))),
        word(out.yCoord(static_cast<int32_t>(y2()))), tupletValue()});
}

}  // namespace tessarel
