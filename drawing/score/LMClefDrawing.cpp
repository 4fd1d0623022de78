// A clef draws as one music-font symbol placed from a line of its staff.
#include "model/signs/LMClef.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/staves/LMStaff.h"
#include "platform/RoutineCodes.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

void LMClef::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    const float size = pointSize();
    const float bottom = staffAssoc() != nullptr ? staffAssoc()->bottomLine() : y1();
    // Symbols 0 treble, 2 bass and 1 the C clef; the drawing service's glyph
    // offsets place the treble and C clefs from the second line and the bass clef
    // from the bottom line; the tenor clef stands one line higher than the alto.
    int symbol = -1;
    float line = 0.0f;
    switch (routineCode()) {
    case RoutineCode::TrebleClef: symbol = SymbolCode::TrebleClef; line = 1.0f; break;
    case RoutineCode::BassClef: symbol = SymbolCode::BassClef; line = 0.0f; break;
    case RoutineCode::AltoClef: symbol = SymbolCode::AltoClef; line = 1.0f; break;
    case RoutineCode::TenorClef: symbol = SymbolCode::AltoClef; line = 2.0f; break;
    default: return;
    }
    setColor(context.canvas);
    context.drawer.setMusicFont(size);
    context.drawer.placeMusicCharCodeAt(context.canvas, symbol, 1, x1(), bottom + line * size / 4.0f, size);
}

}  // namespace tessarel
