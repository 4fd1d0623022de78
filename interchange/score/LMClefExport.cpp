// The clef's GMN tag and Lumora record.
#include "model/signs/LMClef.h"

#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "model/core/Utilities.h"

namespace tessarel {

void LMClef::buildGuido(std::string& text) const
{
    const int32_t code = isAMoveableClef(routineCode()) ? routineCode() - RoutineCode::MoveableClefOffset : routineCode();
    text += "\\clef<\"";
    text += guidoName(code);
    text += "\">\n";
}

namespace {

// The record stands for the clef's glyph, whose origin is two staff spaces
// above the bottom line the clef is placed from.
constexpr float lumoraClefRise = 24.0f;

}  // namespace

void LMClef::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t x = lumoraGridX(out, x1());
    const int32_t y = lMGrid(lumoraY(out, y1() + lumoraClefRise));
    switch (routineCode()) {
    case RoutineCode::BassClef: writeLMBClef(out, x, y); break;
    case RoutineCode::AltoClef: writeLMAClef(out, x, y); break;
    case RoutineCode::TenorClef: writeLMTNClef(out, x, y); break;
    case RoutineCode::TrebleClef:
    case RoutineCode::TrebleOttavaAltaClef:
    case RoutineCode::TrebleOttavaBassaClef: writeLMTClef(out, x, y); break;
    default: break;
    }
}

}  // namespace tessarel
