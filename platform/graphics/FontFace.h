#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Path.h"

namespace tessarel {

// A glyph number of a font; 0 is the font's empty (.notdef) glyph and the answer of a
// failed lookup.
using GlyphId = std::uint16_t;

// One face of an installed font file, made and cached by FontManager. All metrics and
// outlines are in font units with y up; Font scales them to a point size. Lookups fill
// per-glyph caches on first use, so a repeated lookup allocates nothing. Main thread only.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& familyName() const;
    const std::string& styleName() const;
    const std::string& postScriptName() const;
    const std::filesystem::path& filePath() const;
    int faceIndex() const;
    int unitsPerEm() const;
    int glyphCount() const;

    // Distance from the baseline to the top of the line (positive) and to its bottom
    // (negative), and the extra space between lines, in font units.
    double ascender() const;
    double descender() const;
    double lineGap() const;

    // The glyph of that PostScript glyph name ("uniE050", "ampersand"), 0 when the font
    // has no such name or no glyph names at all.
    GlyphId glyphForName(std::string_view name) const;
    // The glyph the font's character map gives the Unicode character, 0 when none.
    GlyphId glyphForCharacter(char32_t character) const;
    // Horizontal advance of a glyph, 0 for a glyph number outside the font.
    double advance(GlyphId glyph) const;
    // Kerning adjustment between two glyphs from the font's kern table, 0 when none.
    double kerning(GlyphId left, GlyphId right) const;
    // Outline of the glyph with its origin at (0, 0), empty for a glyph outside the
    // font or without contours (a space).
    const Path& outline(GlyphId glyph) const;

private:
    friend class FontManager;
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    // Null when the file is missing, unreadable or not a font.
    static std::shared_ptr<const FontFace> open(const std::filesystem::path& file, int faceIndex);

    std::unique_ptr<Impl> m_impl;
};

} // namespace tessarel
