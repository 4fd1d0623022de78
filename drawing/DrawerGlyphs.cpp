// Glyph tables, their loading by font and the symbol codes.
#include "drawing/Drawer.h"

#include <algorithm>
#include <cstdio>

#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "drawing/glyphtables/FixedGlyphTables.h"
#include "drawing/glyphtables/NamedGlyphTables.h"

namespace tessarel {

// The run belongs to the table of the font loaded last, so the same code can give other glyphs
// after newLoadFontGlyphs.
const GlyphRun& Drawer::glyphFromCode(int code) const
{
    return m_glyphs.run(glyphFieldForSymbolCode(code));
}

// Offsets are in 24ths of the size: placeMusicCharAt turns 6 at size 12 into 3 points. Glyphs
// beyond the table are not moved.
float Drawer::masterXOffset(GlyphNumber glyph) const
{
    return glyph < kOffsetTableSize ? m_masterXOffset[glyph] : 0.0F;
}

float Drawer::masterYOffset(GlyphNumber glyph) const
{
    return glyph < kOffsetTableSize ? m_masterYOffset[glyph] : 0.0F;
}

// The six combined accent and tenuto fields are emptied last, so that nothing the two tables put
// there remains.
void Drawer::initGlyphs()
{
    storeRuns(veyrandGlyphRuns());
    storeRuns(kestrinGlyphRuns());
    for (GlyphField field : { GlyphField::CGAccentDot, GlyphField::CGDotAccent, GlyphField::CGAccentTen,
             GlyphField::CGTenAccent, GlyphField::CGTenutoDot, GlyphField::CGDotTenuto })
        m_glyphs.run(field) = {};
}

void Drawer::clearOffsetArrays()
{
    m_masterXOffset.fill(0.0F);
    m_masterYOffset.fill(0.0F);
}

// Offsets belong to one font's glyph numbers, so they are cleared before anything else. An index
// that is no music font therefore loses the offsets but keeps the glyphs loaded before.
void Drawer::newLoadFontGlyphs(int index)
{
    clearOffsetArrays();
    if (!isMusicFontIndex(index))
        return;
    if (index == MusicFontIndex::Veyrand) {
        loadVeyrandGlyphs();
        return;
    }
    if (index == MusicFontIndex::Veyrand6) {
        loadOldVeyrandGlyphs();
        return;
    }
    // Each index that gets this far needs a load name, because the result is dereferenced at once.
    const std::shared_ptr<const FontFace> face = m_fonts.face(*musicFontLoadName(index));
    if (face)
        loadGlyphsByName(index, *face);
    else
        loadFixedGlyphs(index);
}

void Drawer::loadVeyrandGlyphs()
{
    storeRuns(veyrandGlyphRuns());
}

void Drawer::loadOldVeyrandGlyphs()
{
    storeRuns(veyrand6GlyphRuns());
}

void Drawer::loadFixedGlyphs(int index)
{
    storeRuns(vendorFixedGlyphRuns(index));
}

void Drawer::loadGlyphsByName(int index, const FontFace& face)
{
    // Text digits go in first, so an entry of the named table for the same field is stored after
    // them.
    if (textDigitSourceFor(index))
        loadTextNumbers(index);
    const std::vector<GlyphOffset>& offsets = glyphOffsetsFor(index);
    const std::optional<GlyphNumber> tenutoDotFallback = tessarel::tenutoDotFallback(index);
    for (const NamedGlyph& entry : namedGlyphsFor(index)) {
        // An entry without a name carries its glyph number itself; the others are looked up in the
        // face, where 0 means not found.
        GlyphNumber glyph = entry.name.empty() ? entry.number : face.glyphForName(entry.name);
        if (glyph == 0 && entry.field == GlyphField::CGTenutoDot && tenutoDotFallback)
            glyph = *tenutoDotFallback;
        storeGlyph(m_glyphs, entry.field, entry.slot, glyph);
        const auto offset = std::find_if(offsets.begin(), offsets.end(), [&entry](const GlyphOffset& candidate) {
            return candidate.field == entry.field && candidate.slot == entry.slot;
        });
        if (offset == offsets.end())
            continue;
        // The glyph stays stored in its field; only its correction is left out, as the offset
        // arrays have no place for it.
        if (glyph >= kOffsetTableSize) {
            if (index == MusicFontIndex::Bravura && entry.field == GlyphField::CGPed)
                std::fputs("ERROR\n", stderr);
            continue;
        }
        // Offsets are kept by glyph number, not by field, so two fields that share a glyph also
        // share its correction, and the later entry wins.
        writeOffset(glyph, offset->x, offset->y);
    }
    // EngraverFontSet draws its tuplet numbers in Veyrand.
    if (index == MusicFontIndex::EngraverFontSet)
        loadVeyrandNumbers();
}

void Drawer::loadVeyrandNumbers()
{
    std::ranges::copy(veyrandTupletDigits(), m_glyphs.tupletArray.begin());
}

// Digits come by name from the text font's face when it is installed, and otherwise from the fixed
// numbers listed for it. Each digit fills slot 0 of its own tuplet field.
void Drawer::loadTextNumbers(int index)
{
    const std::optional<TextDigitSource> source = textDigitSourceFor(index);
    if (!source)
        return;
    const std::shared_ptr<const FontFace> face = m_fonts.face(source->family);
    for (int digit = 0; digit < 10; ++digit) {
        const auto slot = static_cast<std::size_t>(digit);
        const GlyphNumber glyph = face ? face->glyphForName(textDigitNames()[slot]) : source->fixedDigits[slot];
        storeGlyph(m_glyphs, tupletDigitField(digit), 0, glyph);
    }
}

// Fields that no run names are not touched and keep what an earlier load put there.
void Drawer::storeRuns(std::span<const FixedGlyphRun> runs)
{
    for (const FixedGlyphRun& run : runs) {
        for (std::size_t slot = 0; slot < run.glyphs.size(); ++slot)
            storeGlyph(m_glyphs, run.field, slot, run.glyphs[slot]);
    }
}

void Drawer::writeOffset(GlyphNumber glyph, std::optional<float> x, std::optional<float> y)
{
    // The empty glyph draws nothing, so a correction for it would only move other
    // missing symbols.
    if (glyph == 0 || glyph >= kOffsetTableSize)
        return;
    // An axis without a value keeps what the arrays already hold, so x and y can be corrected
    // separately.
    if (x)
        m_masterXOffset[glyph] = *x;
    if (y)
        m_masterYOffset[glyph] = *y;
}

} // namespace tessarel
