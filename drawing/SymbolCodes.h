#pragma once

#include "drawing/GlyphTable.h"

namespace tessarel {

// Symbol codes name the music-font symbols that score objects ask for (0-93).
inline constexpr int kSymbolCodeCount = 94;

// The glyph field a symbol code selects; codes outside 0-93 select the accent.
GlyphField glyphFieldForSymbolCode(int code);

// How many glyphs a symbol code is drawn with: the double whole rest (51) and the
// quarter note as head and stem (89) draw both glyphs of their runs, others one.
int glyphCountForSymbolCode(int code);

} // namespace tessarel
