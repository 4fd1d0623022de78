// How a free curve draws: a stroked line of its own width, dashed by its type,
// with an arrow head when it has one.
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/lines/LMCurve.h"

namespace tessarel {

namespace {

constexpr int32_t curveDrawingSelectTool = 2;

// The dash scale of each dash type, 0 for a solid curve.
float curveDashScale(int32_t type, float size)
{
    switch (type) {
    case 1: return size;
    case 2: return size * 0.5f;
    case 3: return size * 2.0f;
    default: return 0.0f;
    }
}

}  // namespace

void LMCurve::drawImage(const DrawContext& context)
{
    if (isNewSlur() && !drawing()) {
        calcExtraPointsOnNew();
        realignMidPoint();
        getExtendedEraseRect();
    }
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float s = pointSize();
    const float dash = curveDashScale(dashLineType(), s);
    if (dash > 0.0f)
        drawer.PSSetDotted(canvas, dash);
    setLineColor(canvas);
    if (x3() != x1()) {
        if (m_hasArrow)
            drawer.PSCurve5Arrow(canvas, x1(), y1(), x2(), y2(), x3(), y3(), x4(), y4(), x5(), y5(), lineWidth(), s);
        else
            drawer.PSCurve5(canvas, x1(), y1(), x2(), y2(), x3(), y3(), x4(), y4(), x5(), y5(), lineWidth());
    }
    if (dash > 0.0f)
        drawer.PSSetSolid(canvas, dash);
    if (!drawing() && !context.isPrinting() && score() != nullptr && score()->whatFlag() == curveDrawingSelectTool)
        drawOutline(context);
    drawCP(drawer, canvas);
}

}  // namespace tessarel
