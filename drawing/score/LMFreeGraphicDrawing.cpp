// How a free graphic draws: the rubber band to the mouse while it is being
// drawn, then its straight or smoothed path, closed or open, stroked and/or
// filled, with arrowheads on an open shape.
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/score/CanvasColour.h"
#include "model/lines/LMFreeGraphic.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

std::vector<Point> LMFreeGraphic::listPoints() const
{
    std::vector<Point> points;
    points.reserve(m_pointList.size());
    for (const auto& point : m_pointList)
        points.push_back({point->xPos(), point->yPos()});
    return points;
}

void LMFreeGraphic::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    setHitPage(context.drawingPage);
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    // Selection shows through the control points, never through the colour.
    setLineColor(canvas);
    dashOn(context);
    const std::vector<Point> points = listPoints();
    if (m_drawing) {
        drawer.PSDrawFreehandExtra(canvas, x1(), y1(), x2(), y2(), points, lineWidth(), m_drawingPoint);
    } else {
        const bool startArrow = (m_graphicsType & startArrowFlag) != 0;
        const bool endArrow = (m_graphicsType & endArrowFlag) != 0;
        const Color line = canvasColor(lineColor());
        const Color fill = canvasColor(fillColor());
        if ((m_graphicsType & curveFlag) != 0)
            drawer.PSDrawFreehandCurve(canvas, x1(), y1(), x2(), y2(), points, lineWidth(), m_isClosed, fillMethod(),
                line, fill, startArrow, endArrow, pointSize());
        else
            drawer.PSDrawFreehand(canvas, x1(), y1(), x2(), y2(), points, lineWidth(), m_isClosed, fillMethod(), line,
                fill, startArrow, endArrow, pointSize());
    }
    dashOff(context);
    drawCP(drawer, canvas);
}

}  // namespace tessarel
