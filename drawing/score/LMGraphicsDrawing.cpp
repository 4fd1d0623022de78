// How the two-point graphics draw: lines by their type, frames and fills,
// braces, trill and octava lines, hairpins, and the pieces of a graphic split
// over system breaks.
#include <algorithm>
#include <cmath>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"
#include "settings/Preferences.h"

namespace tessarel {

// Paints graphics spanned by two points, choosing the drawing routine from the routine code and,
// for lines, from the line type. A shape whose points lie in different measures and cross a system
// break goes to a split routine, which walks the systems from the first point to the second and
// draws a start, middle and end piece, each only when its measure is on the page. Colour and
// dashes are canvas state set around each shape, so they have to be set before it and the dashes
// ended after it. Hairpins also share a stored centre height, filled in before first use.
float LMGraphics::max3(float a, float b, float c)
{
    float best = a;
    if (b > best)
        best = b;
    if (c > best)
        best = c;
    return best;
}

float LMGraphics::min3(float a, float b, float c)
{
    float best = a;
    if (b < best)
        best = b;
    if (c < best)
        best = c;
    return best;
}

// Sets fill and stroke alike, so a routine may fill or stroke and still come out in the line
// colour. Selection plays no part here; setPieceColour adds it.
void LMGraphics::setLineColor(Canvas& canvas) const
{
    const Color color = canvasColor(m_lineColor);
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

// This replaces the stroke colour as well, so a frame drawn after a fill has to set its own colour
// again.
void LMGraphics::setFillColor(Canvas& canvas) const
{
    const Color color = canvasColor(m_fillColor);
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

void LMGraphics::setPieceColour(const DrawContext& context) const
{
    // The selection colour wins over the line colour for the whole piece, on both fill and stroke.
    if (isSelected()) {
        const Color color = canvasColor(preferences().selectionColour());
        context.canvas.setFillColor(color);
        context.canvas.setStrokeColor(color);
    } else {
        setLineColor(context.canvas);
    }
}

int32_t LMGraphics::dashKind() const
{
    // Kinds 1 to 3 are dashed and any other stored value counts as solid, so dashOn and dashOff
    // both do nothing for it.
    return m_dashLineType >= 1 && m_dashLineType <= 3 ? m_dashLineType : 0;
}

namespace {

float graphicsDashScale(int32_t kind)
{
    // The factor multiplies the point size: at size 24, kind 1 gives 24, kind 2 gives 12 and kind
    // 3 gives 48.
    switch (kind) {
    case 2: return 0.5f;
    case 3: return 2.0f;
    default: return 1.0f;
    }
}

}  // namespace

void LMGraphics::dashOn(const DrawContext& context) const
{
    // The dash pattern stays on the canvas until dashOff, so a routine that calls this must not
    // return before the matching call.
    if (const int32_t kind = dashKind(); kind != 0)
        context.drawer.PSSetDotted(context.canvas, pointSize() * graphicsDashScale(kind));
}

void LMGraphics::dashOff(const DrawContext& context) const
{
    // Works out the same kind and scale again instead of remembering them, so neither the dash
    // type nor the point size may change between the two calls.
    if (const int32_t kind = dashKind(); kind != 0)
        context.drawer.PSSetSolid(context.canvas, pointSize() * graphicsDashScale(kind));
}

// ---- Dispatch ----------------------------------------------------------------------------------------

void LMGraphics::drawImage(const DrawContext& context)
{
    // A graphic outside the drawn area returns before the page is recorded, so it keeps the page
    // of its last real drawing.
    if (!context.meets(imageBounds()))
        return;
    // Recorded ahead of the dispatch, so it is already current while the pieces and markers are
    // drawn.
    m_hitPage = context.drawingPage;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    // This is the starting colour for the cases that set none themselves, such as braces, trills
    // and hairpins; lines, ovals and rectangles replace it.
    setColor(canvas);
    const float ps = pointSize();
    switch (routineCode()) {
    case braceCode: drawBrace(context); break;
    case pianoBraceCode: drawCBrace(context); break;
    case horizontalLineCode: drawHorLine(context); break;
    case lineCode: drawLine(context); break;
    case ovalCode: {
        const float w = x2() - x1();
        const float h = y2() - y1();
        // Fill method 0 is a frame alone, 1 a fill alone and 2 both; any other value paints
        // neither. The fill goes first so that it cannot cover the inner half of the frame's
        // stroke.
        if (m_fillMethod == 2 || m_fillMethod == 1) {
            setFillColor(canvas);
            drawer.PSFillOval(canvas, x1(), y1(), w, h);
        }
        if (m_fillMethod == 2 || m_fillMethod == 0) {
            // A frame alone keeps its own colour when selected; its handles show the selection.
            if (m_fillMethod == 2 && isSelected())
                setPieceColour(context);
            else
                setLineColor(canvas);
            dashOn(context);
            drawer.PSFrameOval(canvas, x1(), y1(), w, h, m_lineWidth);
            dashOff(context);
        }
        break;
    }
    case rectangleCode: {
        // The frame gets its lower y and a positive height whichever point is higher: y1 = 50 and
        // y2 = 20 give a start of 20 and a height of 30. The fills below pass the signed height
        // instead.
        const Rect normal {x1(), std::min(y1(), y2()), x2() - x1(), std::fabs(y2() - y1())};
        if (m_fillMethod == 2) {
            setFillColor(canvas);
            drawer.PSFillRect(canvas, {x1(), y1(), x2() - x1(), y2() - y1()});
        } else if (m_fillMethod == 1) {
            setFillColor(canvas);
            // With no frame to cover its edges, the fill is widened a little: from x1 = 100 to x2
            // = 200 it runs from 99.1 to 200.85.
            drawer.PSFillRect(canvas, {x1() - 0.9f, y1(), (x2() - x1()) + 1.75f, y2() - y1()});
        }
        if (m_fillMethod == 2 || m_fillMethod == 0) {
            // Same rule as for the oval: the selection colour is used on the frame only when there
            // is a fill as well.
            if (m_fillMethod == 2 && isSelected())
                setPieceColour(context);
            else
                setLineColor(canvas);
            dashOn(context);
            drawer.PSFrameRectWithWidth(canvas, m_lineWidth, normal);
            dashOff(context);
        }
        break;
    }
    // The horizontal offset is added to the arpeggio here and to no other shape in this switch.
    case arpeggioCode: drawer.PSArpeggio(canvas, x1() + xOffset(), y1(), y2(), ps); break;
    case hairpinCode: drawCrescendo(context); break;
    case trillCode: drawTrill(context); break;
    // Both kinds of measure rest draw alike, level at y1 from x1 to x2, so y2 has no effect on
    // them.
    case measureRestCode:
    case fixedMeasureRestCode: drawer.PSMeasureRest(canvas, m_drawNumber, drawer.musicFont(), x1(), y1(), x2(), ps); break;
    case octavaCode: drawOctava(context); break;
    case octavaBassoCode: drawOctavaBasso(context); break;
    case systemDividerCode: drawSystemDivider(context); break;
    case pianoBraceEndCode: drawCBraceEnd(context); break;
    case braceEndCode: drawBraceEnd(context); break;
    default: break;
    }
    // Reached for unknown codes too, so such a graphic still gets its control points although it
    // has no shape.
    drawCP(drawer, canvas);
}

// ---- Lines by type ---------------------------------------------------------------------------------------

void LMGraphics::drawLine(const DrawContext& context)
{
    // Replaces the colour set in drawImage, because a line shows its selection by colour.
    setPieceColour(context);
    dashOn(context);
    Drawer& d = context.drawer;
    Canvas& c = context.canvas;
    const float ax = x1();
    const float ay = y1();
    const float bx = x2();
    const float by = y2();
    const float ps = pointSize();
    const float w = m_lineWidth;
    const int font = d.musicFont();
    // Most types take both points, but the ending types (12 to 14 and 19) and the octave types (20
    // to 23) take only the second x, so they stay level at y1. Types 8, 17 and 20 to 23 are not
    // given the line width either.
    switch (m_lineType) {
    case 0: d.drawLineWithWidth(c, ax, ay, bx, by, w); break;
    case 1: d.PSArrowLine(c, ax, ay, bx, by, ps, w); break;
    case 2: d.PSDoubleArrowLine(c, ax, ay, bx, by, ps, w); break;
    case 3: d.PSBracketSingle(c, ax, ay, bx, by, ps, w); break;
    case 4: d.PSBracketAbove(c, ax, ay, bx, by, ps, w); break;
    case 5: d.PSBracketBelow(c, ax, ay, bx, by, ps, w); break;
    case 6: d.PSTupletAbove(c, ax, ay, bx, by, ps, w); break;
    case 7: d.PSTupletBelow(c, ax, ay, bx, by, ps, w); break;
    case 8: d.PSGliss(c, ax, ay, bx, by, ps, font); break;
    case 9: d.PSPianoDownUp(c, ax, ay, bx, by, ps, w); break;
    case 10: d.PSPianoStart(c, ax, ay, bx, by, ps, w); break;
    case 11: d.PSPianoEnd(c, ax, ay, bx, by, ps, w); break;
    case 12: d.PSFirstEnding(c, ax, ay, bx, ps, w); break;
    case 13: d.PSSecondEnding(c, ax, ay, bx, ps, w); break;
    case 14: d.PSNoEnding(c, ax, ay, bx, ps, w); break;
    case 15: d.PSBracketSingleUp(c, ax, ay, bx, by, ps, w); break;
    case 16: d.PSOmbrelAbove(c, ax, ay, bx, by, ps, w); break;
    case 17: d.PSGlissArrow(c, ax, ay, bx, by, ps, font); break;
    case 18: d.PSOmbrelBelow(c, ax, ay, bx, by, ps, w); break;
    case 19: d.PSOtherEnding(c, ax, ay, bx, ps, w); break;
    case 20: d.PSOctavaAbove(c, ax, ay, bx, ps); break;
    case 21: d.PSOctavaBelow(c, ax, ay, bx, ps); break;
    case 22: d.PSFifteenAbove(c, ax, ay, bx, ps); break;
    case 23: d.PSFifteenBelow(c, ax, ay, bx, ps); break;
    case 24: d.PSBracketSingleLeft(c, ax, ay, bx, by, ps, w); break;
    case 25: d.PSPianoMidEnd(c, ax, ay, bx, by, ps, w); break;
    // The six squiggles share one routine, which receives the line type to tell them apart.
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31: d.PSSquiggle(c, ax, ay, bx, by, ps, w, m_lineType); break;
    default: break;
    }
    // An unknown type also ends up here, so the dashes never outlast the call.
    dashOff(context);
}

void LMGraphics::drawHorLine(const DrawContext& context)
{
    // The measure comparison comes first, so a line within one measure never needs the system
    // test. A line over several measures of the same system is still drawn whole.
    if (m_measureNum2 != measureNum() && crossesSystemCres())
        drawSplitLine(context);
    else
        drawLine(context);
}

// ---- Braces and divider ------------------------------------------------------------------------------

void LMGraphics::drawBrace(const DrawContext& context)
{
    // The font size is set before the brace is drawn. The larger y is passed first whichever point
    // holds it, so dragging one end past the other does not turn the brace over.
    context.drawer.setMusicFont(pointSize());
    context.drawer.PSBrace(context.canvas, x1(), std::max(y1(), y2()), std::min(y1(), y2()), pointSize());
}

void LMGraphics::drawBraceEnd(const DrawContext& context)
{
    // Same order as in drawBrace: font first, then the larger y before the smaller.
    context.drawer.setMusicFont(pointSize());
    context.drawer.PSBraceEnd(context.canvas, x1(), std::max(y1(), y2()), std::min(y1(), y2()), pointSize());
}

void LMGraphics::drawCBrace(const DrawContext& context)
{
    // x1 is used for both ends, which keeps the brace upright whatever x2 holds.
    context.drawer.PSPianoBrace(context.canvas, x1(), y1(), x1(), y2(), pointSize());
}

void LMGraphics::drawCBraceEnd(const DrawContext& context)
{
    // Upright at x1 in the same way as drawCBrace.
    context.drawer.PSReversePianoBrace(context.canvas, x1(), y1(), x1(), y2(), pointSize());
}

void LMGraphics::drawSystemDivider(const DrawContext& context)
{
    // Only x2 is taken from the second point; the height comes from y1.
    context.drawer.PSSystemDivider(context.canvas, x1(), y1(), x2(), pointSize());
}

// ---- Trill and octava lines ------------------------------------------------------------------------------

void LMGraphics::drawTrill(const DrawContext& context)
{
    // A trill within one system is drawn whole below; only a real system break goes to the
    // piecewise routine.
    if (m_measureNum2 != measureNum() && crossesSystemCres()) {
        drawSplitTrill(context);
        return;
    }
    // The dash type goes in as stored, not through dashKind, and dashOn is not called: the trill
    // routine gets the value and deals with it itself.
    context.drawer.PSTrill(
        context.canvas, context.drawer.musicFont(), m_dashLineType, x1(), y1(), x2(), pointSize());
}

void LMGraphics::drawOctava(const DrawContext& context)
{
    // The unsplit line below is level at y1 and ignores y2, whereas the end piece of a split one
    // is placed at y2.
    if (m_measureNum2 != measureNum() && crossesSystemCres()) {
        drawSplitOctava(context);
        return;
    }
    context.drawer.PSOctavaAbove(context.canvas, x1(), y1(), x2(), pointSize());
}

void LMGraphics::drawOctavaBasso(const DrawContext& context)
{
    // Follows drawOctava, with the routines for the line below.
    if (m_measureNum2 != measureNum() && crossesSystemCres()) {
        drawSplitOctavaBasso(context);
        return;
    }
    context.drawer.PSOctavaBelow(context.canvas, x1(), y1(), x2(), pointSize());
}

// ---- Hairpins -------------------------------------------------------------------------------------------

void LMGraphics::drawCrescendo(const DrawContext& context)
{
    // Zero stands for a centre not yet set, so it is filled in before any branch reads it. A
    // centre that really lies at 0 is worked out afresh at each drawing.
    if (m_crescMidY == 0.0f)
        calcDefaultMid();
    // The order of the measures gives the direction. The first point is the closed end, so a
    // second point in a later measure opens forwards over the following systems, and one in an
    // earlier measure opens backwards over the preceding ones.
    if (measureNum() < m_measureNum2 && crossesSystemCres()) {
        drawSplitCresc(context);
        return;
    }
    if (m_measureNum2 < measureNum() && crossesSystemCres()) {
        drawSplitDecresc(context);
        return;
    }
    if (m_hasNiente)
        context.drawer.PSDrawCrescNienteNew(context.canvas, x1(), y1(), x2(), y2(), m_crescMidY, pointSize());
    else
        context.drawer.PSDrawCrescNew(context.canvas, x1(), y1(), x2(), y2(), m_crescMidY, pointSize());
}

void LMGraphics::calcDefaultMid()
{
    // The centre belongs beside the open end. For a split hairpin that is on the second point's
    // staff, at the first point's step: a staff at 300 with a staff space of 4 and step 5 gives
    // 320. Without a split or a second staff the centre is level with y1.
    if (routineCode() == hairpinCode && m_isSplit != NotSplit && m_staffAssoc2 != nullptr)
        m_crescMidY = m_staffAssoc2->y1() + m_staffAssoc2->staffSpace() * static_cast<float>(steps());
    else
        m_crescMidY = y1();
}

void LMGraphics::straightenCresc()
{
    // Half the opening, taken before the centre moves so that straightening keeps the width. With
    // y2 = 112 and a centre of 104 it is 8; if y1 is 100, an unsplit hairpin ends with its centre
    // at 100 and y2 at 108.
    const float d = y2() - m_crescMidY;
    if (m_isSplit == SplitCresc || m_isSplit == SplitDecresc) {
        // Without the second staff there is no height to straighten to, so the hairpin is left
        // exactly as it was.
        if (m_staffAssoc2 == nullptr)
            return;
        m_crescMidY = m_staffAssoc2->y1() + m_staffAssoc2->staffSpace() * static_cast<float>(steps());
        setCoords(x1(), y1(), x2(), m_crescMidY + d);
    } else if (m_isSplit == NotSplit) {
        m_crescMidY = y1();
        setCoords(x1(), y1(), x2(), y1() + d);
    }
    // Has to follow setCoords, since the second point's height has just changed.
    countSteps2();
}

// ---- Markers of selected points ----------------------------------------------------------------------------

void LMGraphics::drawSelectedCP1(Drawer& drawer, Canvas& canvas) const
{
    // The two ends of a split graphic may be on different pages, so each marker is tied to the
    // page of its own measure.
    if (pointOnPage(measureNum()))
        LMImage::drawSelectedCP1(drawer, canvas);
}

void LMGraphics::drawSelectedCP2(Drawer& drawer, Canvas& canvas) const
{
    // Tests the second point's measure, so this marker can show on a page where the first one does
    // not.
    if (pointOnPage(m_measureNum2))
        LMImage::drawSelectedCP2(drawer, canvas);
}

void LMGraphics::drawSelectedCP3(Drawer& drawer, Canvas& canvas) const
{
    const int32_t code = routineCode();
    // A hairpin's third marker goes with its open end and follows the second measure's page. The
    // other listed kinds draw theirs without a page test, and the remaining kinds have no third
    // marker.
    if (code == hairpinCode) {
        if (pointOnPage(m_measureNum2))
            LMImage::drawSelectedCP3(drawer, canvas);
    } else if (code == 160 || code == 161 || code == freeGraphicCode || code == pedalLineCode || isASlur(code)) {
        LMImage::drawSelectedCP3(drawer, canvas);
    }
}

// ---- Split lines -------------------------------------------------------------------------------------------

void LMGraphics::drawLinePiece(const DrawContext& context, Piece piece, float a, float b, float c, float d)
{
    // Each piece sets and ends its own colour and dashes, so pieces can be drawn singly and in any
    // order.
    setPieceColour(context);
    dashOn(context);
    Drawer& dr = context.drawer;
    Canvas& cv = context.canvas;
    const float ps = pointSize();
    const float w = m_lineWidth;
    const int font = dr.musicFont();
    const bool start = piece == Piece::Start;
    const bool end = piece == Piece::End;
    // The fallback for a part without decoration: a bare line of the same width, so the graphic
    // reads as continuous over the break.
    const auto plain = [&] { dr.drawLineWithWidth(cv, a, b, c, d, w); };
    switch (m_lineType) {
    case 0: plain(); break;
    // A decoration found at one end only is drawn on the piece holding that end. Here the
    // arrowhead goes on the end piece, and the start and middle pieces are bare lines.
    case 1: end ? dr.PSArrowLine(cv, a, b, c, d, ps, w) : plain(); break;
    // With two decorated ends, the start piece has the reversed arrow, the end piece the ordinary
    // one, and the middle neither.
    case 2: start ? dr.PSRevArrowLine(cv, a, b, c, d, ps, w) : end ? dr.PSArrowLine(cv, a, b, c, d, ps, w) : plain(); break;
    case 3: end ? dr.PSBracketSingle(cv, a, b, c, d, ps, w) : plain(); break;
    case 4: start ? dr.PSBracketAboveStart(cv, a, b, c, d, ps, w) : end ? dr.PSBracketAboveEnd(cv, a, b, c, d, ps, w) : plain(); break;
    case 5: start ? dr.PSBracketBelowStart(cv, a, b, c, d, ps, w) : end ? dr.PSBracketBelowEnd(cv, a, b, c, d, ps, w) : plain(); break;
    case 6: start ? dr.PSTupletAboveStart(cv, a, b, c, d, ps, w) : end ? dr.PSTupletAboveEnd(cv, a, b, c, d, ps, w) : plain(); break;
    case 7: start ? dr.PSTupletBelowStart(cv, a, b, c, d, ps, w) : end ? dr.PSTupletBelowEnd(cv, a, b, c, d, ps, w) : plain(); break;
    // A glissando is drawn in full on each piece, since no plain line could stand in for it.
    case 8: dr.PSGliss(cv, a, b, c, d, ps, font); break;
    case 9: start ? dr.PSPianoDownUpStart(cv, a, b, c, d, ps, w) : end ? dr.PSPianoDownUpEnd(cv, a, b, c, d, ps, w) : plain(); break;
    case 10: start ? dr.PSPianoStart(cv, a, b, c, d, ps, w) : plain(); break;
    case 11: end ? dr.PSPianoEnd(cv, a, b, c, d, ps, w) : plain(); break;
    case 12: start ? dr.PSFirstEndingStart(cv, a, b, c, ps, w) : end ? dr.PSFirstEndingEnd(cv, a, b, c, ps, w) : plain(); break;
    // The whole second-ending routine serves as the start piece, and the later pieces are bare
    // lines. The first ending above has a separate routine for its end piece.
    case 13: start ? dr.PSSecondEnding(cv, a, b, c, ps, w) : plain(); break;
    case 14: start ? dr.PSNoEnding(cv, a, b, c, ps, w) : plain(); break;
    case 15: end ? dr.PSBracketSingleUp(cv, a, b, c, d, ps, w) : plain(); break;
    // There is no plain fallback here, so a system between the two ends shows nothing for this
    // type. Type 18 does the same.
    case 16:
        if (start)
            dr.PSOmbrelAboveStart(cv, a, b, c, d, ps, w);
        else if (end)
            dr.PSOmbrelAboveEnd(cv, a, b, c, d, ps, w);
        break;
    // The whole length is glissando, and only the last piece swaps in the version with the arrow.
    case 17: end ? dr.PSGlissArrow(cv, a, b, c, d, ps, font) : dr.PSGliss(cv, a, b, c, d, ps, font); break;
    case 18:
        if (start)
            dr.PSOmbrelBelowStart(cv, a, b, c, d, ps, w);
        else if (end)
            dr.PSOmbrelBelowEnd(cv, a, b, c, d, ps, w);
        break;
    // Start and middle pieces share one routine, and only the end piece differs.
    case 19: end ? dr.PSFirstEndingEnd(cv, a, b, c, ps, w) : dr.PSNoEnding(cv, a, b, c, ps, w); break;
    // Types 20 to 23 differ at their ends only; the middle of each goes to the same octave
    // routine.
    case 20: start ? dr.PSOctavaAboveStart(cv, a, b, c, ps) : end ? dr.PSOctavaAboveEnd(cv, a, b, c, ps) : dr.PSOctavaMiddle(cv, a, b, c, ps); break;
    case 21: start ? dr.PSOctavaBelowStart(cv, a, b, c, ps) : end ? dr.PSOctavaBelowEnd(cv, a, b, c, ps) : dr.PSOctavaMiddle(cv, a, b, c, ps); break;
    case 22: start ? dr.PSFifteenAboveStart(cv, a, b, c, ps) : end ? dr.PSFifteenAboveEnd(cv, a, b, c, ps) : dr.PSOctavaMiddle(cv, a, b, c, ps); break;
    case 23: start ? dr.PSFifteenBelowStart(cv, a, b, c, ps) : end ? dr.PSFifteenBelowEnd(cv, a, b, c, ps) : dr.PSOctavaMiddle(cv, a, b, c, ps); break;
    case 24: start ? dr.PSBracketSingleLeft(cv, a, b, c, d, ps, w) : plain(); break;
    // Put together from other types' routines: it starts as type 10 does and ends as type 15 does.
    case 25: start ? dr.PSPianoStart(cv, a, b, c, d, ps, w) : end ? dr.PSBracketSingleUp(cv, a, b, c, d, ps, w) : plain(); break;
    // These squiggles are simply drawn again in full on each system; only type 31 has separate
    // shapes for its pieces.
    case 26:
    case 27:
    case 28:
    case 29:
    case 30: dr.PSSquiggle(cv, a, b, c, d, ps, w, m_lineType); break;
    case 31:
        if (start)
            dr.PSSquiggle6Start(cv, a, b, c, d, ps, w, m_lineType);
        else if (end)
            dr.PSSquiggle6End(cv, a, b, c, d, ps, w, m_lineType);
        else
            dr.PSSquiggle6Middle(cv, a, b, c, d, ps, w, m_lineType);
        break;
    default: break;
    }
    dashOff(context);
}

void LMGraphics::drawLineSplitStart(const DrawContext& context, float a, float b, float c, float d)
{
    drawLinePiece(context, Piece::Start, a, b, c, d);
}

void LMGraphics::drawLineSplitMid(const DrawContext& context, float a, float b, float c, float d)
{
    drawLinePiece(context, Piece::Middle, a, b, c, d);
}

void LMGraphics::drawLineSplitEnd(const DrawContext& context, float a, float b, float c, float d)
{
    drawLinePiece(context, Piece::End, a, b, c, d);
}

void LMGraphics::drawLineSplitMiddle(const DrawContext& context, const System& system, int32_t gStaffNum, int32_t steps)
{
    // A system is tested by its first measure, so one on another page is left for that page's
    // drawing.
    if (!pointOnPage(system.firstMeasure()))
        return;
    // The staff may be absent from this system; the piece is then skipped and the walk in the
    // caller goes on.
    const LMStaff* staff = system.findStaffObjIfPresentWithGNum(gStaffNum);
    if (staff == nullptr)
        return;
    // The height comes from this system's own copy of the staff, not from y1: a staff at 400 with
    // a staff space of 4 and step 10 puts the line at 440.
    const float y = staff->y1() + staff->staffSpace() * static_cast<float>(steps);
    drawLineSplitMid(context, systemLeftX(system), y, systemRightX(system), y);
}

void LMGraphics::drawSplitLine(const DrawContext& context)
{
    // Without a score both systems are null, which leads to the whole line below and keeps the
    // later score calls from being reached.
    const System* first = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const System* last = score() != nullptr ? score()->findSystemFromMeasure(m_measureNum2) : nullptr;
    // Both points on one system, or no first system, leave nothing to split.
    if (first == nullptr || first == last) {
        drawLine(context);
        return;
    }
    // With no staff, -1 is passed as the number to look up for the middle pieces; the start and
    // end pieces do not use it.
    const int32_t g = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : -1;
    if (pointOnPage(measureNum()))
        drawLineSplitStart(context, x1(), y1(), systemRightX(*first), y1());
    // Both end systems are left out of the walk because they have pieces of their own. If the last
    // system is not found, the walk stops at the end of the score and no end piece follows.
    for (const System* s = score()->nextSystem(first); s != nullptr && s != last; s = score()->nextSystem(s))
        drawLineSplitMiddle(context, *s, g, steps());
    // The start piece is level at y1 and the end piece level at y2, so a slanted line becomes
    // level pieces at two heights.
    if (last != nullptr && pointOnPage(m_measureNum2))
        drawLineSplitEnd(context, systemLeftX(*last), y2(), x2(), y2());
}

// ---- Split trill and octava lines ---------------------------------------------------------------------------

void LMGraphics::drawTrillSplitMiddle(const DrawContext& context, const System& system, int32_t gStaffNum, int32_t steps)
{
    if (!pointOnPage(system.firstMeasure()))
        return;
    // Middle pieces use the same routine as the end piece, here running from margin to margin.
    if (const LMStaff* staff = system.findStaffObjIfPresentWithGNum(gStaffNum)) {
        context.drawer.PSTrillEnd(context.canvas, systemLeftX(system),
            staff->y1() + staff->staffSpace() * static_cast<float>(steps), systemRightX(system), pointSize(),
            context.drawer.musicFont());
    }
}

void LMGraphics::drawSplitTrill(const DrawContext& context)
{
    Drawer& d = context.drawer;
    const System* first = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const System* last = score() != nullptr ? score()->findSystemFromMeasure(m_measureNum2) : nullptr;
    // Draws the whole trill directly instead of calling drawTrill, which could send it straight
    // back here.
    if (first == nullptr || first == last) {
        d.PSTrill(context.canvas, d.musicFont(), m_dashLineType, x1(), y1(), x2(), pointSize());
        return;
    }
    const int32_t g = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : -1;
    // The first piece is an ordinary trill that stops at the system's right edge instead of at x2.
    if (pointOnPage(measureNum()))
        d.PSTrill(context.canvas, d.musicFont(), m_dashLineType, x1(), y1(), systemRightX(*first), pointSize());
    for (const System* s = score()->nextSystem(first); s != nullptr && s != last; s = score()->nextSystem(s))
        drawTrillSplitMiddle(context, *s, g, steps());
    if (last != nullptr && pointOnPage(m_measureNum2)) {
        // The end piece stays at the first point's step whatever y2 says.
        if (const LMStaff* staff = last->findStaffObjIfPresentWithGNum(g)) {
            // Reads the last system's own staff, so the piece is skipped if that staff is absent
            // there.
            d.PSTrillEnd(context.canvas, systemLeftX(*last),
                staff->y1() + staff->staffSpace() * static_cast<float>(steps()), x2(), pointSize(), d.musicFont());
        }
    }
}

void LMGraphics::drawOctASplitMiddle(const DrawContext& context, const System& system, int32_t gStaffNum, int32_t steps)
{
    if (!pointOnPage(system.firstMeasure()))
        return;
    // Placed at the first point's step on this system's staff, or skipped when the staff is not
    // present.
    if (const LMStaff* staff = system.findStaffObjIfPresentWithGNum(gStaffNum)) {
        context.drawer.PSOctavaMiddle(context.canvas, systemLeftX(system),
            staff->y1() + staff->staffSpace() * static_cast<float>(steps), systemRightX(system), pointSize());
    }
}

void LMGraphics::drawOctBSplitMiddle(const DrawContext& context, const System& system, int32_t gStaffNum, int32_t steps)
{
    // Below or above, the dashes between the ends are the same.
    drawOctASplitMiddle(context, system, gStaffNum, steps);
}

void LMGraphics::drawSplitOctava(const DrawContext& context)
{
    Drawer& d = context.drawer;
    const System* first = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const System* last = score() != nullptr ? score()->findSystemFromMeasure(m_measureNum2) : nullptr;
    // As in the trill, the unsplit shape is drawn here directly so the two routines cannot call
    // each other without end.
    if (first == nullptr || first == last) {
        d.PSOctavaAbove(context.canvas, x1(), y1(), x2(), pointSize());
        return;
    }
    const int32_t g = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : -1;
    if (pointOnPage(measureNum()))
        d.PSOctavaAboveStart(context.canvas, x1(), y1(), systemRightX(*first), pointSize());
    for (const System* s = score()->nextSystem(first); s != nullptr && s != last; s = score()->nextSystem(s))
        drawOctASplitMiddle(context, *s, g, steps());
    // Unlike the trill's, this end piece follows y2, so moving the second point moves it.
    if (last != nullptr && pointOnPage(m_measureNum2))
        d.PSOctavaAboveEnd(context.canvas, systemLeftX(*last), y2(), x2(), pointSize());
}

void LMGraphics::drawSplitOctavaBasso(const DrawContext& context)
{
    Drawer& d = context.drawer;
    const System* first = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const System* last = score() != nullptr ? score()->findSystemFromMeasure(m_measureNum2) : nullptr;
    // The same walk as drawSplitOctava; only the start, end and whole shapes differ.
    if (first == nullptr || first == last) {
        d.PSOctavaBelow(context.canvas, x1(), y1(), x2(), pointSize());
        return;
    }
    const int32_t g = staffAssoc() != nullptr ? staffAssoc()->gStaffNum() : -1;
    if (pointOnPage(measureNum()))
        d.PSOctavaBelowStart(context.canvas, x1(), y1(), systemRightX(*first), pointSize());
    for (const System* s = score()->nextSystem(first); s != nullptr && s != last; s = score()->nextSystem(s))
        drawOctBSplitMiddle(context, *s, g, steps());
    if (last != nullptr && pointOnPage(m_measureNum2))
        d.PSOctavaBelowEnd(context.canvas, systemLeftX(*last), y2(), x2(), pointSize());
}

// ---- Split hairpins ---------------------------------------------------------------------------------------

float LMGraphics::armY(const LMStaff& staff, double armSteps) const
{
    // Turns a fractional step into a height on the given staff. The sum is done in double and
    // rounded once, so neighbouring pieces agree where they meet.
    return static_cast<float>(staff.y1() + static_cast<double>(staff.staffSpace()) * armSteps);
}

float LMGraphics::otherArmY(const LMStaff& staff, double armSteps, double centreSteps) const
{
    // Mirrors one arm about the centre to find the other: an arm at 120 with the centre at 110
    // gives 120 - 2 * 10 = 100. The second arm is therefore never stored.
    const double arm = staff.y1() + static_cast<double>(staff.staffSpace()) * armSteps;
    const double centre = staff.y1() + static_cast<double>(staff.staffSpace()) * centreSteps;
    return static_cast<float>(arm - (arm - centre) * 2.0);
}

double LMGraphics::firstCutSteps(double j, double f) const
{
    const int32_t v = m_steps2 - steps();
    // j is the time from the first point to the cut and f the time to the second point. When they
    // are equal, plain interpolation would open the arm fully at the break and leave the last
    // piece no slope. It stops a step short instead: from step 4 to 8 it gives 7, from 4 to 0 it
    // gives 1. A difference under two steps is too small to share, so the full value is used.
    if (j == f) {
        if (v >= 2)
            return m_steps2 - 1;
        if (v <= -2)
            return m_steps2 + 1;
        return m_steps2;
    }
    // Otherwise the arm opens in proportion to time: from step 4 to 8, a ratio of 0.25 puts the
    // cut at step 5.
    return steps() + timeRatio(j, f) * v;
}

namespace {

struct GraphicsCut {
    double armSteps;
    double centreSteps;
};

}  // namespace

void LMGraphics::drawSplitCresc(const DrawContext& context)
{
    const LMStaff* a = staffAssoc();
    const LMStaff* b = m_staffAssoc2;
    Score* s = score();
    // Only the first staff and the score are required here; a missing second staff just levels the
    // centre and drops the end piece.
    if (a == nullptr || s == nullptr)
        return;
    const System* sa = s->findSystemFromMeasure(measureNum());
    const System* sb = s->findSystemFromMeasure(m_measureNum2);
    if (sa == nullptr)
        return;
    Drawer& d = context.drawer;
    // The hairpin's full duration, against which each cut is measured. Using time instead of width
    // keeps the opening even when systems are spaced differently.
    const double f = s->calcDurFromToInScore(measureNum(), beatPos(), m_measureNum2, m_beatPos2);
    const double v = m_steps2 - steps();
    // How far the centre drifts, in steps, from the first point to the second. With the second
    // staff at 300, a staff space of 4 and the centre at 328, the centre is on step 7; from step 5
    // that is a drift of 2. A missing staff or a zero staff space gives no drift and avoids the
    // division.
    const double c = b != nullptr && b->staffSpace() != 0.0f ? (m_crescMidY - b->y1()) / b->staffSpace() - steps() : 0.0;
    // Measures from the first point to the end of a system's last measure, so the results can be
    // compared with f directly. A measure without a spine counts as having no beats.
    const auto durationToEnd = [&](const System& system) {
        const MSpine* spine = s->spineFromMeasure(system.lastMeasure());
        const float beats = spine != nullptr ? static_cast<float>(spine->numBeats()) : 0.0f;
        return static_cast<double>(s->calcDurFromToInScore(measureNum(), beatPos(), system.lastMeasure(), beats));
    };
    // j and k carry the time and the arm step of the latest cut from one piece to the next.
    double j = durationToEnd(*sa);
    double k = firstCutSteps(j, f);
    const double centreJ = steps() + timeRatio(j, f) * c;
    if (pointOnPage(measureNum())) {
        const float xr = systemRightX(*sa);
        // Only this piece holds the closed end, so it alone can show the niente.
        if (m_hasNiente)
            d.PSDrawCrescNienteNew(context.canvas, x1(), y1(), xr, armY(*a, k), armY(*a, centreJ), pointSize());
        else
            d.PSDrawCrescNew(context.canvas, x1(), y1(), xr, armY(*a, k), armY(*a, centreJ), pointSize());
    }
    const int32_t g = a->gStaffNum();
    const System* system = s->nextSystem(sa);
    // Runs up to but not including the second point's system; if that one is unknown, it continues
    // to the end of the score.
    for (; system != nullptr && system != sb; system = s->nextSystem(system)) {
        const double h = durationToEnd(*system);
        const double gSteps = steps() + timeRatio(h, f) * v;
        const LMStaff* t = system->findStaffObjIfPresentWithGNum(g);
        if (t != nullptr && pointOnPage(system->firstMeasure())) {
            // The left edge takes the previous cut's time and the right edge this system's, so the
            // centre joins up with the pieces on either side.
            const double centreL = steps() + timeRatio(j, f) * c;
            const double centreR = steps() + timeRatio(h, f) * c;
            d.PSDrawHalfCrescNew(context.canvas, systemLeftX(*system), armY(*t, k), armY(*t, gSteps),
                systemRightX(*system), otherArmY(*t, k, centreL), otherArmY(*t, gSteps, centreR), pointSize());
        }
        // Moved on even when the system drew nothing, so the next visible piece starts as wide as
        // the hidden one would have ended.
        k = gSteps;
        j = h;
    }
    // This piece needs the second staff, since its heights are measured on it.
    if (sb != nullptr && b != nullptr && pointOnPage(m_measureNum2)) {
        const double centreL = steps() + timeRatio(j, f) * c;
        // Opens from the last cut to the real second point. The far arm is y2 mirrored about the
        // centre: y2 = 112 and a centre of 104 give 96.
        d.PSDrawHalfCrescNew(context.canvas, systemLeftX(*sb), armY(*b, k), armY(*b, m_steps2), x2(),
            otherArmY(*b, k, centreL), y2() - (y2() - m_crescMidY) * 2.0f, pointSize());
    }
}

void LMGraphics::drawSplitDecresc(const DrawContext& context)
{
    const LMStaff* a = staffAssoc();
    const LMStaff* b = m_staffAssoc2;
    Score* s = score();
    // The same preconditions as for the crescendo; this is its mirror image, walking back from the
    // closed end towards an earlier second point.
    if (a == nullptr || s == nullptr)
        return;
    const System* sa = s->findSystemFromMeasure(measureNum());
    const System* sb = s->findSystemFromMeasure(m_measureNum2);
    if (sa == nullptr)
        return;
    Drawer& d = context.drawer;
    const double f = s->calcDurFromToInScore(measureNum(), beatPos(), m_measureNum2, m_beatPos2);
    const double v = m_steps2 - steps();
    const double c = b != nullptr && b->staffSpace() != 0.0f ? (m_crescMidY - b->y1()) / b->staffSpace() - steps() : 0.0;
    // Cuts are timed at beat 0 of a system's first measure, because going backwards the hairpin
    // leaves each system at its left edge.
    const auto durationToStart = [&](const System& system) {
        return static_cast<double>(s->calcDurFromToInScore(measureNum(), beatPos(), system.firstMeasure(), 0.0f));
    };
    double j = durationToStart(*sa);
    double k = firstCutSteps(j, f);
    const double centreJ = steps() + timeRatio(j, f) * c;
    if (pointOnPage(measureNum())) {
        // The first piece runs leftwards from x1 to the system's left edge, so its second x is
        // normally the smaller one.
        const float xl = systemLeftX(*sa);
        if (m_hasNiente)
            d.PSDrawCrescNienteNew(context.canvas, x1(), y1(), xl, armY(*a, k), armY(*a, centreJ), pointSize());
        else
            d.PSDrawCrescNew(context.canvas, x1(), y1(), xl, armY(*a, k), armY(*a, centreJ), pointSize());
    }
    const int32_t g = a->gStaffNum();
    const System* system = s->prevSystem(sa);
    // Steps through the earlier systems and stops before the one holding the second point.
    for (; system != nullptr && system != sb; system = s->prevSystem(system)) {
        const double h = durationToStart(*system);
        const double gSteps = steps() + timeRatio(h, f) * v;
        const LMStaff* t = system->findStaffObjIfPresentWithGNum(g);
        if (t != nullptr && pointOnPage(system->firstMeasure())) {
            // The sides are swapped compared with the crescendo: the right edge is nearer the
            // closed end and takes the previous cut's time, and the left edge takes the new one.
            const double centreR = steps() + timeRatio(j, f) * c;
            const double centreL = steps() + timeRatio(h, f) * c;
            d.PSDrawHalfCrescNew(context.canvas, systemRightX(*system), armY(*t, k), armY(*t, gSteps),
                systemLeftX(*system), otherArmY(*t, k, centreR), otherArmY(*t, gSteps, centreL), pointSize());
        }
        // Carried over for skipped systems as well, which keeps the opening in step with time.
        k = gSteps;
        j = h;
    }
    if (sb != nullptr && b != nullptr && pointOnPage(m_measureNum2)) {
        const double centreR = steps() + timeRatio(j, f) * c;
        // Comes in at the right edge of the second point's system and opens leftwards to x2, with
        // the far arm again mirrored about the centre.
        d.PSDrawHalfCrescNew(context.canvas, systemRightX(*sb), armY(*b, k), armY(*b, m_steps2), x2(),
            otherArmY(*b, k, centreR), y2() - (y2() - m_crescMidY) * 2.0f, pointSize());
    }
}

}  // namespace tessarel
