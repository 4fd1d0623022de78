// Quarter-tone and eighth-tone accidentals, their arrows, and accidentals in brackets.
#include "drawing/Drawer.h"

#include <algorithm>

#include "drawing/DrawingPaths.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// The plain quarter-tone glyphs in the order PSForceQuarterAcc numbers them.
constexpr GlyphField kPlainQuarterTones[] = { GlyphField::CGQFlat, GlyphField::CGTQFlat, GlyphField::CGQSharp,
    GlyphField::CGTQSharp };
// The values double as indices into kPlainQuarterTones, so a change of order has to be made in
// both places.
enum QuarterTone { QuarterFlat = 0, ThreeQuarterFlat = 1, QuarterSharp = 2, ThreeQuarterSharp = 3 };

// What an eighth-tone code draws beside its arrow: a music-font accidental, a plain
// quarter-tone glyph, or nothing.
struct EighthToneGlyph {
    // Picks the drawing route in drawEighthTone. With None only the arrow is drawn, and the field
    // beside it is never read.
    enum class Kind { Music, Quarter, None } kind;
    GlyphField field;
    // Meaningful for Kind::Quarter alone. Music rows hold 0, which is also QuarterFlat, so the
    // kind has to be tested before this number is used.
    int quarterTone;
    // All four shifts are fractions of the drawing size, positive to the right. This pair serves
    // PSEighthAcc, while the bracketed pair serves PSBrackEighthAcc, which multiplies it by its
    // reduced size.
    float glyphShift;
    float arrowShift;
    float bracketedGlyphShift;
    float bracketedArrowShift;
};

// Codes 10-25 in pairs (even: arrow down, odd: arrow up).
EighthToneGlyph eighthToneGlyph(int kind)
{
    using K = EighthToneGlyph::Kind;
    switch (kind) {
    case 10:
    case 11:
        // At size 100, codes 10 and 11 put the glyph 8 to the right of x and the arrow 21 to its
        // left.
        return { K::Quarter, GlyphField::CGTQFlat, ThreeQuarterFlat, 0.08F, -0.21F, 0.05F, -0.21F };
    case 12:
    case 13:
        return { K::Music, GlyphField::CGFlat, 0, 0.075F, -0.03F, 0.075F, -0.06F };
    case 14:
    case 15:
        return { K::Quarter, GlyphField::CGQFlat, QuarterFlat, 0.05F, -0.03F, 0.05F, -0.06F };
    case 16:
    case 17:
        return { K::Music, GlyphField::CGNatural, 0, 0.075F, -0.06F, 0.075F, -0.06F };
    case 18:
    case 19:
        return { K::Quarter, GlyphField::CGQSharp, QuarterSharp, 0.1F, -0.01F, 0.1F, -0.06F };
    case 20:
    case 21:
        return { K::Music, GlyphField::CGSharp, 0, 0.05F, -0.06F, 0.05F, -0.06F };
    // Codes 22 and 23 share a glyph but not a row, because the unbracketed up arrow stands 0.12 of
    // the size to the left against 0.06 for the down arrow. Inside brackets both use 0.06.
    case 22:
        return { K::Quarter, GlyphField::CGTQSharp, ThreeQuarterSharp, 0.0F, -0.06F, 0.0F, -0.06F };
    case 23:
        return { K::Quarter, GlyphField::CGTQSharp, ThreeQuarterSharp, 0.0F, -0.12F, 0.0F, -0.06F };
    // Codes 24 and 25 land here and draw an arrow alone. So does any code outside 10-25, which is
    // why callers test isEighthToneKind as well and don't rely on Kind::None to reject a code.
    default:
        return { K::None, GlyphField::CGSharp, 0, 0.0F, 0.07F, 0.0F, 0.07F };
    }
}

// Both ends are included: 24 and 25 count as eighth tones although they have no glyph beside the
// arrow.
bool isEighthToneKind(int kind)
{
    return kind >= 10 && kind <= 25;
}

// With either of these music fonts selected, the bracket methods switch to Veyrand before they
// place the brackets.
bool bracketsInVeyrand(int musicFont)
{
    return musicFont == MusicFontIndex::Opus || musicFont == MusicFontIndex::Inkpen2;
}

} // namespace

// Returns the shift together with the glyph, so that drawing and measuring use the same offset. A
// quarterToneType of 0 gives the plain glyph unshifted; any other value gives the Kestrin one.
Drawer::QuarterToneGlyph Drawer::quarterToneGlyph(GlyphField plain, GlyphField kestrin, float kestrinShift) const
{
    if (m_preferences.quarterToneType == 0)
        return { plain, 0.0F };
    return { kestrin, kestrinShift };
}

// Shared by the four quarter-tone signs and their bracketed forms. The shift is scaled by the size
// and moves x only: 0.05 at size 20 moves the Kestrin glyph 1 to the right, while the plain glyph
// stays at x.
void Drawer::drawQuarterTone(
    Canvas& canvas, GlyphField plain, GlyphField kestrin, float kestrinShift, float x, float y, float size)
{
    setVeyrand(size);
    const QuarterToneGlyph glyph = quarterToneGlyph(plain, kestrin, kestrinShift);
    placeVeyrandCharAt(canvas, glyphRun(glyph.field), 1, x + glyph.shift * size, y, size);
}

void Drawer::PSQuarterFlat(Canvas& canvas, float x, float y, float size)
{
    drawQuarterTone(canvas, GlyphField::CGQFlat, GlyphField::CGKestrinQFlatU, 0.02F, x, y, size);
}

void Drawer::PSThreeQuarterFlat(Canvas& canvas, float x, float y, float size)
{
    drawQuarterTone(canvas, GlyphField::CGTQFlat, GlyphField::CGKestrinQFlatD, -0.01F, x, y, size);
}

void Drawer::PSQuarterSharp(Canvas& canvas, float x, float y, float size)
{
    drawQuarterTone(canvas, GlyphField::CGQSharp, GlyphField::CGKestrinQSharpD, -0.05F, x, y, size);
}

void Drawer::PSThreeQuarterSharp(Canvas& canvas, float x, float y, float size)
{
    drawQuarterTone(canvas, GlyphField::CGTQSharp, GlyphField::CGKestrinQSharpU, 0.05F, x, y, size);
}

// The naturals have no plain counterpart here, so the quarter-tone preference is not consulted and
// the small shift to the left applies at every setting.
void Drawer::PSQuarterNaturalUp(Canvas& canvas, float x, float y, float size)
{
    setVeyrand(size);
    placeVeyrandCharAt(canvas, glyphRun(GlyphField::CGKestrinQNatU), 1, x - 0.01F * size, y, size);
}

void Drawer::PSQuarterNaturalDown(Canvas& canvas, float x, float y, float size)
{
    setVeyrand(size);
    placeVeyrandCharAt(canvas, glyphRun(GlyphField::CGKestrinQNatD), 1, x - 0.01F * size, y, size);
}

// Draws the plain glyph whatever the quarter-tone preference says. A number outside the table
// draws nothing, though the font has been set by then.
void Drawer::PSForceQuarterAcc(Canvas& canvas, int kind, float x, float y, float size)
{
    setVeyrand(size);
    // The cast turns a negative number into a very large one, so this single comparison guards
    // both ends of the table.
    if (static_cast<unsigned>(kind) < std::size(kPlainQuarterTones))
        placeVeyrandCharAt(canvas, glyphRun(kPlainQuarterTones[kind]), 1, x, y, size);
}

// The direction must be exactly 1 or -1: its sign picks the end points, and its value also scales
// the step back to the barbs.
void Drawer::drawAccidentalArrow(Canvas& canvas, float x, float y, float size, float direction)
{
    const float e = size / 24.0F;
    // Down: the shaft from 6e above y to 2e below, the tip 6e below; up: from 4e below
    // to 4e above, the tip 8e above.
    const float shaftStart = direction > 0.0F ? y - 4.0F * e : y + 6.0F * e;
    const float shaftEnd = direction > 0.0F ? y + 4.0F * e : y - 2.0F * e;
    // The barbs lie one unit behind the shaft's end, which gives the head a notched back. At size
    // 24 with y at 0, an up arrow has its shaft end at 4, its barbs at 3 and its tip at 8; a down
    // arrow has them at -2, -1 and -6.
    const float barbs = shaftEnd - direction * e;
    const float tip = direction > 0.0F ? y + 8.0F * e : y - 6.0F * e;
    Path shaft;
    shaft.moveTo({ x, shaftStart });
    shaft.lineTo({ x, shaftEnd });
    strokeWithWidth(canvas, shaft, size / 36.0F);
    canvas.fillPath(polygon({ { x, shaftEnd }, { x - 1.5F * e, barbs }, { x, tip }, { x + 1.5F * e, barbs } }));
}

void Drawer::PSAccArrowDown(Canvas& canvas, float x, float y, float size)
{
    drawAccidentalArrow(canvas, x, y, size, -1.0F);
}

void Drawer::PSAccArrowUp(Canvas& canvas, float x, float y, float size)
{
    drawAccidentalArrow(canvas, x, y, size, 1.0F);
}

// Takes positions that are already shifted, so the plain and bracketed callers can each apply
// their own pair of shifts. It does not check the code's range; both callers do that first.
void Drawer::drawEighthTone(Canvas& canvas, int kind, float glyphX, float arrowX, float y, float size)
{
    const EighthToneGlyph glyph = eighthToneGlyph(kind);
    switch (glyph.kind) {
    case EighthToneGlyph::Kind::Music:
        placeMusicCharAt(canvas, glyphRun(glyph.field), 1, glyphX, y, size);
        break;
    case EighthToneGlyph::Kind::Quarter:
        PSForceQuarterAcc(canvas, glyph.quarterTone, glyphX, y, size);
        break;
    case EighthToneGlyph::Kind::None:
        break;
    }
    // Even codes point down and odd ones up, including 24 and 25, where the arrow is the whole
    // sign.
    if (kind % 2 == 0)
        PSAccArrowDown(canvas, arrowX, y, size);
    else
        PSAccArrowUp(canvas, arrowX, y, size);
}

// The code comes after the coordinates here but before them in PSForceQuarterAcc. Since int and
// float convert silently, arguments given in the wrong order would still compile.
void Drawer::PSEighthAcc(Canvas& canvas, float x, float y, int kind, float size)
{
    if (!isEighthToneKind(kind))
        return;
    const EighthToneGlyph glyph = eighthToneGlyph(kind);
    // Code 18 at x 100 and size 20 puts the glyph at 102 and the arrow at 99.8.
    drawEighthTone(canvas, kind, x + glyph.glyphShift * size, x + glyph.arrowShift * size, y, size);
}

// Builds its own font at the given size, so the result does not depend on which font is selected.
// A count beyond the end of the run is cut to the run's length.
float Drawer::veyrandAdvance(GlyphField field, std::size_t count, float size) const
{
    const DrawerFont font = makeFont(kVeyrandFamily, size);
    const GlyphRun& run = glyphRun(field);
    float advance = 0.0F;
    for (std::size_t index = 0; index < count && index < run.size(); ++index)
        advance += static_cast<float>(font.advance(run[index]));
    return advance;
}

// Measures with the music font as it stands, so setMusicFont must have been called with the wanted
// size first. Without a font the width is 0, and a closing bracket then falls back towards its
// minimum place. Only the run's first glyph is measured, so the run must not be empty.
float Drawer::musicAdvance(GlyphField field) const
{
    return m_mFont ? static_cast<float>(m_mFont->advance(glyphRun(field)[0])) : 0.0F;
}

// Draws the brackets first and the accidental and arrow after them, all at 0.8 of the size. A code
// outside 10-25 still gets its brackets, with nothing between them.
void Drawer::PSBrackEighthAcc(Canvas& canvas, float x, float y, int kind, float size)
{
    const float t = 0.8F * size;
    const float left = x - 0.05F * t;
    // Has to come before musicAdvance below, which would otherwise measure at whatever size was
    // set earlier.
    setMusicFont(t);
    const bool eighthTone = isEighthToneKind(kind);
    const EighthToneGlyph glyph = eighthToneGlyph(kind);
    const float glyphX = left + glyph.bracketedGlyphShift * t;
    // Where the accidental ends, measured before the brackets may switch the font.
    float glyphEnd = glyphX;
    // For codes 24 and 25 neither branch applies, so glyphEnd stays at glyphX and the closing
    // bracket takes its minimum place, 0.25 t right of left.
    if (eighthTone && glyph.kind == EighthToneGlyph::Kind::Music)
        glyphEnd += musicAdvance(glyph.field);
    else if (eighthTone && glyph.kind == EighthToneGlyph::Kind::Quarter)
        glyphEnd += veyrandAdvance(glyph.field, 1, t);
    if (bracketsInVeyrand(musicFont()))
        setVeyrand(t);
    const float bracketY = y - t / 4.5F;
    // In codes 10 and 11 the arrow stands 0.21 t to the left, against 0.06 t at most in the other
    // rows, so the opening bracket moves out by a further 0.1 t.
    const float openShift = kind == 10 || kind == 11 ? 0.4F : 0.3F;
    placeMusicCharAt(canvas, glyphRun(GlyphField::CGBrackStart), 1, left - openShift * t, bracketY, t);
    // A wide accidental pushes the closing bracket out rather than running into it.
    placeMusicCharAt(canvas, glyphRun(GlyphField::CGBrackEnd), 1, std::max(left + 0.25F * t, glyphEnd), bracketY, t);
    if (!eighthTone)
        return;
    drawEighthTone(canvas, kind, glyphX, left + glyph.bracketedArrowShift * t, y, t);
}

// Expects the bracket font to be selected already. glyphEnd is a page position, not a width. The
// bracket run needs at least four glyphs, as the opening bracket is its first and the closing one
// its fourth. Offsets follow the full size and the glyphs the reduced one: at size 20 and bracketX
// 100, the brackets are 16 in size and stand at 95 and at 103.2 or beyond.
void Drawer::drawAccidentalBrackets(Canvas& canvas, float bracketX, float y, float size, float glyphEnd)
{
    const float t = 0.8F * size;
    const std::span<const GlyphNumber> brackets = glyphRun(GlyphField::CGAccBracket);
    const float bracketY = y - size / 5.5F;
    placeMusicCharAt(canvas, brackets.subspan(0, 1), 1, bracketX - 0.25F * size, bracketY, t);
    // A wide accidental pushes the closing bracket out rather than running into it.
    placeMusicCharAt(canvas, brackets.subspan(3, 1), 1, std::max(bracketX + 0.16F * size, glyphEnd), bracketY, t);
}

void Drawer::drawBracketedMusicAccidental(
    Canvas& canvas, GlyphField field, float bracketX, float glyphX, float y, float size)
{
    const float t = 0.8F * size;
    setMusicFont(t);
    placeMusicCharAt(canvas, glyphRun(field), 1, glyphX, y, t);
    // Measured while the music font is still selected; after the switch to Veyrand below, the
    // width could belong to another font.
    const float glyphEnd = glyphX + musicAdvance(field);
    if (bracketsInVeyrand(musicFont()))
        setVeyrand(t);
    drawAccidentalBrackets(canvas, bracketX, y, size, glyphEnd);
}

// For accidentals that are not drawn from the music font. Their width comes from veyrandAdvance,
// so the bracket font can be chosen at once.
void Drawer::sizeBracketFont(float size)
{
    const float t = 0.8F * size;
    if (bracketsInVeyrand(musicFont()))
        setVeyrand(t);
    else
        setMusicFont(t);
}

void Drawer::drawBracketedQuarterTone(Canvas& canvas, GlyphField plain, GlyphField kestrin, float kestrinShift,
    float glyphX, float x, float y, float size)
{
    const float t = 0.8F * size;
    // The same choice is made again inside drawQuarterTone from the same arguments, which keeps
    // the measured glyph and the drawn one alike.
    const QuarterToneGlyph glyph = quarterToneGlyph(plain, kestrin, kestrinShift);
    sizeBracketFont(size);
    drawAccidentalBrackets(canvas, x, y, size, glyphX + glyph.shift * t + veyrandAdvance(glyph.field, 1, t));
    drawQuarterTone(canvas, plain, kestrin, kestrinShift, glyphX, y, t);
}

void Drawer::drawBracketedTolvek(Canvas& canvas, GlyphField field, std::size_t count, float glyphX, float x, float y,
    float size)
{
    sizeBracketFont(size);
    // The width is taken at the full size because the sign is drawn at it; the reduced size would
    // let a wide sign run into the bracket.
    drawAccidentalBrackets(canvas, x, y, size, glyphX + veyrandAdvance(field, count, size));
    setVeyrand(0.8F * size);
    // The Tolvek sign keeps its full size inside the smaller brackets.
    placeVeyrandCharAt(canvas, glyphRun(field), count, glyphX, y, size);
}

void Drawer::PSBrackDSharp(Canvas& canvas, float x, float y, float size)
{
    drawBracketedMusicAccidental(canvas, GlyphField::CGDSharp, x, x - 0.1F * size, y, size);
}

void Drawer::PSBrackSharp(Canvas& canvas, float x, float y, float size)
{
    drawBracketedMusicAccidental(canvas, GlyphField::CGSharp, x, x - 0.1F * size, y, size);
}

void Drawer::PSBrackNat(Canvas& canvas, float x, float y, float size)
{
    drawBracketedMusicAccidental(canvas, GlyphField::CGNatural, x, x - 0.06F * size, y, size);
}

void Drawer::PSBrackFlat(Canvas& canvas, float x, float y, float size)
{
    drawBracketedMusicAccidental(canvas, GlyphField::CGFlat, x, x - 0.06F * size, y, size);
}

void Drawer::PSBrackDFlat(Canvas& canvas, float x, float y, float size)
{
    // The wider double flat moves its brackets left with it.
    const float bracketX = x - 0.1F * size;
    // At x 100 and size 20 the brackets are placed from 98 and the glyph from 96.8.
    drawBracketedMusicAccidental(canvas, GlyphField::CGDFlat, bracketX, bracketX - 0.06F * size, y, size);
}

// The glyph pair and its shift repeat those of PSThreeQuarterSharp, as the other three bracketed
// quarter tones repeat their plain forms. A changed shift must be changed in both.
void Drawer::PSBrackTQSharp(Canvas& canvas, float x, float y, float size)
{
    drawBracketedQuarterTone(
        canvas, GlyphField::CGTQSharp, GlyphField::CGKestrinQSharpU, 0.05F, x - 0.1F * size, x, y, size);
}

void Drawer::PSBrackQSharp(Canvas& canvas, float x, float y, float size)
{
    drawBracketedQuarterTone(
        canvas, GlyphField::CGQSharp, GlyphField::CGKestrinQSharpD, -0.05F, x - 0.06F * size, x, y, size);
}

void Drawer::PSBrackQFlat(Canvas& canvas, float x, float y, float size)
{
    drawBracketedQuarterTone(
        canvas, GlyphField::CGQFlat, GlyphField::CGKestrinQFlatU, 0.02F, x - 0.1F * size, x, y, size);
}

void Drawer::PSBrackTQFlat(Canvas& canvas, float x, float y, float size)
{
    drawBracketedQuarterTone(canvas, GlyphField::CGTQFlat, GlyphField::CGKestrinQFlatD, -0.01F, x, x, y, size);
}

void Drawer::PSBrackSharpTolvek(Canvas& canvas, float x, float y, float size)
{
    drawBracketedTolvek(canvas, GlyphField::CGTolvekSharp, 1, x - 0.1F * size, x, y, size);
}

void Drawer::PSBrackNatTolvek(Canvas& canvas, float x, float y, float size)
{
    drawBracketedTolvek(canvas, GlyphField::CGTolvekNatural, 1, x - 0.1F * size, x, y, size);
}

void Drawer::PSBrackFlatTolvek(Canvas& canvas, float x, float y, float size)
{
    drawBracketedTolvek(canvas, GlyphField::CGTolvekFlat, 1, x - 0.06F * size, x, y, size);
}

void Drawer::PSBrackDFlatTolvek(Canvas& canvas, float x, float y, float size)
{
    // This sign is made of two glyphs, and both are measured and drawn. Unlike PSBrackDFlat, only
    // the sign moves left, by 0.16 of the size in all, while the brackets stay placed from x.
    drawBracketedTolvek(canvas, GlyphField::CGTolvekDFlat, 2, (x - 0.1F * size) - 0.06F * size, x, y, size);
}

} // namespace tessarel
