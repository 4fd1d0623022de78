// Lumora signs: most are one glyph of the music font placed by fractions of the
// point size around the point; a few are drawn shapes or text.
#include "model/lumora/LMLumoraOrnament.h"

#include <string>
#include <string_view>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "model/notes/LMLute.h"

namespace tessarel {

namespace {

// The serif family of the fonts installed with the program, standing in for the
// outside "Tablature" font as the lute notes draw it.
constexpr std::string_view lumoraLuteFamily = "Times";
// Dot and tenuto glyphs are named because several signs share them: the dot serves drawDots and
// both combined signs, the tenuto serves drawTenuto and the same two.
constexpr int lumoraDotSymbol = 4;
constexpr int lumoraTenutoSymbol = 5;

}  // namespace

// Turns offsets given as fractions of the point size into a position, so a sign keeps its place
// relative to the point at any size. At point size 24, drawSigna's -0.25 puts the glyph 6 to the
// left of x1(). It does not choose the font size; drawImage must have set the music font first.
void LMLumoraOrnament::placeSign(Drawer& drawer, Canvas& canvas, int symbol, float a, float b) const
{
    const float ps = pointSize();
    drawer.placeMusicCharCodeAt(canvas, symbol, 1, x1() + a * ps, y1() + b * ps, ps);
}

void LMLumoraOrnament::drawSigna(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 30, -0.25f, 0.0f);
}

void LMLumoraOrnament::drawRepeatSign(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 59, -0.3f, -0.25f);
}

void LMLumoraOrnament::drawComma(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 31, -0.1f, 0.05f);
}

void LMLumoraOrnament::drawPedOff(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 61, -0.18f, -0.18f);
}

// The stroke count, 1 to 3, comes from the routine code in drawImage, not from a field.
void LMLumoraOrnament::drawTremolo(Drawer& drawer, Canvas& canvas, int strokes) const
{
    drawer.PSDrawTrem(canvas, x1(), y1(), pointSize(), strokes);
}

void LMLumoraOrnament::drawAccent(Drawer& drawer, Canvas& canvas) const
{
    // The y offset is a fraction plus a twelfth of the point size: at 24 that is 0.72 + 2, or 2.72
    // subtracted from y1().
    placeSign(drawer, canvas, 3, -0.16f, -0.03f - 1.0f / 12.0f);
}

void LMLumoraOrnament::drawHat(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 6, -0.13f, -0.23f);
}

void LMLumoraOrnament::drawHatR(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 7, -0.13f, -0.23f);
}

void LMLumoraOrnament::drawTenuto(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, lumoraTenutoSymbol, -0.13f, 0.06f);
}

void LMLumoraOrnament::drawDotTenuto(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, lumoraDotSymbol, -0.04f, 0.04f);
    placeSign(drawer, canvas, lumoraTenutoSymbol, -0.12f, -0.06f);
}

void LMLumoraOrnament::drawTenutoDot(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, lumoraDotSymbol, -0.04f, 0.05f);
    placeSign(drawer, canvas, lumoraTenutoSymbol, -0.12f, 0.16f);
}

void LMLumoraOrnament::drawCoda(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 35, -0.23f, 0.0f);
}

void LMLumoraOrnament::drawDownbow(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 37, -0.17f, -0.15f);
}

void LMLumoraOrnament::drawFermata1(Drawer& drawer, Canvas& canvas) const
{
    // Both fermatas share this x offset, -6.16 at point size 24; their y offsets have opposite
    // signs, which puts them on either side of the point.
    placeSign(drawer, canvas, 39, -0.34f + 1.0f / 12.0f, -0.1f);
}

void LMLumoraOrnament::drawFermata2(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 40, -0.34f + 1.0f / 12.0f, 0.15f);
}

// Combines a music glyph with brackets set as ordinary text; the spaces inside the string leave
// room for the glyph between them.
void LMLumoraOrnament::drawGraceBracket(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    // Replaces the size drawImage set and is not undone here; the next ornament sets its own size
    // again before drawing.
    drawer.setMusicFont(0.666f * ps);
    drawer.placeMusicCharCodeAt(canvas, 75, 1, x1() - 0.125f * ps, y1(), ps);
    const DrawerFont font = drawer.makeFont("Helvetica", 0.5f * ps);
    // The text call takes its colour as an argument, so the choice between selection colour and
    // image colour is made here as well.
    drawer.placeColouredStringAt(canvas, "(    )", x1() - 0.48f * ps, y1() - 0.25f * ps, font,
        canvasColor(isSelected() ? colourForDrawing(Drawer::isPrinting(canvas)) : imageColor()));
}

void LMLumoraOrnament::drawGuitarChart(Drawer& drawer, Canvas& canvas) const
{
    drawer.PSGuitarChar(canvas, x1(), y1(), pointSize());
}

// A slur of fixed shape, one point size long and a quarter high in the middle: at point size 24
// its points lie at (0, 0), (12, 6) and (24, 0) from the object's point. The second point of the
// bow is derived, not stored.
void LMLumoraOrnament::drawLVUp(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    drawer.PSSlur(canvas, x1(), y1(), x1() + 0.5f * ps, y1() + 0.25f * ps, x1() + ps, y1(), ps,
        drawer.preferences().slurThickness * ps);
}

// m_numDots, the dot count in drawDots, here says how far the ledger lines reach, in steps of a
// quarter of the point size. At point size 24 a value of 3 reaches y1() + 18; drawLedgerD goes the
// same distance the other way.
void LMLumoraOrnament::drawLedgerU(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    drawer.PSDrawLedgersUp(canvas, x1() - 0.15f * ps, y1(), ps / 4.0f, y1() + static_cast<float>(m_numDots) * ps / 4.0f,
        ps, ps, drawer.musicFont());
}

void LMLumoraOrnament::drawLedgerD(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    drawer.PSDrawLedgersDown(canvas, x1() - 0.15f * ps, y1(), ps / 4.0f,
        y1() - static_cast<float>(m_numDots) * ps / 4.0f, ps, ps, drawer.musicFont());
}

void LMLumoraOrnament::drawMordent(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 33, -0.3f, -0.1f);
}

void LMLumoraOrnament::drawHnOpen(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    // The glyph is a third larger than the point size, 32 for 24, and both the font and the
    // placement must get this size. The offsets still use the plain point size.
    const float size = ps / 0.75f;
    drawer.setMusicFont(size);
    drawer.placeMusicCharCodeAt(canvas, 15, 1, x1() - 0.07f * ps, y1() + 0.01f * ps, size);
}

void LMLumoraOrnament::drawPed(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 60, -0.4f, -0.15f);
}

void LMLumoraOrnament::drawUpbow(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 36, -0.12f, -0.2f);
}

void LMLumoraOrnament::drawTurn(Drawer& drawer, Canvas& canvas) const
{
    placeSign(drawer, canvas, 32, -0.32f, 0.0f);
}

void LMLumoraOrnament::drawDots(Drawer& drawer, Canvas& canvas) const
{
    // Dots are a fifth of the point size apart: at 24 their x offsets are -1, 3.8 and 8.6. A count
    // of zero or less draws none.
    for (int32_t dot = 0; dot < m_numDots; ++dot)
        placeSign(drawer, canvas, lumoraDotSymbol, -1.0f / 24.0f + 0.2f * static_cast<float>(dot), 1.0f / 24.0f);
}

void LMLumoraOrnament::drawLute(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    const DrawerFont font = drawer.makeFont(lumoraLuteFamily, 0.6f * ps);
    // Only the first entry of m_luteChar is printed, after lutePrintedText has turned it into
    // text. As with the grace bracket, the colour is passed in with the string.
    drawer.placeColouredStringAt(canvas, lutePrintedText(m_luteChar[0]), x1() - 0.14f * ps, y1(), font,
        canvasColor(isSelected() ? colourForDrawing(Drawer::isPrinting(canvas)) : imageColor()));
}

void LMLumoraOrnament::drawSpike(Drawer& drawer, Canvas& canvas) const
{
    drawer.PSspikeAbove(canvas, x1(), y1(), pointSize());
}

void LMLumoraOrnament::drawSpikeR(Drawer& drawer, Canvas& canvas) const
{
    drawer.PSspikeBelow(canvas, x1(), y1(), pointSize());
}

// Colour and music font are prepared once, then the routine code picks one helper. An unknown code
// draws no sign but still reaches drawCP.
void LMLumoraOrnament::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    // Needed before the switch because placeSign relies on it; helpers that want another size set
    // it again themselves.
    drawer.setMusicFont(pointSize());
    switch (routineCode()) {
    case segnoCode: drawSigna(drawer, canvas); break;
    case repeatSignCode: drawRepeatSign(drawer, canvas); break;
    case commaCode: drawComma(drawer, canvas); break;
    case pedalOffCode: drawPedOff(drawer, canvas); break;
    case tremolo1Code: drawTremolo(drawer, canvas, 1); break;
    case tremolo2Code: drawTremolo(drawer, canvas, 2); break;
    case tremolo3Code: drawTremolo(drawer, canvas, 3); break;
    // Both accent codes give the same glyph at the same place.
    case accentCode:
    case accent2Code: drawAccent(drawer, canvas); break;
    case hatAboveCode: drawHat(drawer, canvas); break;
    case hatBelowCode: drawHatR(drawer, canvas); break;
    case tenutoCode: drawTenuto(drawer, canvas); break;
    case dotTenutoCode: drawDotTenuto(drawer, canvas); break;
    case tenutoDotCode: drawTenutoDot(drawer, canvas); break;
    case codaCode: drawCoda(drawer, canvas); break;
    case downBowCode: drawDownbow(drawer, canvas); break;
    case fermataAboveCode: drawFermata1(drawer, canvas); break;
    case fermataBelowCode: drawFermata2(drawer, canvas); break;
    case graceBracketCode: drawGraceBracket(drawer, canvas); break;
    case guitarChartCode: drawGuitarChart(drawer, canvas); break;
    case laissezVibrerCode: drawLVUp(drawer, canvas); break;
    case ledgersUpCode: drawLedgerU(drawer, canvas); break;
    case mordentCode: drawMordent(drawer, canvas); break;
    case harmonicCode: drawHnOpen(drawer, canvas); break;
    case pedalCode: drawPed(drawer, canvas); break;
    case upBowCode: drawUpbow(drawer, canvas); break;
    case turnCode: drawTurn(drawer, canvas); break;
    case dotsCode: drawDots(drawer, canvas); break;
    case ledgersDownCode: drawLedgerD(drawer, canvas); break;
    case luteCode: drawLute(drawer, canvas); break;
    case spikeAboveCode: drawSpike(drawer, canvas); break;
    case spikeBelowCode: drawSpikeR(drawer, canvas); break;
    default: break;
    }
    drawCP(drawer, canvas);
}

}  // namespace tessarel
