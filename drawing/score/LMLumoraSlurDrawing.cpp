// Lumora slurs are filled crescents (dashed ones a single stroked bow); Lumora
// curves are stroked bows at their own width, always black.
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lumora/LMLumoraCurve.h"
#include "model/lumora/LMLumoraSlur.h"
#include "settings/Preferences.h"

namespace tessarel {

// Draws slurs and curves as bows through three points. A solid slur goes to the drawer as a shape
// with thickness, while dashed slurs and all curves are stroked. Dotting is drawer state, so each
// path that sets it returns to solid before drawCP.
void LMLumoraSlur::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float ps = pointSize();
    const float curve = preferences().getSlurCurve();
    if (!isDashed()) {
        // Thickness scales with the point size, unlike a curve's lineWidth().
        drawer.PSNewSlurCurve(canvas, x1(), y1(), x2(), y2(), x3(), y3(), ps, ps * drawer.preferences().slurThickness, curve);
    } else if (x3() != x1()) {
        // Reached only when the ends differ in x; otherwise nothing is dotted or stroked.
        drawer.PSSetDotted(canvas, ps);
        drawer.PSNewCurve(canvas, x1(), y1(), x2(), y2(), x3(), y3(), ps / 24.0f, curve);
        drawer.PSSetSolid(canvas, ps);
    }
    drawCP(drawer, canvas);
}

void LMLumoraCurve::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float ps = pointSize();
    if (isDashed())
        drawer.PSSetDotted(canvas, ps);
    // Used in place of setColor, so the curve takes its line colour.
    setLineColor(canvas);
    if (x3() != x1())
        drawer.PSCurve(canvas, x1(), y1(), x2(), y2(), x3(), y3(), lineWidth());
    if (isDashed())
        drawer.PSSetSolid(canvas, ps);
    drawCP(drawer, canvas);
}

}  // namespace tessarel
