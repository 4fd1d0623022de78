/*
 * Draws an extended pedal line and the handles of its points. The line is cut at system breaks:
 * one complete piece when both ends share a system, otherwise a start piece, a middle piece for
 * each system between, and an end piece. For each piece the markers in its measure range are
 * collected and their x positions handed to the drawing service with the piece's ends. Pieces and
 * handles are drawn only where their measures are on the page, except that a complete piece is not
 * tested again.
 */
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

// The hit page is recorded only after the bounds test passes, so a pedal that is not drawn keeps
// its earlier one.
void LMExtendedPedal::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    setHitPage(context.drawingPage);
    setColor(context.canvas);
    drawSplitPedal(context);
    drawCP(context.drawer, context.canvas);
}

// Chooses the pieces from the systems that hold the first and second measure. Without a score, a
// staff or a first system nothing is drawn, but the dash setting is still switched on and off
// again.
void LMExtendedPedal::drawSplitPedal(const DrawContext& context)
{
    const System* first = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const System* last = score() != nullptr ? score()->findSystemFromMeasure(measureNum2()) : nullptr;
    setPieceColour(context);
    dashOn(context);
    if (staffAssoc() != nullptr && first != nullptr) {
        const int32_t g = staffAssoc()->gStaffNum();
        // This height serves the complete and start pieces. Later systems take theirs from the
        // staff with the same global number, g.
        const float y0 = calculateYPosAt(measureNum(), beatPos());
        PointList markers;
        markers.reserve(2);
        // Markers a quarter beat outside a system's measures still belong to its piece.
        const auto beatsOf = [this](int32_t measure) { return beatsInMeasure(measure); };
        // The first system is known to be non-null here, so equality also means that the last one
        // was found.
        if (first == last) {
            buildTempListFromTo(markers, measureNum(), measureNum2(), beatPos(), beatPos2());
            drawPedalSegment(context, static_cast<int32_t>(PedalPiece::Complete), markers, x1(), y0, x2());
        } else {
            if (pointOnPage(measureNum())) {
                // The start piece takes markers up to a quarter beat past the system's last
                // measure; with 4 beats there the limit is 4.25.
                buildTempListFromTo(
                    markers, measureNum(), first->lastMeasure(), beatPos(), beatsOf(first->lastMeasure()) + 0.25f);
                drawPedalSegment(
                    context, static_cast<int32_t>(PedalPiece::Start), markers, x1(), y0, systemRightX(*first));
            }
            // If the last system was not found, this runs to the end of the score and no end piece
            // follows.
            for (const System* s = score()->nextSystem(first); s != nullptr && s != last; s = score()->nextSystem(s)) {
                // Skips rather than stops, because a later system may still be on the page.
                if (!pointOnPage(s->firstMeasure()))
                    continue;
                buildTempListFromTo(
                    markers, s->firstMeasure(), s->lastMeasure(), -0.25f, beatsOf(s->lastMeasure()) + 0.25f);
                drawPedalSegment(context, static_cast<int32_t>(PedalPiece::Middle), markers, systemLeftX(*s),
                    lyricYOnSystemOf(s->firstMeasure(), g), systemRightX(*s));
            }
            // Mirrors the start piece: it begins at the system's left edge, with markers from a
            // quarter beat before its first measure, and stops at the pedal's own second x.
            if (last != nullptr && pointOnPage(measureNum2())) {
                buildTempListFromTo(markers, last->firstMeasure(), measureNum2(), -0.25f, beatPos2());
                drawPedalSegment(context, static_cast<int32_t>(PedalPiece::End), markers, systemLeftX(*last),
                    lyricYOnSystemOf(measureNum2(), g), x2());
            }
        }
        markers.clear();
    }
    dashOff(context);
}

void LMExtendedPedal::drawPedalSegment(
    const DrawContext& context, int32_t piece, const PointList& markers, float startX, float y, float endX)
{
    // The unsigned cast lets one comparison reject both ends of the range: a type of -1 becomes
    // 4294967295 and fails like any type that is too large.
    if (static_cast<uint32_t>(pedalType()) >= static_cast<uint32_t>(pedalTypeCount))
        return;
    // The drawing service gets only the x of each marker, in list order. An empty list is passed
    // on as well, giving a piece without changes.
    std::vector<float> changes;
    changes.reserve(markers.size());
    for (const auto& marker : markers)
        changes.push_back(marker->xPos());
    Drawer& d = context.drawer;
    Canvas& c = context.canvas;
    const float ps = pointSize();
    const float w = lineWidth();
    switch (static_cast<PedalPiece>(piece)) {
    case PedalPiece::Start: d.PSPianoHumpStart(c, startX, y, endX, y, ps, w, pedalType(), changes); break;
    case PedalPiece::Middle: d.PSPianoHumpMiddle(c, startX, y, endX, y, ps, w, pedalType(), changes); break;
    case PedalPiece::End: d.PSPianoHumpEnd(c, startX, y, endX, y, ps, w, pedalType(), changes); break;
    case PedalPiece::Complete: d.PSPianoHumpComplete(c, startX, y, endX, y, ps, w, pedalType(), changes); break;
    default: break;
    }
}

// Points 1 and 2 are the pedal's ends and use its own measures; higher numbers are looked up as
// markers. A number with no marker gives false, so the handle methods below need no check of their
// own for a missing point.
bool LMExtendedPedal::pointOnDrawnPage(int32_t point) const
{
    if (point == 1)
        return pointOnPage(measureNum());
    if (point == 2)
        return pointOnPage(measureNum2());
    const PointData* found = pointAt(point);
    return found != nullptr && pointOnPage(found->measureNum());
}

void LMExtendedPedal::drawSelectedCP3(Drawer& drawer, Canvas& canvas) const
{
    if (pointOnDrawnPage(3))
        drawHandle(drawer, canvas, x3(), y3(), 3);
}

void LMExtendedPedal::drawSelectedCP4(Drawer& drawer, Canvas& canvas) const
{
    if (pointOnDrawnPage(4))
        drawHandle(drawer, canvas, x4(), y4(), 4);
}

void LMExtendedPedal::drawSelectedCP5(Drawer& drawer, Canvas& canvas) const
{
    if (pointOnDrawnPage(5))
        drawHandle(drawer, canvas, x5(), y5(), 5);
}

// Draws every handle from point 6 up that is on the drawn page, whatever is selected; points 3 to
// 5 have their own methods. With fewer than six points the loop does nothing.
void LMExtendedPedal::drawSelectedCPExtra(Drawer& drawer, Canvas& canvas) const
{
    for (int32_t point = 6; point <= numCP(); ++point)
        if (pointOnDrawnPage(point))
            drawExtraHandle(drawer, canvas, point);
}

void LMExtendedPedal::drawSelectedExtra(Drawer& drawer, Canvas& canvas) const
{
    // Only a mask from bit 5 on can name a marker past the third.
    if (selectedCP() < 32)
        return;
    // Unlike drawSelectedCPExtra, this draws a handle only if its point's bit is set in the
    // selection mask, so several selected markers can show at once.
    for (int32_t point = 6; point <= numCP(); ++point)
        if ((selectedCP() & maskBitForPoint(point)) != 0 && pointOnDrawnPage(point))
            drawExtraHandle(drawer, canvas, point);
}

}  // namespace tessarel
