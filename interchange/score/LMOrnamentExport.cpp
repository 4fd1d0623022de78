// A free-placed ornament's Lumora record.
#include "model/signs/LMOrnament.h"

#include "interchange/LumoraRecordWriter.h"
#include "interchange/score/LumoraSignRecords.h"

namespace tessarel {

// Converts the ornament's point once, then lets the routine code pick the helper that writes the
// record.
void LMOrnament::writeLMImage(LumoraRecordWriter& out) const
{
    // The casts drop fractions toward zero before the writer converts, so 10.9 goes in as 10.
    const int32_t x = out.xCoord(static_cast<int32_t>(x1()));
    const int32_t y = out.yCoord(static_cast<int32_t>(y1()));
    switch (routineCode()) {
    case 200: writeLMSigna(out, x, y); break;
    case 201: writeLMCoda(out, x, y); break;
    case 202: writeLMComma(out, x, y); break;
    case 203: writeLMDots(out, x, y, 1); break;
    case 204: writeLMFermataAbove(out, x, y); break;
    case 205: writeLMFermataBelow(out, x, y); break;
    case 206: writeLMRepeat(out, x, y); break;
    case 210: writeLMTurn(out, x, y); break;
    // Lumora has no inverted mordent.
    case 211:
    // 211 shares this call, so the record doesn't tell the two codes apart.
    case 212: writeLMMordent(out, x, y); break;
    case 220: writeLMUpBow(out, x, y); break;
    case 221: writeLMDownBow(out, x, y); break;
    case 230: writeLMPedal(out, x, y); break;
    case 231: writeLMPedOff(out, x, y); break;
    // Other codes, such as 207, write nothing.
    default: break;
    }
}

}  // namespace tessarel
