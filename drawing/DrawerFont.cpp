/*
 * Answers glyph and advance questions in the numbers of the drawing face, going through the
 * translation when one is set.
 */
#include "drawing/DrawerFont.h"

namespace tessarel {

GlyphId DrawerFont::faceGlyph(GlyphNumber glyph) const
{
    if (!m_translation)
        return glyph;
    return glyph < m_translation->size() ? (*m_translation)[glyph] : GlyphId { 0 };
}

double DrawerFont::advance(GlyphNumber glyph) const
{
    return m_glyphFont ? m_glyphFont->advance(faceGlyph(glyph)) : 0.0;
}

void DrawerFont::setGlyphFont(std::optional<Font> font, std::shared_ptr<const GlyphTranslation> translation)
{
    m_glyphFont = std::move(font);
    // Without a font the translation is dropped, so glyphsStandIn() cannot be true for a missing
    // family.
    m_translation = m_glyphFont ? std::move(translation) : nullptr;
}

} // namespace tessarel
