// How a five-point slur draws: two filled arcs (P1-P3 through P2, P3-E2 through
// E1), two dotted curves, or, while the mouse still places it, the points placed
// so far joined by straight construction lines.
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lines/LMSlur5.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// The construction circle is a fixed 4 points across, whatever the size.
constexpr float slur5ConstructionCircle = 4.0f;

}  // namespace

void LMSlur5::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    setHitPage(context.drawingPage);
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    setColor(canvas);
    const float s = pointSize();
    if (drawing()) {
        drawConstruction(context);
    } else if (dashLineType() == 0) {
        drawer.PSNewSlur5(canvas, x1(), y1(), x2(), y2(), x3(), y3(), m_eX1, m_eY1, m_eX2, m_eY2, s,
            s * drawer.preferences().slurThickness);
    } else if (m_eX2 != m_eX1) {
        // A dotted slur whose second arc has no width has nothing to dot.
        drawer.PSSetDotted(canvas, s);
        drawer.PSNewCurve5(canvas, x1(), y1(), x2(), y2(), x3(), y3(), m_eX1, m_eY1, m_eX2, m_eY2, s / 24.0f,
            slurCurve());
        drawer.PSSetSolid(canvas, s);
    }
    drawCP(drawer, canvas);
}

void LMSlur5::drawConstruction(const DrawContext& context) const
{
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const float width = pointSize() / 24.0f;
    const auto circle = [&](float x, float y) {
        const float r = slur5ConstructionCircle / 2.0f;
        drawer.PSFrameOval(canvas, x - r, y - r, slur5ConstructionCircle, slur5ConstructionCircle, width);
    };
    circle(x1(), y1());
    circle(x2(), y2());
    drawer.drawLineWithWidth(canvas, x1(), y1(), x2(), y2(), width);
    // Each later point shows only once the mouse has taken it past the one before.
    const Point points[] {{x2(), y2()}, {x3(), y3()}, {m_eX1, m_eY1}, {m_eX2, m_eY2}};
    for (std::size_t i = 1; i < std::size(points); ++i) {
        if (!(points[i].x > points[i - 1].x))
            break;
        const auto x = static_cast<float>(points[i].x);
        const auto y = static_cast<float>(points[i].y);
        circle(x, y);
        drawer.drawLineWithWidth(
            canvas, static_cast<float>(points[i - 1].x), static_cast<float>(points[i - 1].y), x, y, width);
    }
}

void LMSlur5::clearCP(Drawer& drawer, Canvas& canvas) const
{
    const float side = pointSize() / 6.0f;
    canvas.setFillColor(Color::white());
    const Point points[] {{x1(), y1()}, {x2(), y2()}, {x3(), y3()}, {m_eX1, m_eY1}, {m_eX2, m_eY2}};
    for (const Point& point : points)
        drawer.PSFillRect(canvas,
            {static_cast<float>(point.x) - side / 2.0f, static_cast<float>(point.y) - side / 2.0f, side, side});
}

}  // namespace tessarel
