// Lumora slurs and curves write their three points as read; a tie keeps its
// own record type, and a curve its style word.
#include "interchange/LumoraRecordWriter.h"
#include "interchange/score/LumoraGraphicRecords.h"
#include "model/lumora/LMLumoraCurve.h"
#include "model/lumora/LMLumoraSlur.h"

namespace tessarel {

void LMLumoraSlur::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t ax = lumoraX(out, x1());
    const int32_t ay = lumoraY(out, y1());
    const int32_t bx = lumoraX(out, x2());
    const int32_t by = lumoraY(out, y2());
    const int32_t cx = lumoraX(out, x3());
    const int32_t cy = lumoraY(out, y3());
    if (isTie())
        out.writeCurve({lumoraTieType, ax, ay, bx, by, cx, cy, 0});
    else
        writeLMSlur(out, ax, ay, bx, by, cx, cy);
}

void LMLumoraCurve::writeLMImage(LumoraRecordWriter& out) const
{
    writeLMCurve(out, lumoraX(out, x1()), lumoraY(out, y1()), lumoraX(out, x2()), lumoraY(out, y2()),
        lumoraX(out, x3()), lumoraY(out, y3()), lumoraStyleWord());
}

}  // namespace tessarel
