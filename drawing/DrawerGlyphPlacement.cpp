// Glyph runs, symbol codes and short texts placed on the page.
#include "drawing/Drawer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "drawing/glyphtables/FixedGlyphTables.h"
#include "drawing/glyphtables/VeyrandSmufl.h"
#include "platform/graphics/Canvas.h"
#include "platform/text/StringMetrics.h"

namespace tessarel {

namespace {

// Runs are short; their glyphs and positions live on the stack unless a caller hands
// a longer list.
constexpr std::size_t kInlineGlyphs = 16;

// The first of Veyrand's two flag glyphs that are drawn 0.2 of the size lower.
constexpr GlyphNumber kVeyrandLoweredFlag = 42;

template <typename T> class CallBuffer {
public:
    explicit CallBuffer(std::size_t count)
        : m_count(count)
    {
        if (count > kInlineGlyphs)
            m_heap.resize(count);
    }
    T* data() { return m_count > kInlineGlyphs ? m_heap.data() : m_inline.data(); }
    std::span<const T> span() { return { data(), m_count }; }
    T& operator[](std::size_t index) { return data()[index]; }

private:
    std::size_t m_count;
    std::array<T, kInlineGlyphs> m_inline {};
    std::vector<T> m_heap;
};

void noteStandIn(Canvas& canvas, const DrawerFont& font, const Font& drawnWith)
{
    if (drawnWith.face().familyName() != font.familyName())
        canvas.noteRequestedFont(font.familyName(), font.pointSize());
}

std::string asciiOnly(std::string_view text)
{
    std::string ascii;
    ascii.reserve(text.size());
    for (char character : text) {
        if (static_cast<unsigned char>(character) < 0x80)
            ascii += character;
    }
    return ascii;
}

std::string utf8From(std::u16string_view characters)
{
    std::string utf8;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        char32_t code = characters[index];
        if (code >= 0xD800 && code < 0xDC00 && index + 1 < characters.size() && characters[index + 1] >= 0xDC00
            && characters[index + 1] < 0xE000) {
            code = 0x10000 + ((code - 0xD800) << 10) + (characters[index + 1] - 0xDC00);
            ++index;
        } else if (code >= 0xD800 && code < 0xE000) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            utf8 += static_cast<char>(code);
        } else if (code < 0x800) {
            utf8 += static_cast<char>(0xC0 | (code >> 6));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (code >> 12));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (code >> 18));
            utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

// Where a SMuFL glyph standing in for a Veyrand glyph is drawn from the pen: moved
// by the symbol's shift to Veyrand's origin, and left by half its advance where
// Veyrand centres the glyph on its origin, so heads stay where their stems are.
Point standInShift(const DrawerFont& font, GlyphNumber number, const Font& drawn, GlyphId glyph)
{
    if (!font.glyphsStandIn())
        return {};
    const SmuflSymbol* symbol
        = font.familyName() == "Veyrand6" ? smuflSymbolForVeyrand6(number) : smuflSymbolForVeyrand(number);
    if (symbol == nullptr)
        return {};
    const float size = font.pointSize();
    const float centring = centredOnOrigin(*symbol) ? static_cast<float>(drawn.advance(glyph)) / 2.0F : 0.0F;
    return { symbol->shift.x * size - centring, symbol->shift.y * size };
}

} // namespace

void Drawer::placeMusicCharAt(
    Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size)
{
    count = std::min(count, glyphs.size());
    if (count == 0 || !m_mFont)
        return;
    const GlyphNumber first = glyphs[0];
    float dx = 0.0F;
    float dy = 0.0F;
    switch (glyphCorrectionFor(musicFont())) {
    case GlyphCorrection::None:
        break;
    case GlyphCorrection::VeyrandFlags:
        if (first == kVeyrandLoweredFlag || first == kVeyrandLoweredFlag + 1)
            dy = -0.2F * size;
        break;
    case GlyphCorrection::Veyrand6Flags:
        if (first == 45 || first == 46)
            dy = -0.2F * size;
        break;
    case GlyphCorrection::OffsetTables:
        dx = masterXOffset(first) * size / 24.0F;
        dy = masterYOffset(first) * size / 24.0F;
        break;
    }
    drawRun(canvas, *m_mFont, glyphs, count, x + dx, y + dy);
}

void Drawer::placeMusicCharsAt(
    Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size)
{
    placeMusicCharAt(canvas, glyphs, count, x, y, size);
}

void Drawer::placeMusicCharCodeAt(Canvas& canvas, int code, std::size_t count, float x, float y, float size)
{
    if (!musicFontStandsIn()) {
        placeMusicCharAt(canvas, glyphFromCode(code), count, x, y, size);
        return;
    }
    // The loaded table holds the missing font's own numbers, which say nothing about
    // Veyrand's, so the code is looked up in Veyrand's table instead.
    const GlyphRun run = veyrandGlyphRun(glyphFieldForSymbolCode(code));
    count = std::min(count, run.size());
    if (count == 0)
        return;
    // Veyrand's flags sit lower than their outlines say, as they do under Veyrand.
    const float dy = run[0] == kVeyrandLoweredFlag || run[0] == kVeyrandLoweredFlag + 1 ? -0.2F * size : 0.0F;
    drawRun(canvas, makeFont(kVeyrandFamily, m_mFont->pointSize()), run, count, x, y + dy);
}

bool Drawer::musicFontStandsIn() const
{
    return m_mFont && m_mFont->isMissing() && m_mFont->familyName() == musicFontFamilyName(musicFont());
}

void Drawer::placeTupletCharsAt(
    Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float)
{
    if (m_mFont)
        drawRun(canvas, *m_mFont, glyphs, count, x, y);
}

void Drawer::placeVeyrandCharAt(
    Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, float size)
{
    drawRun(canvas, makeFont(kVeyrandFamily, size), glyphs, count, x, y);
}

void Drawer::placeVeyrandCharCodeAt(Canvas& canvas, int code, std::size_t count, float x, float y, float size)
{
    placeVeyrandCharAt(canvas, glyphFromCode(code), count, x, y, size);
}

bool Drawer::placeSmuflSymbolAt(Canvas& canvas, char32_t codePoint, float x, float y, float size)
{
    const DrawerFont font = makeFont(kSmuflFamily, size);
    const GlyphNumber glyph = font.glyphWithName(glyphNameForCodePoint(codePoint));
    if (glyph == 0)
        return false;
    drawRun(canvas, font, std::span(&glyph, 1), 1, x, y);
    return true;
}

void Drawer::placeGlyphAt(
    Canvas& canvas, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y, const DrawerFont& font)
{
    drawRun(canvas, font, glyphs, count, x, y);
}

void Drawer::placeMusicGlyphsAt(Canvas& canvas, std::u16string_view characters, float x, float y)
{
    if (m_mFont)
        drawTypeset(canvas, *m_mFont, utf8From(characters), x, y);
}

void Drawer::placeSwingStringAt(Canvas& canvas, std::string_view text, float x, float y, float size)
{
    drawTypeset(canvas, makeFont("Swing", size), text, x, y);
}

void Drawer::placeInkpenStringAt(Canvas& canvas, std::string_view text, float x, float y, float size)
{
    drawTypeset(canvas, makeFont("Inkpen2Text", size * 0.65F), text, x, y);
}

void Drawer::placeOpusStringAt(Canvas& canvas, std::string_view text, float x, float y, float size)
{
    drawTypeset(canvas, makeFont("OpusText", size * 0.55F), text, x, y);
}

void Drawer::placeCharAt(Canvas& canvas, std::string_view ascii, float x, float y, const DrawerFont& font)
{
    drawLineText(canvas, font, asciiOnly(ascii), x, y - 0.15F * font.pointSize(), Color::black());
}

float Drawer::widthOfString(std::string_view text, const DrawerFont& font)
{
    if (const std::optional<Font>& measured = font.textFont())
        return tessarel::widthOfString(*measured, text);
    return estimatedTextWidth(text, font.pointSize());
}

void Drawer::placeColouredCharAt(
    Canvas& canvas, std::string_view ascii, float x, float y, const DrawerFont& font, const Color& color)
{
    drawLineText(canvas, font, asciiOnly(ascii), x, y - 0.15F * font.pointSize(), color);
}

void Drawer::placeColouredStringAt(
    Canvas& canvas, std::string_view text, float x, float y, const DrawerFont& font, const Color& color)
{
    drawLineText(canvas, font, text, x, y, color);
}

void Drawer::drawRun(
    Canvas& canvas, const DrawerFont& font, std::span<const GlyphNumber> glyphs, std::size_t count, float x, float y)
{
    count = std::min(count, glyphs.size());
    if (count == 0)
        return;
    if (!font.glyphFont()) {
        // Nothing draws a family that is not installed; the recording still shows
        // what was asked for.
        canvas.noteRequestedFont(font.familyName(), font.pointSize());
        return;
    }
    const Font& drawn = *font.glyphFont();
    CallBuffer<GlyphId> faceGlyphs(count);
    CallBuffer<Point> positions(count);
    // The pen runs in single precision, as the positions are compared with earlier ones.
    // Glyph 0 stands for "no glyph" in the tables: it is neither drawn (a real font's
    // .notdef may show a box) nor does it move the pen.
    float penX = x;
    std::size_t drawnCount = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const GlyphId glyph = font.faceGlyph(glyphs[index]);
        if (glyph == 0)
            continue;
        faceGlyphs[drawnCount] = glyph;
        const Point shift = standInShift(font, glyphs[index], drawn, glyph);
        positions[drawnCount] = { penX + static_cast<float>(shift.x), y + static_cast<float>(shift.y) };
        ++drawnCount;
        penX += static_cast<float>(drawn.advance(glyph));
    }
    if (drawnCount == 0)
        return;
    noteStandIn(canvas, font, drawn);
    canvas.saveState();
    canvas.drawGlyphs(drawn, faceGlyphs.span().first(drawnCount), positions.span().first(drawnCount));
    canvas.restoreState();
}

void Drawer::drawTypeset(Canvas& canvas, const DrawerFont& font, std::string_view utf8, float x, float y)
{
    // Characters are typeset by the face's own character map, so a symbol font drawn
    // from another face sets them in that face.
    const std::optional<Font>& drawn = font.glyphFont() ? font.glyphFont() : font.textFont();
    if (!drawn) {
        canvas.noteRequestedFont(font.familyName(), font.pointSize());
        return;
    }
    TextRun run = drawn->layoutText(utf8);
    if (run.glyphs.empty())
        return;
    for (Point& position : run.positions)
        position = position + Point { x, y };
    noteStandIn(canvas, font, *drawn);
    canvas.saveState();
    canvas.drawGlyphs(*drawn, run.glyphs, run.positions);
    canvas.restoreState();
}

void Drawer::drawLineText(
    Canvas& canvas, const DrawerFont& font, std::string_view text, float x, float y, const Color& color)
{
    const std::optional<Font>& drawn = font.textFont();
    if (!drawn) {
        canvas.noteRequestedFont(font.familyName(), font.pointSize());
        return;
    }
    noteStandIn(canvas, font, *drawn);
    canvas.saveState();
    canvas.setFillColor(color);
    // (x, y) is the lower left corner of the line, its descent below the baseline.
    canvas.drawText(text, *drawn, { x, y + drawn->descent() });
    canvas.restoreState();
}

} // namespace tessarel
