// Lumora dynamics: the letters in the text companion of the Opus or Inkpen2
// music font, or one or two dynamic glyphs of any other music font.
#include "model/lumora/LMLumoraDynamics.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

namespace {

// Numbers compared with drawer.musicFont(). These two fonts write a dynamic as letters, so the
// symbol numbers passed to drawDynamic do not matter for them.
constexpr int lumoraOpusFont = 7;
constexpr int lumoraInkpenFont = 8;
// Music fonts with no single ffff or pppp glyph, which draw it from two.
bool lumoraTwoGlyphFFFF(int font)
{
    return font == 0 || font == 10;
}
bool lumoraTwoGlyphPPPP(int font)
{
    // Font 1 is in this list but not in the one for ffff, so the two tests cannot be merged.
    return font == 0 || font == 1 || font == 10;
}

// Shares of the point size, measured from x1 and y1.
constexpr float lumoraDynamicLeft = -0.25f;
constexpr float lumoraDynamicDrop = 0.14f;
constexpr float lumoraMFDrop = 0.16f;

}  // namespace

// Every dynamic passes through here with both of its forms: the letters for the two text fonts,
// and one or two symbols for the others. firstAt and secondAt are shares of the point size from
// x1, and a negative secondSymbol means there is no second glyph.
void LMLumoraDynamics::drawDynamic(Drawer& drawer, Canvas& canvas, std::string_view letters, int firstSymbol,
    float firstAt, int secondSymbol, float secondAt) const
{
    const float ps = pointSize();
    // mf hangs slightly further from y1 than the rest: 3.84 against 3.36 at point size 24.
    const float y = y1() - (routineCode() == mfCode ? lumoraMFDrop : lumoraDynamicDrop) * ps;
    const int font = drawer.musicFont();
    if (font == lumoraOpusFont) {
        // The word is placed as one string at the common left shift, so firstAt and secondAt have
        // no effect here.
        drawer.placeOpusStringAt(canvas, letters, x1() + lumoraDynamicLeft * ps, y, ps);
        return;
    }
    if (font == lumoraInkpenFont) {
        drawer.placeInkpenStringAt(canvas, letters, x1() + lumoraDynamicLeft * ps, y, ps);
        return;
    }
    drawer.placeMusicCharCodeAt(canvas, firstSymbol, 1, x1() + firstAt * ps, y, ps);
    if (secondSymbol >= 0)
        drawer.placeMusicCharCodeAt(canvas, secondSymbol, 1, x1() + secondAt * ps, y, ps);
}

void LMLumoraDynamics::drawF(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "f", 20, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawFF(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "ff", 19, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawFFF(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "fff", 18, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawFFFF(Drawer& drawer, Canvas& canvas) const
{
    // The two-glyph form sets the ff symbol twice, at -0.25 and -0.1, which is 3.6 apart at point
    // size 24. The text fonts take the other branch, where their letters are used and symbol 17 is
    // ignored.
    if (lumoraTwoGlyphFFFF(drawer.musicFont()))
        drawDynamic(drawer, canvas, "ffff", 19, lumoraDynamicLeft, 19, -0.1f);
    else
        drawDynamic(drawer, canvas, "ffff", 17, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawFP(Drawer& drawer, Canvas& canvas) const
{
    // Built from the symbols of f and p: at point size 24 the f stands 6 left of x1 and the p 2
    // right of it.
    drawDynamic(drawer, canvas, "fp", 20, lumoraDynamicLeft, 23, 1.0f / 12.0f);
}

void LMLumoraDynamics::drawMP(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "mp", 22, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawMF(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "mf", 21, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawP(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "p", 23, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawPP(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "pp", 24, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawPPP(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "ppp", 25, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawPPPP(Drawer& drawer, Canvas& canvas) const
{
    // The pp symbol is set twice, at -0.25 and 0.4. That is 15.6 apart at point size 24, much
    // wider than the pair for ffff.
    if (lumoraTwoGlyphPPPP(drawer.musicFont()))
        drawDynamic(drawer, canvas, "pppp", 24, lumoraDynamicLeft, 24, 0.4f);
    else
        drawDynamic(drawer, canvas, "pppp", 26, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawSF(Drawer& drawer, Canvas& canvas) const
{
    drawDynamic(drawer, canvas, "sf", 27, lumoraDynamicLeft);
}

void LMLumoraDynamics::drawSFZ(Drawer& drawer, Canvas& canvas) const
{
    // Starts with the symbol of sf and adds symbol 28 just right of x1, by 1 at point size 24.
    drawDynamic(drawer, canvas, "sfz", 27, lumoraDynamicLeft, 28, 1.0f / 24.0f);
}

void LMLumoraDynamics::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    // Read before any font is set, because this number decides whether the music font is needed at
    // all.
    const int font = drawer.musicFont();
    // The text fonts are set by the letter operations themselves.
    if (font != lumoraOpusFont && font != lumoraInkpenFont)
        drawer.setMusicFont(pointSize());
    // The colour is set once here; the draw methods called below do not set one.
    setColor(canvas);
    switch (routineCode()) {
    case fCode: drawF(drawer, canvas); break;
    case ffCode: drawFF(drawer, canvas); break;
    case fffCode: drawFFF(drawer, canvas); break;
    case ffffCode: drawFFFF(drawer, canvas); break;
    case fpCode: drawFP(drawer, canvas); break;
    case mpCode: drawMP(drawer, canvas); break;
    case mfCode: drawMF(drawer, canvas); break;
    case pCode: drawP(drawer, canvas); break;
    case ppCode: drawPP(drawer, canvas); break;
    case pppCode: drawPPP(drawer, canvas); break;
    case ppppCode: drawPPPP(drawer, canvas); break;
    case sfCode: drawSF(drawer, canvas); break;
    case sfzCode: drawSFZ(drawer, canvas); break;
    // A code without a case draws no dynamic, yet the control points below still appear.
    default: break;
    }
    drawCP(drawer, canvas);
}

}  // namespace tessarel
