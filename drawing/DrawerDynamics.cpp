// The note figure of a metronome mark and dynamic marks by routine code.
#include "drawing/Drawer.h"

#include <array>
#include <vector>

#include "drawing/DrawingPaths.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// Veyrand's own glyph numbers of the note values, whatever music font is chosen.
constexpr GlyphNumber kVeyrandWhole = 86;
constexpr GlyphNumber kVeyrandHalf = 71;
constexpr GlyphNumber kVeyrandQuarter = 80;
constexpr GlyphNumber kVeyrandEighth = 68;
constexpr GlyphNumber kVeyrandSixteenth = 87;
constexpr GlyphNumber kVeyrandThirtySecond = 81;
constexpr GlyphNumber kVeyrandDot = 14;
// The Maestro families' "sffz" and "sffp" stand in Veyrand's glyph 106.
constexpr GlyphNumber kVeyrandSffz = 106;

constexpr int kFirstDynamic = 39;
constexpr int kLastDynamic = 63;

// Symbol codes of the dynamic glyphs.
enum DynamicSymbol : int {
    Ffff = 17,
    Fff = 18,
    Ff = 19,
    F = 20,
    Mf = 21,
    Mp = 22,
    P = 23,
    Pp = 24,
    Ppp = 25,
    Pppp = 26,
    Sf = 27,
    Z = 28,
    Fz = 29,
};

constexpr std::array<const char*, kLastDynamic - kFirstDynamic + 1> kDynamicTexts { "sffp", "ffff", "fff", "ff",
    "f", "mf", "mp", "p", "pp", "ppp", "pppp", "fp", "sfz", "sf", "sffz", "fz", "sfp", "fpp", "fppp", "ffp", "ffpp",
    "ffppp", "fffp", "fffpp", "fffppp" };
// How far left of x each mark's text starts, in sizes.
constexpr std::array<float, kLastDynamic - kFirstDynamic + 1> kTextLeft { 0.46F, 0.65F, 0.52F, 0.4F, 0.28F, 0.4F,
    0.42F, 0.23F, 0.43F, 0.62F, 0.82F, 0.4F, 0.34F, 0.25F, 0.46F, 0.25F, 0.34F, 0.4F, 0.65F, 0.4F, 0.62F, 0.82F, 0.4F,
    0.65F, 0.82F };

struct DynamicGlyph {
    int symbol;
    float offset; // in sizes from x
};

bool isMaestro(int font)
{
    return font == MusicFontIndex::Maestro || font == MusicFontIndex::MaestroWide;
}

// The glyphs of a mark in the glyph families. Vienna sets its second glyph 0.1 of the
// size further left in the combined marks.
std::vector<DynamicGlyph> dynamicGlyphs(int code, int font)
{
    const bool sonata = font == MusicFontIndex::Sonata || font == MusicFontIndex::SonataStd;
    const bool veyrandOrSonata = sonata || font == MusicFontIndex::Veyrand || font == MusicFontIndex::Veyrand6;
    const float vienna = font == MusicFontIndex::Vienna ? 0.1F : 0.0F;
    switch (code) {
    case 39:
        // "sffp": "sf" followed by "fp" drawn close, as the fonts have no such glyph.
        return { { Sf, -0.46F }, { F, -0.1F - vienna }, { P, 0.15F - vienna } };
    case 40:
        if (sonata)
            return { { Ff, -0.65F }, { Ff, -0.1F } };
        return { { Ffff, -0.65F } };
    case 41:
        return { { Fff, -0.52F } };
    case 42:
        return { { Ff, -0.4F } };
    case 43:
        return { { F, -0.28F } };
    case 44:
        return { { Mf, -0.4F } };
    case 45:
        return { { Mp, -0.42F } };
    case 46:
        return { { P, -0.23F } };
    case 47:
        return { { Pp, -0.43F } };
    case 48:
        return { { Ppp, -0.62F } };
    case 49:
        if (veyrandOrSonata)
            return { { Pp, -0.82F }, { Pp, -0.1F } };
        return { { Pppp, -0.82F } };
    case 50:
        return { { F, -0.4F }, { P, -1.0F / 12.0F } };
    case 51:
        return { { Sf, -0.34F }, { Z, 1.0F / 24.0F } };
    case 52:
        return { { Sf, -0.25F } };
    case 53:
        return { { Sf, -0.46F }, { Fz, -0.125F } };
    case 54:
        return { { Fz, -0.25F } };
    case 55:
        return { { Sf, -0.34F }, { P, 1.0F / 24.0F } };
    case 56:
        return { { F, -0.43F }, { Pp, -0.125F - vienna } };
    case 57:
        return { { F, -0.62F }, { Ppp, -0.29F - vienna } };
    case 58:
        return { { Ff, -0.52F }, { P, 1.0F / 24.0F } };
    case 59:
        return { { Ff, -0.62F }, { Pp, -1.0F / 24.0F - vienna } };
    case 60:
        return { { Ff, -0.82F }, { Ppp, -0.22F - vienna } };
    case 61:
        return { { Fff, -0.65F }, { P, 1.0F / 6.0F } };
    case 62:
        return { { Fff, -0.65F }, { Pp, 1.0F / 6.0F - vienna } };
    case 63:
        return { { Fff, -0.82F }, { Ppp, -vienna } };
    default:
        return {};
    }
}

} // namespace

void Drawer::drawTempoTextNote(Canvas& canvas, float x, float y, int kind, int size)
{
    static constexpr std::array<GlyphNumber, 6> notes { kVeyrandWhole, kVeyrandHalf, kVeyrandQuarter, kVeyrandEighth,
        kVeyrandSixteenth, kVeyrandThirtySecond };
    const auto points = static_cast<float>(size);
    setVeyrand(1.5F * points);
    setColor(canvas, Color::black());
    const GlyphNumber note = kind >= 0 && kind < 12 ? notes[static_cast<std::size_t>(kind / 2)] : kVeyrandQuarter;
    const std::array<GlyphNumber, 1> noteRun { note };
    placeMusicCharAt(canvas, noteRun, 1, x, y, 1.5F * points);
    if (kind % 2 == 0) {
        const std::array<GlyphNumber, 1> dot { kVeyrandDot };
        placeMusicCharAt(canvas, dot, 1, x + (kind == 0 ? 0.82F : 0.7F) * points, y, 1.5F * points);
    }
    placeCharAt(canvas, "=", x + points, y - 0.1F * points, makeFont("Arial", points));
}

void Drawer::drawDynamic(Canvas& canvas, int code, float x, float y, float size)
{
    setDynamicFont(size);
    // A glyph family that is not installed draws its marks as Veyrand does, with
    // Veyrand's glyphs and spacing, rather than its own spacing around absent glyphs.
    const int font = musicFontStandsIn() ? MusicFontIndex::Veyrand : musicFont();
    if (code < kFirstDynamic || code > kLastDynamic)
        return;
    const auto index = static_cast<std::size_t>(code - kFirstDynamic);
    // "mf" sits a little lower than the other marks.
    const float drop = code == 44 ? 0.16F : 0.14F;
    if (font == MusicFontIndex::Inkpen2) {
        placeInkpenStringAt(canvas, kDynamicTexts[index], x - kTextLeft[index] * size, y - drop * size, size);
        return;
    }
    if (font == MusicFontIndex::Opus) {
        placeOpusStringAt(canvas, kDynamicTexts[index], x - kTextLeft[index] * size, y - drop * size, size);
        return;
    }
    if (isMaestro(font) && (code == 39 || code == 53)) {
        const std::array<GlyphNumber, 1> sffz { kVeyrandSffz };
        placeVeyrandCharAt(canvas, sffz, 1, x - 0.46F * size, y - drop * size, size);
        return;
    }
    for (const DynamicGlyph& glyph : dynamicGlyphs(code, font))
        placeMusicCharCodeAt(canvas, glyph.symbol, 1, x + glyph.offset * size, y - drop * size, size);
}

float Drawer::getDynamicHalfWidth(int code, float size)
{
    switch (code) {
    case 39:
    case 40:
    case 53:
    case 59:
    case 61:
        return 0.74F * size;
    case 41:
    case 51:
    case 55:
    case 56:
    case 58:
        return 0.6F * size;
    case 43:
    case 46:
        return 0.3F * size;
    case 48:
        return 0.63F * size;
    case 49:
    case 57:
        return 0.79F * size;
    case 60:
    case 62:
        return 0.88F * size;
    default:
        // 63 ("fffppp") is as wide as its neighbours of six letters.
        if (code == 63)
            return 0.88F * size;
        return code >= kFirstDynamic && code <= 62 ? 0.44F * size : 0.0F;
    }
}

} // namespace tessarel
