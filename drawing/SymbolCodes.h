#pragma once

#include "drawing/GlyphTable.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

// Symbol codes name the music-font symbols that score objects ask for (0-93).
inline constexpr int kSymbolCodeCount = SymbolCode::Count;

// The glyph field a symbol code selects; codes outside 0-93 select the accent.
GlyphField glyphFieldForSymbolCode(int code);

// How many glyphs a symbol code is drawn with: the double whole rest and the
// quarter note as head and stem draw both glyphs of their runs, others one.
int glyphCountForSymbolCode(int code);

} // namespace tessarel
