#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "drawing/GlyphTable.h"
#include "platform/graphics/Font.h"

namespace tessarel {

// Face glyphs standing for the glyph numbers of one of the program's own symbol
// fonts (index = that font's glyph number, 0 where it has none).
using GlyphTranslation = std::array<GlyphId, 256>;

// A font object of the drawing service: the family and point size asked for, and what
// draws them. Glyph runs are drawn with the family itself or, for the program's own
// symbol fonts, with a SMuFL face through a translation of their glyph numbers; text
// is drawn with the family or, when it is not installed, with a stand-in text font.
// A cheap value (copying shares the faces).
class DrawerFont {
public:
    DrawerFont(std::string_view family, float pointSize)
        : m_familyName(family)
        , m_pointSize(pointSize)
    {
    }

    const std::string& familyName() const { return m_familyName; }
    // Single precision, as the drawing code compares sizes with earlier ones.
    float pointSize() const { return m_pointSize; }

    // The font that draws glyph runs, none when the family is not installed.
    const std::optional<Font>& glyphFont() const { return m_glyphFont; }
    // The font that draws text: the family, or a stand-in when it is not installed.
    const std::optional<Font>& textFont() const { return m_textFont; }
    // True when glyph runs draw with a face of another family.
    bool glyphsStandIn() const { return m_translation != nullptr; }
    // True when the family is not installed (whatever stands in for its text).
    bool isMissing() const { return !m_glyphFont; }

    // The glyph of the drawing face for a glyph number of this font.
    GlyphId faceGlyph(GlyphNumber glyph) const;
    // The glyph of a PostScript glyph name in the face that draws glyph runs, 0 when
    // the family is not installed or has no such glyph.
    GlyphNumber glyphWithName(std::string_view name) const { return m_glyphFont ? m_glyphFont->glyphForName(name) : 0; }
    // The advance of a glyph number of this font in points, 0 when nothing draws it.
    double advance(GlyphNumber glyph) const;

    void setGlyphFont(std::optional<Font> font, std::shared_ptr<const GlyphTranslation> translation = nullptr);
    void setTextFont(std::optional<Font> font) { m_textFont = std::move(font); }

    // Same family and size asked for.
    friend bool operator==(const DrawerFont& a, const DrawerFont& b)
    {
        return a.m_familyName == b.m_familyName && a.m_pointSize == b.m_pointSize;
    }

private:
    std::string m_familyName;
    float m_pointSize;
    std::optional<Font> m_glyphFont;
    std::optional<Font> m_textFont;
    std::shared_ptr<const GlyphTranslation> m_translation;
};

} // namespace tessarel
