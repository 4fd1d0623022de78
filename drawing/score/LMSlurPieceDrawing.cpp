// How the pieces of a note-bound slur draw: the slur on its first system within
// the update rectangle, each segment on the page of its own system.
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "model/core/Score.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMSmartSlur.h"

namespace tessarel {

namespace {

// Slur pieces form a chain through nextSlur(), and each drawImage hands the context on to the next
// piece. The smart slur heads its own drawing with a distance test and a bounds test, and failing
// either ends the call before the chain is followed. An extended segment tests its page instead
// and follows the chain in either case. Both paint through the shared drawPiece, drawOutline and
// drawExtraPoints.
constexpr int32_t slurPieceSelectTool = 2;

}  // namespace

void LMSlurPiece::drawPiece(const DrawContext& context)
{
    setColor(context.canvas);
    // The curve is drawn through the plain coordinates, while cx1 and cx3 decide only whether a
    // dotted piece has any width.
    drawCurveBody(context, x1(), y1(), x2(), y2(), x3(), y3(), {x4(), y4()}, {x5(), y5()}, cx1(), cx3());
}

void LMSlurPiece::drawOutline(const DrawContext& context)
{
    // The cx values decide whether there is an outline, but the points handed to the drawer are
    // the plain ones.
    if (cx4() == 0.0f || cx5() == 0.0f)
        return;
    context.drawer.PSSlurOutlet(
        context.canvas, {x1(), y1()}, {x2(), y2()}, {x3(), y3()}, {x4(), y4()}, {x5(), y5()}, pointSize());
    drawExtraPoints(context);
}

void LMSlurPiece::drawExtraPoints(const DrawContext& context)
{
    if (!(cx4() > 0.0f) || !(cx5() > 0.0f))
        return;
    const float s = pointSize();
    drawing_paths::setColor(context.canvas, Color {0.5f, 0.5f, 0.5f, 1.0f});
    const Point points[] = {{x1(), y1()}, {x2(), y2()}, {x3(), y3()}, {x4(), y4()}, {x5(), y5()}};
    for (const Point& point : points)
        context.drawer.PSFillOval(context.canvas, static_cast<float>(point.x) - s / 12.0f,
            static_cast<float>(point.y) - s / 12.0f, s / 6.0f, s / 6.0f);
}

void LMSmartSlur::drawImage(const DrawContext& context)
{
    if (isNewSlur() && !drawing()) {
        calcExtraPointsOnNew();
        getExtendedEraseRect();
    }
    if (!hasSomeDistance())
        return;
    if (!context.meets(imageBounds()))
        return;
    drawPiece(context);
    // The following pieces are drawn before this one's outline and control points, so those end up
    // on top.
    if (nextSlur() != nullptr)
        nextSlur()->drawImage(context);
    if (!drawing() && !context.isPrinting() && score() != nullptr && score()->whatFlag() == slurPieceSelectTool)
        drawOutline(context);
    drawCP(context.drawer, context.canvas);
}

void LMExtendedSlur::drawImage(const DrawContext& context)
{
    if (isNewSlur() && !drawing())
        calcExtraPointsOnNew();
    // A segment without a score counts as being on the page, and the null test must come first
    // because the page lookup needs the score.
    const bool onPage = score() == nullptr || score()->pageIndexOfMeasure(measureNum()) == context.drawingPage;
    if (onPage) {
        drawPiece(context);
        if (!drawing() && !context.isPrinting() && score() != nullptr && score()->whatFlag() == slurPieceSelectTool)
            drawOutline(context);
        drawCP(context.drawer, context.canvas);
    }
    // This stands outside the page test because a later segment may belong to the page being drawn
    // even when this one does not.
    if (nextSlur() != nullptr)
        nextSlur()->drawImage(context);
}

}  // namespace tessarel
