// A Lumora graphic writes back the record type it was read from, with its
// style word, number or count, so that a file read and written again keeps
// dashed, filled and glissando lines, erasers and tuplet brackets.
#include <cmath>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraRecordWriters.h"
#include "interchange/score/LumoraGraphicRecords.h"
#include "model/lumora/LMLumoraGraphics.h"

namespace tessarel {

namespace {

constexpr int32_t lumoraGraphicsTypeOffset = 500;

int32_t lumoraWholeWidth(float width)
{
    return std::isfinite(width) ? static_cast<int32_t>(std::fmax(std::fmin(width, 32767.0f), -32768.0f)) : 0;
}

}  // namespace

void LMLumoraGraphics::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t ax = lumoraX(out, x1());
    const int32_t bx = lumoraX(out, x2());
    const int32_t ay = lumoraY(out, y1());
    const int32_t by = lumoraY(out, y2());
    const auto type = static_cast<int16_t>(routineCode() - lumoraGraphicsTypeOffset);
    switch (routineCode()) {
    case straightBraceCode: writeLMStraightBrace(out, ax, ay, by); return;
    case curlyBraceCode: writeLMCurlyBrace(out, ax, ay, by); return;
    case curlyBraceCode2:
    case curlyBraceCode3: out.writeVertical({type, ax, ay, by}); return;
    case arpeggioCode: writeLMArpeggio(out, ax, ay, by); return;
    case slashCode: LMSlash(out, ax, ay, bx, by); return;
    case styledLineCode: writeLMLine(out, ax, ay, bx, by, lumoraStyleWord()); return;
    case boxCode: writeLMRect(out, ax, ay, bx, by, lumoraStyleWord()); return;
    case ovalCode: writeLMOval(out, ax, ay, bx, by, lumoraStyleWord()); return;
    case hairpinCode: writeLMCrescendo(out, ax, ay, bx, by); return;
    case trillCode: writeLMTrill(out, ax, ay, bx); return;
    case octavaAboveCode: writeLMOctaveAbove(out, ax, ay, bx); return;
    case octavaBelowCode: writeLMOctaveBelow(out, ax, ay, bx); return;
    case measureRestCode: writeLMMeasuresRest(out, ax, ay, bx, m_drawNumber); return;
    case tupletAboveCode: writeLMBracketAbove(out, ax, ay, bx, by, m_tupletValue); return;
    case tupletBelowCode: writeLMBracketBelow(out, ax, ay, bx, by, m_tupletValue); return;
    case eraserHorizontalCode:
    case eraserFreeCode:
    case eraserVerticalCode: out.writeLine({type, ax, ay, bx, by, 0}); return;
    // These lines carry their width in points in the special word.
    case lineCode1:
    case dashedLineCode1:
    case lineCode2:
    case lineCode3:
    case dashedLineCode2: out.writeLine({type, ax, ay, bx, by, lumoraWholeWidth(m_lineWidth)}); return;
    default: return;
    }
}

}  // namespace tessarel
