#pragma once

#include <span>

#include "drawing/GlyphTable.h"

namespace tessarel {

// One run of a fixed-number table: the whole run is stored (padded with 0).
struct FixedGlyphRun {
    GlyphField field;
    GlyphRun glyphs;
};

// The fixed glyph numbers of the program's own fonts (no lookups, no corrections).
std::span<const FixedGlyphRun> veyrandGlyphRuns();
std::span<const FixedGlyphRun> veyrand6GlyphRuns();

// Veyrand's own run of a field (all 0 when Veyrand has none), for symbols that are
// always drawn in Veyrand whatever the music font.
GlyphRun veyrandGlyphRun(GlyphField field);

// The six quarter-tone arrow accidentals that only the initial table holds.
std::span<const FixedGlyphRun> kestrinGlyphRuns();

// The Veyrand tuplet digits 0-9 (EngraverFontSet draws its tuplet numbers in Veyrand).
std::span<const GlyphNumber, 10> veyrandTupletDigits();

// The fixed numbers loaded when an installed vendor font is missing, by music-font
// index (0, 2-10); indexes 12-14 use Petrucci's. Empty for any other index.
std::span<const FixedGlyphRun> vendorFixedGlyphRuns(int musicFontIndex);

} // namespace tessarel
