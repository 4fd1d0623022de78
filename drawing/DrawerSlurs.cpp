// Slurs and curves built in the frame of their chord, and the apex placement of
// note-bound slurs.
#include "drawing/Drawer.h"

#include <cmath>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/SlurGeometry.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

using SG = SlurGeometry;

// The inner edge always bends towards the chord, whichever side the control is on.
float drawerSlursInner(float height, float thickness)
{
    // A height of 0 counts as positive. With thickness 2, a height of 10 gives 8 and a height of
    // -10 gives -8.
    return height >= 0.0f ? height - thickness : height + thickness;
}

// Works in the chord's frame, where the start is the origin and the chord lies along the x axis.
// The outer arc runs forwards and the inner edge comes back to the origin, so c2 must precede c1
// in the second cubic. The page transform comes last.
Path drawerSlursFilled(const SG::Chord& chord, const SG::Arc& arc, float thickness)
{
    Path path = SG::arcPath(chord, arc);
    const float inner = drawerSlursInner(arc.height, thickness);
    path.cubicTo({arc.c2, inner}, {arc.c1, inner}, {0.0, 0.0});
    path.close();
    return path.transformed(chord.transform());
}

}  // namespace

// The chord joins the first and third points, and the second point shapes the arc. The unnamed
// parameter, which PSNewSlur fills with size, has no effect.
void Drawer::PSNewSlurCurve(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float,
    float thickness, float ratio)
{
    const SG::Chord chord = SG::chord(x1, y1, x3, y3);
    canvas.fillPath(drawerSlursFilled(chord, SG::arc(chord, {x2, y2}, ratio), thickness));
}

void Drawer::PSNewSlur(
    Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float size, float thickness)
{
    PSNewSlurCurve(canvas, x1, y1, x2, y2, x3, y3, size, thickness, SG::defaultRatio);
}

// The same arc as PSNewSlurCurve, but stroked as one line of even width instead of filled between
// two edges.
void Drawer::PSNewCurve(
    Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float width, float ratio)
{
    const SG::Chord chord = SG::chord(x1, y1, x3, y3);
    strokeWithWidth(canvas, SG::arcPath(chord, SG::arc(chord, {x2, y2}, ratio)).transformed(chord.transform()), width);
}

// Two separately stroked arcs: points 1 to 3 make the first and points 3 to 5 the second, with
// points 2 and 4 shaping them.
void Drawer::PSNewCurve5(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
    float y4, float x5, float y5, float width, float ratio)
{
    const SG::Chord first = SG::chord(x1, y1, x3, y3);
    strokeWithWidth(canvas, SG::arcPath(first, SG::arc(first, {x2, y2}, ratio)).transformed(first.transform()), width);
    // The second arc starts where the first one really ended, widened or not.
    const SG::Chord second = SG::chord(first.endX, y3, x5, y5);
    strokeWithWidth(
        canvas, SG::arcPath(second, SG::arc(second, {x4, y4}, ratio)).transformed(second.transform()), width);
}

// Fills two shapes that meet near point 3. Each has a slanted cut there, so that its edge farther
// from the chord is the longer one. Thickness is added to the height whatever its sign, so with a
// positive height the slur grows away from the chord, unlike in drawerSlursFilled.
void Drawer::PSNewSlur5(Canvas& canvas, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
    float y4, float x5, float y5, float, float thickness)
{
    const float blunt = 0.75f * thickness;
    const SG::Chord first = SG::chord(x1, y1, x3, y3);
    const SG::Arc arc1 = SG::arc(first, {x2, y2}, SG::defaultRatio);
    const float dxLong = first.endX + blunt - first.startX;
    const float dyLong = y3 - y1;
    // Chord length with the end moved on by blunt in x. A thickness of 4 gives a blunt of 3, so a
    // level chord from 0 to 100 yields 103.
    const float longer = std::sqrt(dxLong * dxLong + dyLong * dyLong);
    Path half;
    half.moveTo({0.0, 0.0});
    // With a negative height the first edge is the outer one and must take the longer end.
    // Otherwise the returning edge, at height + thickness, is the outer one, so the two ends swap.
    if (arc1.height < 0.0f) {
        half.cubicTo({arc1.c1, arc1.height}, {arc1.c2, arc1.height}, {longer, 0.0});
        half.lineTo({first.length, 0.0});
    } else {
        half.cubicTo({arc1.c1, arc1.height}, {arc1.c2, arc1.height}, {first.length, 0.0});
        half.lineTo({longer, 0.0});
    }
    half.cubicTo({arc1.c2, arc1.height + thickness}, {arc1.c1, arc1.height + thickness}, {0.0, 0.0});
    half.close();
    canvas.fillPath(half.transformed(first.transform()));

    const SG::Chord second = SG::chord(first.endX, y3, x5, y5);
    // The apex is measured in the second chord's frame. Dividing its y by peakFactor turns the
    // wanted peak into a control height, since a cubic does not reach its controls.
    const Point apex = second.toFrame({x4, y4});
    const float p = static_cast<float>(apex.x);
    const float h2 = static_cast<float>(apex.y) / SG::peakFactor;
    const float s = blunt;
    // This comes to 0, so the outer edge starts at the chord's start and the inner one blunt
    // further on.
    const float s0 = s - blunt;
    const float c1 = p - SG::defaultRatio * (p - s0);
    const float c2 = p + SG::defaultRatio * (second.length - p);
    Path other;
    // Mirrors the choice made for the first half: the outer edge gets s0 and the inner one s, and
    // close() draws the cut between them.
    other.moveTo({h2 < 0.0f ? s0 : s, 0.0});
    other.cubicTo({c1, h2}, {c2, h2}, {second.length, 0.0});
    other.cubicTo({c2, h2 + thickness}, {c1, h2 + thickness}, {h2 < 0.0f ? s : s0, 0.0});
    other.close();
    canvas.fillPath(other.transformed(second.transform()));
}

// Here p4 and p5 are the cubic's own control points, so no arc is derived from an apex and the
// second point is ignored.
void Drawer::PSNewSlur5Point(Canvas& canvas, float x1, float y1, float, float, float x3, float y3, Point p4,
    Point p5, float, float thickness)
{
    const SG::Chord chord = SG::chord(x1, y1, x3, y3);
    const Point a = chord.toFrame(p4);
    const Point b = chord.toFrame(p5);
    Path path;
    path.moveTo({0.0, 0.0});
    path.cubicTo(a, b, {chord.length, 0.0});
    // Each control moves by its own sign, so a slur whose controls lie on opposite sides of the
    // chord still narrows towards it on both.
    const auto inward = [thickness](double v) { return v < 0.0 ? v + thickness : v - thickness; };
    path.cubicTo({b.x, inward(b.y)}, {a.x, inward(a.y)}, {0.0, 0.0});
    path.close();
    canvas.fillPath(path.transformed(chord.transform()));
}

// Stroked counterpart of PSNewSlur5Point, with p4 and p5 again as direct controls; the last
// parameter has no effect.
void Drawer::PSNewCurve5Point(Canvas& canvas, float x1, float y1, float, float, float x3, float y3, Point p4,
    Point p5, float width, float)
{
    const SG::Chord chord = SG::chord(x1, y1, x3, y3);
    Path path;
    path.moveTo({0.0, 0.0});
    path.cubicTo(chord.toFrame(p4), chord.toFrame(p5), {chord.length, 0.0});
    strokeWithWidth(canvas, path.transformed(chord.transform()), width);
}

// Joins the end points through p4 and p5 with straight lines, which is the control polygon of a
// curve with those controls. The second point is not used.
void Drawer::PSSlurOutlet(Canvas& canvas, Point p1, Point, Point p3, Point p4, Point p5, float size)
{
    setColor(canvas, Color {0.4f, 0.4f, 0.8f, 1.0f});
    Path path;
    path.moveTo(p1);
    path.lineTo(p4);
    path.lineTo(p5);
    path.lineTo(p3);
    strokeWithWidth(canvas, path, size / 48.0f);
}

// The non-const references mean callers must pass variables of their own, not temporaries.
Point Drawer::calculateMidPointCheck(Point& start, Point& end, int direction, Point obstacle)
{
    return SG::calculateMidPointCheck(start, end, direction, obstacle);
}

Point Drawer::calculateMidPointCheckCurve(Point& start, Point& end, int direction, Point obstacle, float ratio)
{
    return SG::calculateMidPointCheck(start, end, direction, obstacle, ratio);
}

Point Drawer::calculateMidPoint(Point start, Point end, int direction)
{
    return SG::calculateMidPoint(start, end, direction);
}

bool Drawer::isAboveIntersect(Point start, Point end, Point q)
{
    return SG::isAboveIntersect(start, end, q);
}

bool Drawer::isBelowIntersect(Point start, Point end, Point q)
{
    return SG::isBelowIntersect(start, end, q);
}

// Both heights are needed: if either pointer is null, nothing is done and the other value stays as
// it was.
void Drawer::checkDeltaRatio(float startX, float qx, float endX, float* y1, float qy, float* y3)
{
    if (y1 != nullptr && y3 != nullptr)
        SG::checkDeltaRatio(startX, qx, endX, *y1, qy, *y3);
}

bool Drawer::checkContainsPoint(Point start, Point apex, Point end, Point q)
{
    return SG::checkContainsPoint(start, apex, end, q);
}

bool Drawer::checkContainsPointCurve(Point start, Point apex, Point end, Point q, float ratio)
{
    return SG::checkContainsPoint(start, apex, end, q, ratio);
}

}  // namespace tessarel
