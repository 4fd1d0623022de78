// Music fonts and the switches to the tuplet, dynamics and Veyrand fonts.
#include "drawing/Drawer.h"

#include <algorithm>

#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "drawing/glyphtables/VeyrandSmufl.h"

namespace tessarel {

namespace {

constexpr float kSmallestMusicFontSize = 4.0F;

bool isProgramSymbolFont(std::string_view family)
{
    return family == kVeyrandFamily || family == kVeyrand6Family;
}

} // namespace

void Drawer::setMusicFont(float size)
{
    const float fontSize = std::max(kSmallestMusicFontSize, size);
    const std::string_view family = musicFontFamilyName(musicFont());
    // The family is compared too: after the music font changes, an object of the old
    // family at the same size would draw the new font's glyph numbers in the old face.
    // A family that was not installed is asked for again.
    if (m_mFont && !m_mFont->isMissing() && fontSize == m_prevSize && m_mFont->familyName() == family) {
        m_prevSize = fontSize;
        return;
    }
    makeMFont(family, fontSize);
    m_prevSize = fontSize;
}

void Drawer::setDynamicFont(float size)
{
    switchFontOrMusicFont(dynamicFontFor(musicFont(), size), size);
}

void Drawer::setTupletFont(float size)
{
    switchFontOrMusicFont(tupletFontFor(musicFont(), size), size);
}

void Drawer::switchFontOrMusicFont(const std::optional<FontChoice>& choice, float size)
{
    if (!choice) {
        setMusicFont(size);
        return;
    }
    makeMFont(choice->family, choice->pointSize);
    m_prevSize = 0.0F;
}

void Drawer::setVeyrand(float size)
{
    if (!m_mFont || m_mFont->isMissing())
        return;
    makeMFont(kVeyrandFamily, size);
    m_prevSize = 0.0F;
}

void Drawer::makeMFont(std::string_view family, float size)
{
    m_mFont = makeFont(family, size);
}

DrawerFont Drawer::makeFont(std::string_view family, float size) const
{
    DrawerFont font(family, size);
    if (auto own = m_fonts.face(family); own && size > 0) {
        Font drawn(std::move(own), size);
        font.setGlyphFont(drawn);
        font.setTextFont(drawn);
        return font;
    }
    if (isProgramSymbolFont(family) && size > 0) {
        if (auto translation = translationFor(family))
            font.setGlyphFont(Font(m_smuflFace, size), std::move(translation));
    }
    // A text font named as documents name them ("Helvetica-Bold", "Times") is set in
    // that face or its closest installed stand-in.
    font.setTextFont(m_fonts.textFont(family, size));
    return font;
}

std::shared_ptr<const GlyphTranslation> Drawer::translationFor(std::string_view family) const
{
    auto face = m_fonts.face(kSmuflFamily);
    if (!face)
        return nullptr;
    if (face != m_smuflFace) {
        m_smuflFace = face;
        auto veyrand = std::make_shared<GlyphTranslation>();
        auto veyrand6 = std::make_shared<GlyphTranslation>();
        for (const SmuflSymbol& symbol : veyrandSmuflSymbols()) {
            const GlyphId glyph = face->glyphForName(glyphNameForCodePoint(symbol.codePoint));
            if (symbol.veyrand != 0 && symbol.veyrand < veyrand->size())
                (*veyrand)[symbol.veyrand] = glyph;
            if (symbol.veyrand6 != 0 && symbol.veyrand6 < veyrand6->size())
                (*veyrand6)[symbol.veyrand6] = glyph;
        }
        m_veyrandTranslation = std::move(veyrand);
        m_veyrand6Translation = std::move(veyrand6);
    }
    return family == kVeyrand6Family ? m_veyrand6Translation : m_veyrandTranslation;
}

} // namespace tessarel
