// Lumora clefs: the clef glyph at the point's x, hung below its y by a part of
// the point size; the small clefs at three quarters of it.
#include "model/lumora/LMLumoraClef.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

namespace {

constexpr int lumoraTrebleSymbol = 0;
// Alto and tenor share this symbol and differ only in how far they are dropped.
constexpr int lumoraCSymbol = 1;
constexpr int lumoraBassSymbol = 2;
constexpr float lumoraSmallClef = 0.75f;

}  // namespace

// Common to all eight clefs. drop is a share of the full point size even for a small clef, while
// scale changes the glyph alone. At point size 24 and y1 100, a drop of 0.5 places the glyph at
// 88.
void LMLumoraClef::drawClefSymbol(Drawer& drawer, Canvas& canvas, int symbol, float drop, float scale) const
{
    const float ps = pointSize();
    drawer.placeMusicCharCodeAt(canvas, symbol, 1, x1(), y1() - drop * ps, scale * ps);
}

void LMLumoraClef::drawTreble(Drawer& drawer, Canvas& canvas) const
{
    drawClefSymbol(drawer, canvas, lumoraTrebleSymbol, 0.5f, 1.0f);
}

void LMLumoraClef::drawAlto(Drawer& drawer, Canvas& canvas) const
{
    drawClefSymbol(drawer, canvas, lumoraCSymbol, 0.5f, 1.0f);
}

void LMLumoraClef::drawTenor(Drawer& drawer, Canvas& canvas) const
{
    // Half the alto's drop: at point size 24 the glyph lies 6 from y1 instead of 12.
    drawClefSymbol(drawer, canvas, lumoraCSymbol, 0.25f, 1.0f);
}

void LMLumoraClef::drawBass(Drawer& drawer, Canvas& canvas) const
{
    drawClefSymbol(drawer, canvas, lumoraBassSymbol, 0.5f, 1.0f);
}

// The small clefs stand on the line of the clef they stand for.
void LMLumoraClef::drawTrebleSm(Drawer& drawer, Canvas& canvas) const
{
    drawClefSymbol(drawer, canvas, lumoraTrebleSymbol, 0.25f + 0.15f, lumoraSmallClef);
}

void LMLumoraClef::drawAltoSm(Drawer& drawer, Canvas& canvas) const
{
    drawClefSymbol(drawer, canvas, lumoraCSymbol, 0.355f, lumoraSmallClef);
}

void LMLumoraClef::drawTenorSm(Drawer& drawer, Canvas& canvas) const
{
    // The drop comes to 0.13, against 0.355 for the small alto; as with the full-size pair, the
    // tenor has the smaller one.
    drawClefSymbol(drawer, canvas, lumoraCSymbol, 0.38f - 0.25f, lumoraSmallClef);
}

void LMLumoraClef::drawBassSm(Drawer& drawer, Canvas& canvas) const
{
    drawClefSymbol(drawer, canvas, lumoraBassSymbol, 0.555f - 0.25f, lumoraSmallClef);
}

void LMLumoraClef::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    // The font size has to agree with the scale the draw methods pass: 18 for a small clef at
    // point size 24. A new small clef must therefore also be known to isSmall().
    drawer.setMusicFont(isSmall() ? lumoraSmallClef * pointSize() : pointSize());
    switch (routineCode()) {
    case trebleCode: drawTreble(drawer, canvas); break;
    case altoCode: drawAlto(drawer, canvas); break;
    case tenorCode: drawTenor(drawer, canvas); break;
    case bassCode: drawBass(drawer, canvas); break;
    case smallTrebleCode: drawTrebleSm(drawer, canvas); break;
    case smallAltoCode: drawAltoSm(drawer, canvas); break;
    case smallTenorCode: drawTenorSm(drawer, canvas); break;
    case smallBassCode: drawBassSm(drawer, canvas); break;
    // An unknown code draws no clef, but the control points are still drawn.
    default: break;
    }
    drawCP(drawer, canvas);
}

}  // namespace tessarel
