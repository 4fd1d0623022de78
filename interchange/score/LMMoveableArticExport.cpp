// A free-standing articulation's Lumora records.
#include "model/signs/LMMoveableArtic.h"

#include "interchange/LumoraRecordWriter.h"
#include "interchange/score/LumoraSignRecords.h"

namespace tessarel {

void LMMoveableArtic::writeLMImage(LumoraRecordWriter& out) const
{
    // y1 already holds the remainder beyond the staff step.
    const int32_t x = out.xCoord(static_cast<int32_t>(x1()));
    const int32_t y = out.yCoord(static_cast<int32_t>(y1()));
    switch (routineCode()) {
    case 240:
    case 245:
    case 246: writeLMAccent(out, x, y); break;
    case 241: writeLMDots(out, x, y, 1); break;
    case 242: writeLMTenuto(out, x, y); break;
    case 243: writeLMHatAccentAbove(out, x, y); break;
    case 244: writeLMHatAccentBelow(out, x, y); break;
    case 247: writeLMTenutoDot(out, x, y); break;
    case 248: writeLMDotTenuto(out, x, y); break;
    // The pairs without a record of their own: the upper sign two units above,
    // the lower two below (Lumora y grows downward).
    case 249:
        writeLMAccent(out, x, y + 2);
        writeLMDots(out, x, y - 2, 1);
        break;
    case 250:
        writeLMDots(out, x, y + 2, 1);
        writeLMAccent(out, x, y - 2);
        break;
    case 251:
        writeLMAccent(out, x, y + 2);
        writeLMTenuto(out, x, y - 2);
        break;
    case 252:
        writeLMTenuto(out, x, y + 2);
        writeLMAccent(out, x, y - 2);
        break;
    case 254: writeLMHarmonic(out, x, y); break;
    default: break;
    }
}

}  // namespace tessarel
