// Beams, ties, slurs and thin curves.
#include "drawing/Drawer.h"

#include <algorithm>
#include <cmath>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// How far the clip around an excluded rectangle reaches beyond the tie's ends.
constexpr float kClipMargin = 40.0F;

// Ends closer than `minimum` move apart to that width around their middle.
void widenEnds(float& x1, float& x2, float minimum)
{
    // Ends at 10 and 11 with a minimum of 4 become 8.5 and 12.5. Ends given in reverse order also
    // count as too close, so afterwards x2 lies at least the minimum to the right of x1. The
    // heights stay as they were.
    if (x2 - x1 < minimum) {
        const float middle = (x1 + x2) / 2.0F;
        x1 = middle - minimum / 2.0F;
        x2 = middle + minimum / 2.0F;
    }
}

float tieHeight(bool uniform, float uniformHeight, float width, float size)
{
    if (uniform)
        return uniformHeight;
    // A fifth of the width, held between size / 6 and size / 2.25. At size 18 the limits are 3 and
    // 8: a width of 30 gives 6, a width of 10 gives 3 and a width of 100 gives 8.
    const float r = width / 5.0F;
    if (r > size / 2.25F)
        return size / 2.25F;
    if (r < size / 6.0F)
        return size / 6.0F;
    return r;
}

// The middle point's bend: the height the control points of a slur or curve take.
float bendHeight(float y1, float ym, float y2)
{
    // A cubic whose control points share one height reaches three quarters of the way to it, so
    // the added third makes the curve pass through ym when the ends are level: 0, 6, 0 gives 8,
    // and 0.75 * 8 is 6. With sloping ends it misses ym by a fortieth of the rise.
    return ym - (y2 - y1) / 5.0F + (ym - y1) / 3.0F;
}

// Outer edge through the control points, inner edge back through them shifted by the
// slope and moved the thickness towards the chord.
Path crescent(float x1, float y1, float x2, float y2, Point c1, Point c2, float thickness)
{
    const float width = x2 - x1;
    const float limit = 1.25F * thickness;
    // A rise of 20 over a width of 40 at thickness 2 shifts the inner control points by 1. The
    // limit tames steep slurs, and the test for zero avoids a division by zero. The thickness must
    // not be negative, or std::clamp would get its bounds reversed.
    const float shift = width != 0.0F ? std::clamp((y2 - y1) * thickness / width, -limit, limit) : 0.0F;
    Path path;
    path.moveTo({ x1, y1 });
    path.cubicTo(c1, c2, { x2, y2 });
    // A control point below its end means a bow that hangs down, so the inner edge moves up;
    // otherwise it moves down. Each end decides for itself, which also serves S-shaped slurs.
    const float in2 = static_cast<float>(c2.y) < y2 ? thickness : -thickness;
    const float in1 = static_cast<float>(c1.y) < y1 ? thickness : -thickness;
    // The way back starts at x2, so the control points come in reverse order. Both edges share
    // their end points, which gives pointed tips.
    path.cubicTo({ c2.x + shift, c2.y + in2 }, { c1.x + shift, c1.y + in1 }, { x1, y1 });
    path.close();
    return path;
}

Path curvePath(float x1, float y1, float x2, float y2, Point c1, Point c2)
{
    Path path;
    path.moveTo({ x1, y1 });
    path.cubicTo(c1, c2, { x2, y2 });
    return path;
}

// The parts of the box around the tie's ends that lie outside the excluded rectangle.
Path clipAround(float x1, float y1, float x2, float y2, const Rect& exclude)
{
    // The margin must also hold the bow itself: whatever rises more than 40 beyond the ends is cut
    // off.
    const double left = std::min(x1, x2) - kClipMargin;
    const double right = std::max(x1, x2) + kClipMargin;
    const double bottom = std::min(y1, y2) - kClipMargin;
    const double top = std::max(y1, y2) + kClipMargin;
    const auto add = [](Path& path, double fromX, double fromY, double toX, double toY) {
        // A strip vanishes where the excluded rectangle reaches past the box on that side; without
        // this test it would get a negative size.
        if (toX > fromX && toY > fromY)
            path.addRect({ fromX, fromY, toX - fromX, toY - fromY });
    };
    Path path;
    // Left, right, lower and upper strips, overlapping at the corners. For ends at 100 and 200 the
    // box spans 60 to 240, and an exclusion from 140 to 160 leaves 60 to 140 and 160 to 240 at
    // full height.
    add(path, left, bottom, std::min(right, exclude.x), top);
    add(path, std::max(left, exclude.x + exclude.width), bottom, right, top);
    add(path, left, bottom, right, std::min(top, exclude.y));
    add(path, left, std::max(bottom, exclude.y + exclude.height), right, top);
    return path;
}

} // namespace

void Drawer::PSDrawBeam(Canvas& canvas, float x1, float y1, float x2, float y2, float thickness)
{
    // The beam lies above the given line, from half a thickness to one and a half: at thickness 4
    // and y 100 it fills 102 to 106. Its ends are vertical, so its height is the same at any
    // slope.
    const float half = thickness / 2.0F;
    const float upper = 3.0F * thickness / 2.0F;
    canvas.fillPath(polygon({ { x1, y1 + half }, { x2, y2 + half }, { x2, y2 + upper }, { x1, y1 + upper } }));
}

void Drawer::drawTie(Canvas& canvas, bool dotted, bool uniform, float x1, float y1, float x2, float y2, float size,
    float direction, float extraHeight, float thickness)
{
    widenEnds(x1, x2, dotted ? 2.0F : 4.0F);
    const float width = x2 - x1;
    const float height = tieHeight(uniform, dotted ? size / 2.0F : size / 2.75F, width, size);
    // The sign of direction picks the side of the bow. The height is measured from y1 alone, as
    // for a tie with level ends.
    const float c = y1 + direction * (height + extraHeight);
    if (dotted) {
        const Path path = curvePath(x1, y1, x2, y2, { x1 + width / 4.0F, c }, { x2 - width / 4.0F, c });
        PSSetDotted(canvas, size);
        strokeWithWidth(canvas, path, size / 24.0F);
        // Goes back to solid lines, or later strokes would come out dotted as well.
        PSSetSolid(canvas, size);
        return;
    }
    // The control points move in by a quarter of the width, but no further than the bow's height
    // in whole points. With a height of 8.6, a width of 30 gives 7.5 and a width of 60 gives 8, so
    // long ties stay flat in the middle.
    const float inset = std::min(width / 4.0F, std::trunc(std::fabs(c - y1)));
    const float inner = c >= y1 ? c - thickness : c + thickness;
    Path path;
    path.moveTo({ x1, y1 });
    path.cubicTo({ x1 + inset, c }, { x2 - inset, c }, { x2, y2 });
    path.cubicTo({ x2 - inset, inner }, { x1 + inset, inner }, { x1, y1 });
    path.close();
    canvas.fillPath(path);
}

void Drawer::drawClippedTie(Canvas& canvas, bool dotted, bool uniform, float x1, float y1, float x2, float y2,
    float size, float direction, float extraHeight, float thickness, const Rect& exclude)
{
    // The clip has to be set before the tie is drawn and undone afterwards, or it would cut later
    // drawing too. It uses the ends before drawTie widens them, which the margin easily covers.
    canvas.saveState();
    canvas.clipToPath(clipAround(x1, y1, x2, y2, exclude));
    drawTie(canvas, dotted, uniform, x1, y1, x2, y2, size, direction, extraHeight, thickness);
    canvas.restoreState();
}

void Drawer::PSDrawTie(Canvas& canvas, bool uniform, float x1, float y1, float x2, float y2, float size,
    float direction, float extraHeight, float thickness)
{
    drawTie(canvas, false, uniform, x1, y1, x2, y2, size, direction, extraHeight, thickness);
}

void Drawer::PSDrawDottedTie(Canvas& canvas, bool uniform, float x1, float y1, float x2, float y2, float size,
    float direction, float extraHeight, float thickness)
{
    drawTie(canvas, true, uniform, x1, y1, x2, y2, size, direction, extraHeight, thickness);
}

void Drawer::PSDrawTieClipped(Canvas& canvas, bool uniform, float x1, float y1, float x2, float y2, float size,
    float direction, float extraHeight, float thickness, const Rect& exclude)
{
    drawClippedTie(canvas, false, uniform, x1, y1, x2, y2, size, direction, extraHeight, thickness, exclude);
}

void Drawer::PSDrawDottedTieClipped(Canvas& canvas, bool uniform, float x1, float y1, float x2, float y2, float size,
    float direction, float extraHeight, float thickness, const Rect& exclude)
{
    drawClippedTie(canvas, true, uniform, x1, y1, x2, y2, size, direction, extraHeight, thickness, exclude);
}

void Drawer::PSSlur(
    Canvas& canvas, float x1, float y1, float xm, float ym, float x2, float y2, float, float thickness)
{
    widenEnds(x1, x2, 3.0F);
    const float r = (x2 - x1) / 5.0F;
    const float c = bendHeight(y1, ym, y2);
    const float u = std::trunc(std::fabs(c - y1));
    const float v = std::trunc(std::fabs(c - y2));
    // Each control point lies as far in as the bend is high, but stays a fifth of the width away
    // from xm. For ends at 0 and 100, level at 0, and a middle of (50, 12), c is 16 and the points
    // fall at 16 and 84; with ym at 30 they stop at 30 and 70.
    const float p1 = std::min(x1 + u, xm - r);
    const float p2 = std::max(x2 - v, xm + r);
    canvas.fillPath(crescent(x1, y1, x2, y2, { p1, c }, { p2, c }, thickness));
}

void Drawer::PSSlur5(Canvas& canvas, float x1, float y1, float, float, float x2, float y2, float c1x, float c1y,
    float c2x, float c2y, float, float thickness)
{
    widenEnds(x1, x2, 3.0F);
    // The control points are used as given, even when the ends have just been moved apart.
    canvas.fillPath(crescent(x1, y1, x2, y2, { c1x, c1y }, { c2x, c2y }, thickness));
}

void Drawer::PSCurve(Canvas& canvas, float x1, float y1, float xm, float ym, float x2, float y2, float width)
{
    // For a curve drawn from right to left r is negative, which keeps the first control point on
    // the side of x1.
    const float r = (x2 - x1) / 5.0F;
    const float c = bendHeight(y1, ym, y2);
    strokeWithWidth(canvas, curvePath(x1, y1, x2, y2, { xm - r, c }, { xm + r, c }), width);
}

void Drawer::PSCurveArrow(
    Canvas& canvas, float x1, float y1, float xm, float ym, float x2, float y2, float width, float size)
{
    // A cubic arrives at its end along the line from its second control point, so the arrowhead
    // aims from there. That point is worked out again below and must match the one in PSCurve.
    PSCurve(canvas, x1, y1, xm, ym, x2, y2, width);
    // A middle point on the end leaves no bend to aim along; the chord serves.
    if (xm == x2 && ym == y2)
        arrowhead(canvas, size / 14.0F, x1, y1, x2, y2);
    else
        arrowhead(canvas, size / 14.0F, xm + (x2 - x1) / 5.0F, bendHeight(y1, ym, y2), x2, y2);
}

void Drawer::PSCurve5(Canvas& canvas, float x1, float y1, float, float, float x2, float y2, float c1x, float c1y,
    float c2x, float c2y, float width)
{
    strokeWithWidth(canvas, curvePath(x1, y1, x2, y2, { c1x, c1y }, { c2x, c2y }), width);
}

void Drawer::PSCurve5Arrow(Canvas& canvas, float x1, float y1, float xm, float ym, float x2, float y2, float c1x,
    float c1y, float c2x, float c2y, float width, float size)
{
    PSCurve5(canvas, x1, y1, xm, ym, x2, y2, c1x, c1y, c2x, c2y, width);
    if (xm == x2 && ym == y2)
        arrowhead(canvas, size / 14.0F, x1, y1, x2, y2);
    else
        arrowhead(canvas, size / 14.0F, c2x, c2y, x2, y2);
}

} // namespace tessarel
