// How a free slur draws: a filled crescent, a dotted curve, or the apex form
// while the mouse still draws it.
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/DrawingPaths.h"
#include "model/core/Score.h"
#include "model/lines/LMSlur.h"

namespace tessarel {

namespace {

// A finished slur is drawn from five points, while a solid one still under the mouse is drawn from
// three. drawImage brings a new slur's extra points up to date, tests the bounds, then paints the
// body, the editing outline and the control points over one another. A dotted slur goes through
// drawCurveBody in both states.
constexpr int32_t slurDrawingSelectTool = 2;

}  // namespace

// computedX1 and computedX3 serve only the width test. A free slur passes the x values it draws
// with, but a slur piece passes its separate cx values.
void LMSlur::drawCurveBody(const DrawContext& context, float x1, float y1, float x2, float y2, float x3, float y3,
    Point p4, Point p5, float computedX1, float computedX3)
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float s = pointSize();
    if (dashLineType() != 0) {
        // Without width a dotted curve has nothing to dot.
        if (computedX3 == computedX1)
            return;
        // The dotted setting is made on the shared canvas, so PSSetSolid must follow before
        // anything else is stroked.
        drawer.PSSetDotted(canvas, s);
        drawer.PSNewCurve5Point(canvas, x1, y1, x2, y2, x3, y3, p4, p5, s / 24.0f, slurCurve());
        drawer.PSSetSolid(canvas, s);
        return;
    }
    drawer.PSNewSlur5Point(canvas, x1, y1, x2, y2, x3, y3, p4, p5, s, s * drawer.preferences().slurThickness);
}

void LMSlur::drawImage(const DrawContext& context)
{
    // This runs before imageBounds() is asked, so the test and the drawing both come after the
    // points are recalculated.
    if (isNewSlur() && !m_drawing) {
        calcExtraPointsOnNew();
        realignMidPoint();
        getExtendedEraseRect();
    }
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float s = pointSize();
    if (m_drawing && dashLineType() == 0) {
        drawer.PSNewSlurCurve(
            canvas, x1(), y1(), x2(), y2(), m_x3, m_y3, s, s * drawer.preferences().slurThickness, slurCurve());
    } else {
        drawCurveBody(context, x1(), y1(), x2(), y2(), m_x3, m_y3, {m_x4, m_y4}, {m_x5, m_y5}, x1(), m_x3);
    }
    if (!m_drawing && !context.isPrinting() && score() != nullptr && score()->whatFlag() == slurDrawingSelectTool)
        drawOutline(context);
    drawCP(drawer, canvas);
}

void LMSlur::drawOutline(const DrawContext& context)
{
    if (m_x4 == 0.0f || m_x5 == 0.0f)
        return;
    context.drawer.PSSlurOutlet(
        context.canvas, {x1(), y1()}, {x2(), y2()}, {m_x3, m_y3}, {m_x4, m_y4}, {m_x5, m_y5}, pointSize());
    drawExtraPoints(context);
}

void LMSlur::drawExtraPoints(const DrawContext& context)
{
    // Written as a negated comparison, this also stops at negative values and NaN, which the zero
    // test in drawOutline lets through.
    if (!(m_x4 > 0.0f) || !(m_x5 > 0.0f))
        return;
    const float s = pointSize();
    drawing_paths::setColor(context.canvas, Color {0.5f, 0.5f, 0.5f, 1.0f});
    const Point points[] = {{x1(), y1()}, {x2(), y2()}, {m_x3, m_y3}, {m_x4, m_y4}, {m_x5, m_y5}};
    // Each dot is s / 6 across and centred by stepping back half of that: at size 24 it is 4 wide
    // and starts 2 left of its point.
    for (const Point& point : points)
        context.drawer.PSFillOval(context.canvas, static_cast<float>(point.x) - s / 12.0f,
            static_cast<float>(point.y) - s / 12.0f, s / 6.0f, s / 6.0f);
}

}  // namespace tessarel
