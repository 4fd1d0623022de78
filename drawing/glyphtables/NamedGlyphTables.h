#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "drawing/GlyphTable.h"

namespace tessarel {

// One entry of a by-name table: the glyph named `name` goes into slot `slot` of the
// field's run; an entry without a name stores `number` as it stands (the Veyrand
// numbers of the symbols some fonts draw in Veyrand, or an empty slot).
struct NamedGlyph {
    GlyphField field;
    std::uint8_t slot = 0;
    std::string_view name;
    GlyphNumber number = 0;
};

// A position correction of a glyph, in points at size 24, written for the glyph
// stored at (field, slot); an axis without a value writes nothing.
struct GlyphOffset {
    GlyphField field;
    std::uint8_t slot = 0;
    std::optional<float> x;
    std::optional<float> y;
};

// The names a by-name loader looks up for a music font (0, 2-10, 12-14), in the order
// they are stored; empty for Veyrand, Veyrand6 and indexes outside 0-14.
const std::vector<NamedGlyph>& namedGlyphsFor(int musicFontIndex);

// The corrections the by-name loader of that music font writes.
const std::vector<GlyphOffset>& glyphOffsetsFor(int musicFontIndex);

// The number the tenuto-with-dot glyph falls back to when its name is missing.
std::optional<GlyphNumber> tenutoDotFallback(int musicFontIndex);

// The text font that supplies the tuplet digits of Opus and Inkpen2, and the numbers
// used when it is missing.
struct TextDigitSource {
    std::string_view family;
    std::array<GlyphNumber, 10> fixedDigits;
};
std::optional<TextDigitSource> textDigitSourceFor(int musicFontIndex);

// The glyph names of the digits 0-9 in a text font.
std::span<const std::string_view, 10> textDigitNames();

} // namespace tessarel
