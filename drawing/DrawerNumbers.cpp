// Numbers, time-signature digits, tuplet numbers and brackets, figured-bass characters.
#include "drawing/Drawer.h"

#include <algorithm>
#include <array>
#include <string>

#include "drawing/DrawingPaths.h"
#include "drawing/MusicFonts.h"
#include "drawing/glyphtables/FixedGlyphTables.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

constexpr const char* kColonFamily = "Times-Italic";

// The glyphs of n's decimal digits from a ten-entry digit table, most significant
// first; none for a negative n. Every digit indexes the table, so no number reads
// outside it.
struct DigitRun {
    std::array<GlyphNumber, 10> glyphs {};
    std::size_t count = 0;

    std::span<const GlyphNumber> span() const { return { glyphs.data(), count }; }
};

DigitRun digitRun(int n, std::span<const GlyphNumber, 10> table)
{
    DigitRun run;
    if (n < 0)
        return run;
    std::array<GlyphNumber, 10> reversed {};
    unsigned value = static_cast<unsigned>(n);
    do {
        reversed[run.count++] = table[value % 10];
        value /= 10;
    } while (value != 0 && run.count < reversed.size());
    for (std::size_t index = 0; index < run.count; ++index)
        run.glyphs[index] = reversed[run.count - 1 - index];
    return run;
}

// How many digits n shows; a negative n counts as one place.
float digitCount(int n)
{
    float count = 1.0F;
    for (unsigned value = n > 0 ? static_cast<unsigned>(n) : 0U; value >= 10; value /= 10)
        count += 1.0F;
    return count;
}

GlyphField smallNoteField(char kind)
{
    switch (kind) {
    case 'A':
        return GlyphField::CGWholeNote;
    case 'B':
        return GlyphField::CGHalfNote;
    case 'C':
        return GlyphField::CGQuarterNote;
    case 'E':
        return GlyphField::CGSixteenthNote;
    case 'F':
        return GlyphField::CGThirtyNote;
    case 'G':
        return GlyphField::CGSixtyNote;
    default:
        return GlyphField::CGEighthNote;
    }
}

} // namespace

void Drawer::PSDrawNum(Canvas& canvas, int n, int, float x, float y, float size)
{
    setMusicFont(size);
    if (n < 1)
        return;
    const DigitRun digits = digitRun(n, tSArray());
    placeMusicCharAt(canvas, digits.span(), digits.count, x - size / 4.0F, y, size);
}

void Drawer::PSDrawTS(Canvas& canvas, int numerator, int denominator, int, float x, float y, float size)
{
    setMusicFont(size);
    // One digit starts an eighth of the size left of x, two a quarter: each part is
    // centred on x whatever its length.
    const auto drawPart = [&](int part, float partY) {
        if (part < 1)
            return;
        const DigitRun digits = digitRun(part, tSArray());
        placeMusicCharAt(canvas, digits.span(), digits.count,
            x - static_cast<float>(digits.count) * size / 8.0F, partY, size);
    };
    drawPart(numerator, y + size / 4.0F);
    drawPart(denominator, y - size / 4.0F);
}

void Drawer::PSDrawTSPlus(Canvas& canvas, const TimeSigTerm& before, const TimeSigTerm& after, float y, float size)
{
    setMusicFont(size);
    // Where a term's figures start and end, as PSDrawTS places them: each part
    // from a count of eighths of the size left of x, as wide as its digits.
    const auto start = [&](int part, float x) { return x - digitCount(part) * size / 8.0F; };
    const auto end = [&](int part, float x) {
        float advance = 0.0F;
        const DigitRun digits = digitRun(part, tSArray());
        if (m_mFont && part > 0)
            for (GlyphNumber glyph : digits.span())
                advance += static_cast<float>(m_mFont->advance(glyph));
        return start(part, x) + advance;
    };
    const float left = std::max(end(before.numerator, before.x), end(before.denominator, before.x));
    const float right = std::min(start(after.numerator, after.x), start(after.denominator, after.x));
    // The music font's plus, centred on the middle line like the digits: a text
    // "+" stands on that staff line and reads as crossed by it. It is two of its
    // staff spaces wide, half its size: at most 0.6 of the signature's size, less
    // where the gap leaves it under a twentieth of the size on either side.
    constexpr char32_t kTimeSigPlus = U'\uE08C';
    const float plusSize = std::clamp(2.0F * (right - left - 0.1F * size), 0.3F * size, 0.6F * size);
    const float centre = (left + right) / 2.0F;
    if (placeSmuflSymbolAt(canvas, kTimeSigPlus, centre - plusSize / 4.0F, y, plusSize))
        return;
    placeCharAt(canvas, "+", centre - 0.18F * size, y - size / 6.0F, makeFont("Helvetica-Bold", 0.6F * size));
}

void Drawer::PSshowTupletAt(Canvas& canvas, int n, float x, float y, float size)
{
    const DigitRun digits = digitRun(n, tupletArray());
    placeTupletCharsAt(canvas, digits.span(), digits.count, x, y, size);
}

void Drawer::PSDrawTuplet(Canvas& canvas, int n, float x, float y, float size)
{
    setTupletFont(size);
    const float digits = digitCount(n);
    const float left = digits > 1.0F ? digits * size / 9.0F : size / 8.0F;
    PSshowTupletAt(canvas, n, x - left, y - size / 6.0F, size);
}

float Drawer::tupletAdvance(int n) const
{
    const DigitRun digits = digitRun(n, tupletArray());
    float advance = 0.0F;
    if (m_mFont) {
        for (GlyphNumber glyph : digits.span())
            advance += static_cast<float>(m_mFont->advance(glyph));
    }
    return advance;
}

void Drawer::PSDrawRatio(Canvas& canvas, int n, int m, float x, float y, float size)
{
    const float baseline = y - size / 6.0F;
    setTupletFont(size);
    // n ends a twelfth of the size before the colon, whatever its digits measure: with
    // digits a sixth of the size wide a single digit starts a third of the size left of
    // x and two digits half the size.
    PSshowTupletAt(canvas, n, x - size / 6.0F - tupletAdvance(n), baseline, size);
    placeCharAt(canvas, ":", x - size / 12.0F, baseline, makeFont(kColonFamily, size / 2.0F));
    setTupletFont(size);
    PSshowTupletAt(canvas, m, x + 0.15F * size, baseline, size);
}

void Drawer::PSDrawNoteTuplet(
    Canvas& canvas, int n, int m, char noteKind1, char noteKind2, float x, float y, float size)
{
    const float baseline = y - size / 6.0F;
    // Each number keeps 0.03 x size before the note after it (n) or 0.05 x size (m),
    // measured by its digits: digits 0.2 x size wide put a single digit n at
    // x - 0.45 x size and the note after m at x + 0.3 x size. A note whose flag would
    // reach the colon moves the colon and m on by as much.
    const float noteX = x - 0.22F * size;
    const float colonX = std::max(x - size / 12.0F, noteX + smallNoteInkWidth(noteKind1, size));
    const float shift = colonX - (x - size / 12.0F);
    setTupletFont(size);
    PSshowTupletAt(canvas, n, noteX - 0.03F * size - tupletAdvance(n), baseline, size);
    PSDrawSmallNote(canvas, noteKind1, noteX, baseline, size);
    placeCharAt(canvas, ":", colonX, baseline, makeFont(kColonFamily, size / 2.0F));
    setTupletFont(size);
    const float mX = x + 0.05F * size + shift;
    PSshowTupletAt(canvas, m, mX, baseline, size);
    PSDrawSmallNote(canvas, noteKind2, mX + tupletAdvance(m) + 0.05F * size, baseline, size);
}

float Drawer::smallNoteInkWidth(char noteKind, float size) const
{
    const DrawerFont font = makeFont(kVeyrandFamily, 0.4F * size);
    if (!font.glyphFont())
        return 0.0F;
    const GlyphId glyph = font.faceGlyph(veyrandGlyphRun(smallNoteField(noteKind))[0]);
    const Rect ink = font.glyphFont()->glyphPath(glyph).boundingBox();
    return static_cast<float>(ink.x + ink.width);
}

void Drawer::PSDrawSmallNote(Canvas& canvas, char noteKind, float x, float y, float size)
{
    const float noteSize = 0.4F * size;
    setVeyrand(noteSize);
    // The note is drawn in Veyrand, so it takes Veyrand's glyph numbers whatever the
    // music font's table holds.
    placeVeyrandCharAt(canvas, veyrandGlyphRun(smallNoteField(noteKind)), 1, x, y + 0.1F * size, noteSize);
}

void Drawer::PSTupletBracket(
    Canvas& canvas, float direction, float x1, float y1, float x2, float y2, float size, float gap)
{
    const float hook = direction * 0.15F * size;
    const float xm = (x1 + x2) / 2.0F;
    const float ym = y1 + (y2 - y1) / 2.0F;
    const float slope = x2 != x1 ? (y2 - y1) / (x2 - x1) : 0.0F;
    Path path;
    path.moveTo({ x1, y1 - hook });
    path.lineTo({ x1, y1 });
    path.lineTo({ xm - gap, ym - slope * gap });
    path.moveTo({ xm + gap, ym + slope * gap });
    path.lineTo({ x2, y2 });
    path.lineTo({ x2, y2 - hook });
    strokeWithWidth(canvas, path, size / 32.0F);
}

void Drawer::FBcharAt(Canvas& canvas, char character, const DrawerFont& font, float size, float x, float y)
{
    GlyphField field;
    switch (character) {
    case '#':
        field = GlyphField::CGSharp;
        break;
    case 'n':
        field = GlyphField::CGNatural;
        break;
    case 'b':
        field = GlyphField::CGFlat;
        break;
    default:
        if (character >= '0' && character <= '9')
            placeCharAt(canvas, std::string(1, character), x, y, font);
        return;
    }
    const float accidentalSize = 1.25F * size;
    setVeyrand(accidentalSize);
    // Drawn in Veyrand, so with Veyrand's own glyph numbers.
    placeVeyrandCharAt(
        canvas, veyrandGlyphRun(field), 1, x + 0.15F * size, y + size / 2.5F, accidentalSize);
}

} // namespace tessarel
