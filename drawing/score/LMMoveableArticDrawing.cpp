// A free-standing articulation at its own point. y1 already holds the remainder
// beyond the staff step, so every glyph draws from y1 alone.
#include "model/signs/LMMoveableArtic.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

namespace {

struct SingleGlyph {
    int32_t code;
    int symbol;
    float dx;  // in units of the point size
    float dy;
};

constexpr SingleGlyph singleGlyphs[] {
    {240, SymbolCode::Accent, -0.16f, -0.03f},
    {241, SymbolCode::Dot, -0.04f, 0.05f},
    {242, SymbolCode::Tenuto, -0.13f, 0.06f},
    // The upright hat stands on its baseline and the inverted one hangs from it:
    // both are set to share the accent's height at the same point.
    {243, SymbolCode::HatA, -0.13f, -0.03f},
    {244, SymbolCode::HatB, -0.13f, 0.25f},
    {253, SymbolCode::Plus, -0.13f, 0.05f},
};

struct Offset {
    float dx;
    float dy;
};

// A stacked pair: the font's one glyph, or the two it is made of.
struct PairGlyphs {
    int32_t code;
    int combined;
    Offset combinedAt;
    int first;
    Offset firstAt;
    int second;
    Offset secondAt;
};

constexpr PairGlyphs pairGlyphs[] {
    {247, SymbolCode::TenutoDot, {-0.16f, 0.21f}, SymbolCode::Dot, {-0.04f, 0.05f}, SymbolCode::Tenuto, {-0.12f, 0.16f}},
    {248, SymbolCode::DotTenuto, {-0.16f, -0.02f}, SymbolCode::Dot, {-0.04f, 0.04f}, SymbolCode::Tenuto,
        {-0.12f, -0.06f}},
    {249, SymbolCode::AccentDot, {-0.21f, 0.15f}, SymbolCode::Dot, {-0.04f, 0.05f}, SymbolCode::Accent, {-0.17f, 0.10f}},
    {250, SymbolCode::DotAccent, {-0.21f, -0.26f}, SymbolCode::Dot, {-0.04f, 0.04f}, SymbolCode::Accent,
        {-0.17f, -0.30f}},
    {251, SymbolCode::AccentTenuto, {-0.13f, 0.06f}, SymbolCode::Tenuto, {-0.13f, 0.06f}, SymbolCode::Accent,
        {-0.12f, 0.11f}},
    {252, SymbolCode::TenutoAccent, {-0.13f, -0.21f}, SymbolCode::Tenuto, {-0.13f, 0.07f}, SymbolCode::Accent,
        {-0.12f, -0.28f}},
};

// Music-font indexes whose fonts carry one glyph for a stacked pair.
constexpr int petrucci = 2;
constexpr int engraverFontSet = 3;
constexpr int maestro = 5;
constexpr int maestroWide = 6;
constexpr int broadwayCopyist = 12;

bool hasCombinedGlyph(int32_t code, int font)
{
    const bool maestroLike = font == engraverFontSet || font == maestro || font == maestroWide;
    if (code >= 247 && code <= 250)
        return maestroLike || font == petrucci || font == broadwayCopyist;
    return maestroLike;
}

}  // namespace

void LMMoveableArtic::drawGlyph(const DrawContext& context, int symbol, float dx, float dy, float size) const
{
    context.drawer.placeMusicCharCodeAt(
        context.canvas, symbol, 1, x1() + dx * pointSize(), y1() + dy * pointSize(), size);
}

void LMMoveableArtic::drawPair(const DrawContext& context)
{
    const float ps = pointSize();
    for (const PairGlyphs& pair : pairGlyphs) {
        if (pair.code != routineCode())
            continue;
        if (hasCombinedGlyph(pair.code, context.drawer.musicFont())) {
            drawGlyph(context, pair.combined, pair.combinedAt.dx, pair.combinedAt.dy, ps);
            return;
        }
        drawGlyph(context, pair.first, pair.firstAt.dx, pair.firstAt.dy, ps);
        drawGlyph(context, pair.second, pair.secondAt.dx, pair.secondAt.dy, ps);
        return;
    }
}

void LMMoveableArtic::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    const float ps = pointSize();
    const int32_t code = routineCode();
    setColor(context.canvas);
    drawer.setMusicFont(ps);
    bool drawn = false;
    for (const SingleGlyph& glyph : singleGlyphs) {
        if (glyph.code == code) {
            drawGlyph(context, glyph.symbol, glyph.dx, glyph.dy, ps);
            drawn = true;
            break;
        }
    }
    if (!drawn) {
        if (code == 245) {
            drawer.PSspikeAbove(context.canvas, x1(), y1(), ps);
        } else if (code == 246) {
            drawer.PSspikeBelow(context.canvas, x1(), y1(), ps);
        } else if (code == 254) {
            // The circle is a technique glyph drawn a third larger.
            drawer.setMusicFont(ps / 0.75f);
            drawGlyph(context, SymbolCode::Harmonic, -0.07f, 0.01f, ps / 0.75f);
            drawer.setMusicFont(ps);
        } else if (code >= 247 && code <= 252) {
            drawPair(context);
        }
    }
    drawCP(drawer, context.canvas);
}

}  // namespace tessarel
