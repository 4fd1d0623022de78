/*
 * Turns a face's measurements in font units into points, and UTF-8 text into positioned glyphs.
 * The constructor fixes one scale that metrics, outlines and positions are multiplied by.
 * layoutText decodes through nextCharacter, and textWidth runs that same layout, so the two agree.
 */
#include "platform/graphics/Font.h"

#include <algorithm>

namespace tessarel {

namespace {

// Decodes one UTF-8 sequence at `index`, advancing it; malformed or overlong input
// gives U+FFFD and skips one byte so decoding always moves on.
char32_t nextCharacter(std::string_view text, std::size_t& index)
{
    constexpr char32_t replacement = 0xFFFD;
    const auto lead = static_cast<unsigned char>(text[index]);
    int length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        character = lead & 0x07;
    } else {
        ++index;
        return replacement;
    }
    if (index + static_cast<std::size_t>(length) > text.size()) {
        ++index;
        return replacement;
    }
    for (int offset = 1; offset < length; ++offset) {
        const auto next = static_cast<unsigned char>(text[index + static_cast<std::size_t>(offset)]);
        // Skipping only the lead byte keeps what follows: E2 41 42 gives U+FFFD, then A and B.
        if ((next & 0xC0) != 0x80) {
            ++index;
            return replacement;
        }
        character = (character << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: C0 80 decodes to 0, below 0x80, so it is refused as overlong.
    constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (character < smallest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) {
        ++index;
        return replacement;
    }
    index += static_cast<std::size_t>(length);
    return character;
}

} // namespace

// face must not be null: the scale is read through m_face, as the parameter has already been moved
// from.
Font::Font(std::shared_ptr<const FontFace> face, double pointSize)
    : m_face(std::move(face))
    , m_pointSize(pointSize)
    , m_scale(pointSize / m_face->unitsPerEm())
{
}

double Font::ascent() const
{
    return m_face->ascender() * m_scale;
}

double Font::descent() const
{
    return -m_face->descender() * m_scale;
}

double Font::leading() const
{
    return m_face->lineGap() * m_scale;
}

Path Font::glyphPath(GlyphId glyph, Point origin) const
{
    return m_face->outline(glyph).transformed({ m_scale, 0, 0, m_scale, origin.x, origin.y });
}

TextRun Font::layoutText(std::string_view utf8) const
{
    TextRun run;
    // Kept in font units until output: at 10 points and 1000 units per em, an advance of 500 and
    // kerning of -50 put the second glyph at 4.5.
    double penUnits = 0;
    GlyphId previous = 0;
    for (std::size_t index = 0; index < utf8.size();) {
        const char32_t character = nextCharacter(utf8, index);
        const GlyphId glyph = character < 0x20 ? GlyphId { 0 } : m_face->glyphForCharacter(character);
        // previous stays as it was, so the glyphs on either side of a dropped character are kerned
        // together.
        if (glyph == 0)
            continue;
        if (previous != 0)
            penUnits += m_face->kerning(previous, glyph);
        run.glyphs.push_back(glyph);
        run.positions.push_back({ penUnits * m_scale, 0 });
        penUnits += m_face->advance(glyph);
        previous = glyph;
    }
    run.width = penUnits * m_scale;
    return run;
}

double Font::textWidth(std::string_view utf8) const
{
    return layoutText(utf8).width;
}

float estimatedTextWidth(std::string_view text, float pointSize)
{
    return 0.5F * pointSize * static_cast<float>(text.size());
}

} // namespace tessarel
