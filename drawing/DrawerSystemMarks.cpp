// Thin square brackets and straight system brackets joining staves, the divider
// between systems, the conductor mark and the page view's alignment guides.
#include "drawing/Drawer.h"

#include <algorithm>
#include <cmath>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// The conductor mark is the same at every staff size.
constexpr float kConductorHeight = 102.0F;
// Measured from the same end as the height, so the arm leaves the stem 12 short of its far end.
constexpr float kConductorArm = 90.0F;
constexpr double kGuideWidth = 0.1;

// Three sides of a box, left open towards x: at size 24 and x = 100 the lips run from 97.6 to
// 92.8, where the long side stands.
Path thinBrace(float x, float y1, float y2, float size)
{
    Path path;
    path.moveTo({ x - 0.1F * size, y1 });
    path.relativeLineTo({ -0.2F * size, 0 });
    path.relativeLineTo({ 0, y2 - y1 });
    path.relativeLineTo({ 0.2F * size, 0 });
    return path;
}

// The bar of a system bracket with its ends swept out by `side` (+1 right, -1 left).
Path systemBracket(float x, float ya, float yb, float size, float side)
{
    const float u = size * 0.125F;
    // The ends may come in either order; the outline below needs a positive height.
    const float bottom = std::min(ya, yb);
    const float top = std::max(ya, yb);
    const float height = (top - bottom) + 2.0F * u;
    Path path;
    path.moveTo({ x - 2.0F * u, bottom - u });
    path.relativeLineTo({ 0, height });
    // With side +1 the bar fills x - 2u to x - u and the tips reach x + u; with side -1 it fills x
    // - 3u to x - 2u and the tips reach x - 5u. Each tip ends 3u past its end of the span, so at
    // size 24 (u = 3) a span of 100 gives a mark 118 long.
    path.relativeCubicTo({ side * u, 0 }, { side * 2.0F * u, u }, { side * 3.0F * u, 2.0F * u });
    path.relativeLineTo({ -side * 2.0F * u, -3.0F * u });
    path.relativeLineTo({ 0, -(height - 2.0F * u) });
    path.relativeLineTo({ side * 2.0F * u, -3.0F * u });
    path.relativeCubicTo({ -side * u, u }, { -side * 2.0F * u, 2.0F * u }, { -side * 3.0F * u, 2.0F * u });
    path.close();
    return path;
}

void strokeGuide(Canvas& canvas, Point from, Point to)
{
    Path path;
    path.moveTo(from);
    path.lineTo(to);
    // Guides are hairlines on pixel centres wherever they are drawn, print included.
    canvas.setAntialiasing(false);
    strokeWithWidth(canvas, path, kGuideWidth);
    canvas.setAntialiasing(true);
}

} // namespace

// Same outline as PSThinBrace2 at half its line width: 1 against 2 at size 24.
void Drawer::PSThinBrace(Canvas& canvas, float x, float y1, float y2, float size)
{
    strokeWithWidth(canvas, thinBrace(x, y1, y2, size), size / 24.0F);
}

void Drawer::PSThinBrace2(Canvas& canvas, float x, float y1, float y2, float size)
{
    strokeWithWidth(canvas, thinBrace(x, y1, y2, size), size / 12.0F);
}

void Drawer::PSBrace(Canvas& canvas, float x, float ya, float yb, float size)
{
    canvas.fillPath(systemBracket(x, ya, yb, size, 1.0F));
}

void Drawer::PSBraceEnd(Canvas& canvas, float x, float ya, float yb, float size)
{
    canvas.fillPath(systemBracket(x, ya, yb, size, -1.0F));
}

void Drawer::PSSystemDivider(Canvas& canvas, float x1, float y, float x2, float size)
{
    const float t = size / 5.0F;
    const float w = x2 - x1;
    // Along each bar y grows by w / 2, so starting w / 4 before y centres the pair on it: from x
    // 100 to 140 with y = 50, the line midway between the bars runs from 40 to 60.
    const float y0 = y - w / 4.0F;
    Path path;
    // The centre lines lie 1.7t apart and each bar is t thick, which leaves a gap of 0.7t.
    for (float start : { y0 - 0.85F * t, y0 + 0.85F * t }) {
        path.moveTo({ x1, start });
        path.relativeLineTo({ 0, t / 2.0F });
        path.relativeLineTo({ w, w / 2.0F });
        path.relativeLineTo({ 0, -t });
        path.relativeLineTo({ -w, -w / 2.0F });
        path.close();
        canvas.fillPath(path);
        // The path is reused, so without this the second fill would paint the first bar again.
        path.clear();
    }
}

void Drawer::PSConductor(Canvas& canvas, float x, float y, float xEnd)
{
    Path path;
    path.moveTo({ x, y });
    path.lineTo({ x, y + kConductorHeight });
    path.moveTo({ x, y + kConductorArm });
    path.lineTo({ xEnd, y + kConductorArm });
    strokeWithWidth(canvas, path, 0.5F);
}

void Drawer::PSDrawHGuide(Canvas& canvas, float x, float height)
{
    const float at = pixelCentre(x);
    strokeGuide(canvas, { at, 0 }, { at, height });
}

void Drawer::PSDrawVGuide(Canvas& canvas, float y, float width)
{
    const float at = pixelCentre(y);
    strokeGuide(canvas, { 0, at }, { width, at });
}

// Sets no width of its own, so the line takes the one the canvas holds.
void Drawer::PSSimpleLine(Canvas& canvas, float x1, float y1, float x2, float y2)
{
    Path path;
    path.moveTo({ x1, y1 });
    path.lineTo({ x2, y2 });
    canvas.strokePath(path);
}

// Half the diameter of 4 is taken off so that x and y mark the centre.
void Drawer::PSStartDot(Canvas& canvas, float x, float y)
{
    PSFillOval(canvas, x - 2.0F, y - 2.0F, 4.0F, 4.0F);
}

} // namespace tessarel
