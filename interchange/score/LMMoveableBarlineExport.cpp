// The Lumora records of a free-standing barline.
#include "model/signs/LMMoveableBarline.h"

#include "interchange/LumoraRecordWriter.h"

namespace tessarel {

// Only x goes through lMGrid; the two ends of the line keep their plain converted y. A routine
// code outside the switch writes no record.
void LMMoveableBarline::writeLMImage(LumoraRecordWriter& out) const
{
    // Multiple lines stand this many units apart.
    constexpr int32_t step = 3;
    const int32_t x = lMGrid(out.xCoord(static_cast<int32_t>(x1())));
    const int32_t ya = out.yCoord(static_cast<int32_t>(y1()));
    const int32_t yb = out.yCoord(static_cast<int32_t>(y2()));
    switch (routineCode()) {
    case singleCode: writeLMBarline(out, x, ya, yb); break;
    // Equal x at both ends keeps this line record vertical.
    case dottedCode: writeLMLine(out, x, ya, x, yb, 0); break;
    case finalCode: writeLMDBarline(out, x, ya, yb); break;
    case thinDoubleCode:
        writeLMBarline(out, x, ya, yb);
        writeLMBarline(out, x + step, ya, yb);
        break;
    case repeatStartCode: writeLMRepeatStart(out, x, ya, yb); break;
    case repeatEndCode: writeLMRepeatEnd(out, x, ya, yb); break;
    case thinTripleCode:
        // With a step of 3 the lines stand at x, x + 3 and x + 6, so x is the leftmost line, not
        // the middle one.
        for (int32_t line = 0; line < 3; ++line) {
            writeLMBarline(out, x + line * step, ya, yb);
        }
        break;
    default: break;
    }
}

}  // namespace tessarel
