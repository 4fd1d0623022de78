// The free-standing beam draws its beams downwards from the line through its points.
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lines/LMMoveableBeam.h"

namespace tessarel {

void LMMoveableBeam::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    setHitPage(context.drawingPage);
    setColor(context.canvas);
    const float ps = pointSize();
    for (int32_t i = 0; i < numBeams(); ++i) {
        const float drop = static_cast<float>(i) * ps / 5.0f;
        context.drawer.PSDrawBeam(context.canvas, x1(), y1() - drop, x2(), y2() - drop, ps * 0.125f);
    }
    drawCP(context.drawer, context.canvas);
}

}  // namespace tessarel
