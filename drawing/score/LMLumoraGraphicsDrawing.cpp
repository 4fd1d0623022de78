// Lumora graphics: braces, arpeggios, lines of every style, trill and octava
// lines, erasers, tuplet brackets, hairpins, measure rests, boxes and ovals, all
// drawn from the two points at the object's own point size.
#include "model/lumora/LMLumoraGraphics.h"

#include <algorithm>
#include <cmath>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// Draws every Lumora graphics object from its two points, with sizes scaled by its point size.
// drawImage is the entry: it skips objects outside the drawn area, sets the object's colour, picks
// a helper or drawer call by routine code, and ends with drawCP. Lines and outlined shapes then
// replace that colour through setLineColor, and filled shapes set their own fill, so the colour
// must be set before the helpers run. Dash state lives in the drawer and is shared by what draws
// next, so a helper that turns it on also turns it off.
Color lumoraGraphicsColour(const Colour& colour)
{
    return canvasColor(colour);
}

Colour lumoraWhite()
{
    return Colour::calibratedWhite(1.0f, 1.0f);
}

}  // namespace

// Sets fill and stroke alike, so a drawer call that does both, or either, gets one colour. It
// replaces what setColor chose in drawImage: an unselected line is black whatever colour the
// object holds.
void LMLumoraGraphics::setLineColor(Canvas& canvas) const
{
    const Colour colour = isSelected() ? colourForDrawing(Drawer::isPrinting(canvas)) : Colour::black();
    canvas.setFillColor(lumoraGraphicsColour(colour));
    canvas.setStrokeColor(lumoraGraphicsColour(colour));
}

// Passes x1() for both ends, so the brace stands upright even when the second point lies off to
// one side.
void LMLumoraGraphics::drawCBrace(Drawer& drawer, Canvas& canvas) const
{
    drawer.PSPianoBrace(canvas, x1(), y1(), x1(), y2(), pointSize());
}

void LMLumoraGraphics::drawBrace(Drawer& drawer, Canvas& canvas) const
{
    drawer.setMusicFont(pointSize());
    // The larger y goes first whichever point holds it: y values 10 and 50 give 50, 10, and so do
    // 50 and 10.
    drawer.PSBrace(canvas, x1(), std::max(y1(), y2()), std::min(y1(), y2()), pointSize());
}

// The style comes from m_lineType and the dashes from m_isDashed, not from the routine code, so
// the codes that drawImage sends here differ only through these fields.
void LMLumoraGraphics::drawLine(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    const float w = m_lineWidth;
    const float ax = x1();
    const float ay = y1();
    const float bx = x2();
    const float by = y2();
    setLineColor(canvas);
    if (m_isDashed)
        drawer.PSSetDotted(canvas, ps);
    switch (m_lineType) {
    case 0: drawer.drawLineWithWidth(canvas, ax, ay, bx, by, w); break;
    case 1: drawer.PSArrowLine(canvas, ax, ay, bx, by, ps, w); break;
    case 2: drawer.PSDoubleArrowLine(canvas, ax, ay, bx, by, ps, w); break;
    case 3: drawer.PSBracketSingle(canvas, ax, ay, bx, by, ps, w); break;
    case 4: drawer.PSBracketAbove(canvas, ax, ay, bx, by, ps, w); break;
    case 5: drawer.PSBracketBelow(canvas, ax, ay, bx, by, ps, w); break;
    case 6: drawer.PSTupletAbove(canvas, ax, ay, bx, by, ps, w); break;
    case 7: drawer.PSTupletBelow(canvas, ax, ay, bx, by, ps, w); break;
    // The glissando styles, 8 and 17, take the music font in place of the line width, so
    // m_lineWidth has no effect on them.
    case 8: drawer.PSGliss(canvas, ax, ay, bx, by, ps, drawer.musicFont()); break;
    case 9: drawer.PSPianoDownUp(canvas, ax, ay, bx, by, ps, w); break;
    case 10: drawer.PSPianoStart(canvas, ax, ay, bx, by, ps, w); break;
    case 11: drawer.PSPianoEnd(canvas, ax, ay, bx, by, ps, w); break;
    // The ending styles, 12 to 14 and 19, are not given the second y; they are placed at the first
    // point's height alone.
    case 12: drawer.PSFirstEnding(canvas, ax, ay, bx, ps, w); break;
    case 13: drawer.PSSecondEnding(canvas, ax, ay, bx, ps, w); break;
    case 14: drawer.PSNoEnding(canvas, ax, ay, bx, ps, w); break;
    case 15: drawer.PSBracketSingleUp(canvas, ax, ay, bx, by, ps, w); break;
    case 16: drawer.PSOmbrelAbove(canvas, ax, ay, bx, by, ps, w); break;
    case 17: drawer.PSGlissArrow(canvas, ax, ay, bx, by, ps, drawer.musicFont()); break;
    case 18: drawer.PSOmbrelBelow(canvas, ax, ay, bx, by, ps, w); break;
    case 19: drawer.PSOtherEnding(canvas, ax, ay, bx, ps, w); break;
    // An unknown style draws nothing but still reaches the reset below, so the dotted state cannot
    // leak into the next object.
    default: break;
    }
    if (m_isDashed)
        drawer.PSSetSolid(canvas, ps);
}

// The horizontal eraser repeats y1() and the vertical one repeats x1(), which keeps them straight
// when the points are not aligned; the free one uses both points as they are.
void LMLumoraGraphics::drawEraser(Drawer& drawer, Canvas& canvas) const
{
    switch (routineCode()) {
    case eraserHorizontalCode: drawer.PSErase(canvas, x1(), y1(), x2(), y1()); break;
    case eraserFreeCode: drawer.PSErase(canvas, x1(), y1(), x2(), y2()); break;
    case eraserVerticalCode: drawer.PSErase(canvas, x1(), y1(), x1(), y2()); break;
    default: break;
    }
}

namespace {

// The gap a tuplet bracket leaves for its number: wider for two digits.
float lumoraTupletGap(int32_t number, float ps)
{
    return number < 10 ? ps * 0.17f : ps * 0.3f;
}

}  // namespace

void LMLumoraGraphics::drawTupletAbove(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    // Zero means no number: the plain bracket is drawn and the number step is skipped.
    if (m_tupletValue == 0) {
        drawer.PSMTupletAbove(canvas, x1(), y1(), x2(), y2(), ps);
        return;
    }
    // The same gap rule serves both sides; only the sign argument differs, 1 here and -1 in
    // drawTupletBelow. At point size 20 a 3 gets a gap of 3.4 and a 12 gets 6.
    drawer.PSTupletBracket(canvas, 1.0f, x1(), y1(), x2(), y2(), ps, lumoraTupletGap(m_tupletValue, ps));
    // The number sits halfway between the end points, so it follows a sloping bracket: ends (100,
    // 40) and (160, 52) put it at (130, 46).
    drawer.PSDrawTuplet(canvas, m_tupletValue, (x1() + x2()) / 2.0f, (y1() + y2()) / 2.0f, ps);
}

void LMLumoraGraphics::drawTupletBelow(Drawer& drawer, Canvas& canvas) const
{
    const float ps = pointSize();
    if (m_tupletValue == 0) {
        drawer.PSMTupletBelow(canvas, x1(), y1(), x2(), y2(), ps);
        return;
    }
    drawer.PSTupletBracket(canvas, -1.0f, x1(), y1(), x2(), y2(), ps, lumoraTupletGap(m_tupletValue, ps));
    drawer.PSDrawTuplet(canvas, m_tupletValue, (x1() + x2()) / 2.0f, (y1() + y2()) / 2.0f, ps);
}

void LMLumoraGraphics::drawCrescendo(Drawer& drawer, Canvas& canvas) const
{
    drawer.PSDrawCresc(canvas, x1(), y1(), x2(), y2(), pointSize());
}

// Only the outline honours m_isDashed and m_lineWidth; the two fills ignore both. A fill method
// other than the three cases draws nothing.
void LMLumoraGraphics::drawBox(Drawer& drawer, Canvas& canvas) const
{
    // The y values are put in order, so the box is the same whichever of the two points is higher;
    // the width stays x2() - x1() as stored.
    const float lower = std::min(y1(), y2());
    const float height = std::fabs(y2() - y1());
    switch (m_fillMethod) {
    case outline: {
        setLineColor(canvas);
        const Rect frame {x1(), lower, x2() - x1(), height};
        if (m_isDashed)
            drawer.PSFrameDashedRectWithWidth(canvas, m_lineWidth, frame);
        else
            drawer.PSFrameRectWithWidth(canvas, m_lineWidth, frame);
        return;
    }
    case filledBlack:
    case filledWhite: {
        // Selection wins over the fill method, so a selected white box is painted in the selection
        // colour, not in white.
        const Colour colour = isSelected() ? colourForDrawing(Drawer::isPrinting(canvas))
            : m_fillMethod == filledBlack   ? Colour::black()
                                            : lumoraWhite();
        canvas.setFillColor(lumoraGraphicsColour(colour));
        // The filled box reaches past its points, 0.9 on the left and 0.85 on the right: x from
        // 100 to 200 fills from 99.1 to 200.85. The height is not widened.
        drawer.PSFillRect(canvas, {x1() - 0.9, lower, x2() - x1() + 1.75, height});
        return;
    }
    default: return;
    }
}

void LMLumoraGraphics::drawOval(Drawer& drawer, Canvas& canvas) const
{
    const float lower = std::min(y1(), y2());
    const float height = std::fabs(y2() - y1());
    // Sets the fill colour alone, with selection taking precedence over the plain colour; the
    // outline case needs the stroke too and goes through setLineColor.
    const auto fill = [&](const Colour& plain) {
        canvas.setFillColor(lumoraGraphicsColour(isSelected() ? colourForDrawing(Drawer::isPrinting(canvas)) : plain));
    };
    switch (m_fillMethod) {
    case outline:
        setLineColor(canvas);
        if (m_isDashed)
            drawer.PSFrameDashedOvalWithWidth(canvas, x1(), lower, x2() - x1(), height, m_lineWidth);
        else
            drawer.PSFrameOval(canvas, x1(), lower, x2() - x1(), height, m_lineWidth);
        return;
    case filledBlack:
        fill(Colour::black());
        drawer.PSFillOval(canvas, x1(), lower, x2() - x1(), height);
        return;
    case filledWhite:
        fill(lumoraWhite());
        drawer.PSFillOval(canvas, x1(), y1(), x2() - x1(), y2() - y1());
        return;
    default: return;
    }
}

void LMLumoraGraphics::drawImage(const DrawContext& context)
{
    // Leaves before any canvas state is touched, so an object out of view costs only the bounds
    // test.
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float ps = pointSize();
    switch (routineCode()) {
    case curlyBraceCode:
    case curlyBraceCode2:
    case curlyBraceCode3: drawCBrace(drawer, canvas); break;
    case straightBraceCode: drawBrace(drawer, canvas); break;
    case arpeggioCode: drawer.PSArpeggio(canvas, x1(), y1(), y2(), ps); break;
    // All seven codes share drawLine, which works out style and dashes from the fields.
    case slashCode:
    case lineCode1:
    case dashedLineCode1:
    case lineCode2:
    case lineCode3:
    case dashedLineCode2:
    case styledLineCode: drawLine(drawer, canvas); break;
    // Trills, octava lines and measure rests get x1(), y1() and x2() but no y2(), so the second
    // point sets only how far they run.
    case trillCode: drawer.PSTrill(canvas, drawer.musicFont(), 0, x1(), y1(), x2(), ps); break;
    case eraserHorizontalCode:
    case eraserFreeCode:
    case eraserVerticalCode: drawEraser(drawer, canvas); break;
    case tupletAboveCode: drawTupletAbove(drawer, canvas); break;
    case tupletBelowCode: drawTupletBelow(drawer, canvas); break;
    case octavaAboveCode: drawer.PSOctavaAbove(canvas, x1(), y1(), x2(), ps); break;
    case octavaBelowCode: drawer.PSOctavaBelow(canvas, x1(), y1(), x2(), ps); break;
    case hairpinCode: drawCrescendo(drawer, canvas); break;
    case measureRestCode: drawer.PSMeasureRest(canvas, m_drawNumber, drawer.musicFont(), x1(), y1(), x2(), ps); break;
    case boxCode: drawBox(drawer, canvas); break;
    case ovalCode: drawOval(drawer, canvas); break;
    default: break;
    }
    // Reached for every code, including one the switch does not know.
    drawCP(drawer, canvas);
}

}  // namespace tessarel
