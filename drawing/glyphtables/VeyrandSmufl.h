#pragma once

#include <span>
#include <string>
#include <string_view>

#include "drawing/GlyphTable.h"

namespace tessarel {

// The program's own symbol fonts are drawn from a SMuFL font: each glyph number they
// use stands for one SMuFL glyph, named as SMuFL names it, at its SMuFL code point.
// The drawing code places a Veyrand glyph from Veyrand's own origin (a clef from the
// staff's bottom line, a flag from a point below or above its stem's end), where
// SMuFL puts the origin on the clef's line and at the stem's end; the SMuFL glyph is
// drawn moved by `shift`, in staff heights (the font's point size), y upward.
struct SmuflShift {
    float x = 0.0F;
    float y = 0.0F;
};

struct SmuflSymbol {
    GlyphNumber veyrand; // glyph number in Veyrand, 0 when Veyrand has none
    GlyphNumber veyrand6; // glyph number in Veyrand6, 0 when Veyrand6 has none
    std::string_view smuflName;
    char32_t codePoint;
    SmuflShift shift {};
};

std::span<const SmuflSymbol> veyrandSmuflSymbols();

// The symbol a glyph number stands for in Veyrand (or Veyrand6), or null when the
// font has no glyph of that number.
const SmuflSymbol* smuflSymbolForVeyrand(GlyphNumber glyph);
const SmuflSymbol* smuflSymbolForVeyrand6(GlyphNumber glyph);

// Whether the Veyrand glyph stands centred on its origin where its SMuFL form
// starts there (the Tolvek heads, whose stems run through their centre).
bool centredOnOrigin(const SmuflSymbol& symbol);

// The glyph name a SMuFL font such as Bravura gives the code point ("uniE050"), or
// "space" for the word space.
std::string glyphNameForCodePoint(char32_t codePoint);

} // namespace tessarel
