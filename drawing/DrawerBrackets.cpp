// Open bracket lines between two points: single brackets, brackets above and below,
// corner marks, tuplet brackets and piano-pedal lines, with their split pieces.
#include "drawing/Drawer.h"

#include <cmath>
#include <initializer_list>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// One polyline of a bracket; several make the path's subpaths.
using Polyline = std::initializer_list<Point>;

// The first point starts a new subpath, so polylines added one after another to the same path stay
// unconnected. An empty list adds nothing.
void addPolyline(Path& path, Polyline points)
{
    bool first = true;
    for (Point point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
}

// The line frame: u along the line from its start, v to its left, so that hooks turn
// with the line. Paths are built in it from the line's length and mapped onto the page.
struct LineFrame {
    // Zero when both ends coincide. The hooks are then still drawn, at the one point and without
    // any turn.
    float length;
    AffineTransform toPage;
};

// The far end of the line is always (length, 0) in this frame. From (10, 10) to (13, 14) the
// length is 5, and (5, 0) maps back to (13, 14).
LineFrame lineFrame(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const auto length = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    // atan2 keeps the quadrant and copes with an upright line, where dividing dy by dx would fail.
    // For two equal points it gives 0.
    const auto angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    // The rotation must come first: it turns about the origin, where the line starts in its own
    // frame. After the translation it would swing the start away from (x1, y1).
    return { length, AffineTransform::rotation(angle).then(AffineTransform::translation(x1, y1)) };
}

// All the lines share one path and are stroked together. The mapping only turns and moves, so hook
// lengths given in the frame keep their measure on the page.
void strokeInFrame(Canvas& canvas, const LineFrame& frame, float width, std::initializer_list<Polyline> lines)
{
    Path path;
    for (Polyline line : lines)
        addPolyline(path, line);
    strokeWithWidth(canvas, path.transformed(frame.toPage), width);
}

// Takes page coordinates directly, so a hook built by changing y alone stays upright however the
// line slopes. The tuplet brackets and pedal lines depend on this.
void strokePage(Canvas& canvas, float width, std::initializer_list<Polyline> lines)
{
    Path path;
    for (Polyline line : lines)
        addPolyline(path, line);
    strokeWithWidth(canvas, path, width);
}

} // namespace

// A hook at the far end only, on the right-hand side of the direction of travel. With size 20, a
// line from (0, 0) to (100, 0) gets its hook down to (100, -8). Drawn from (100, 0) to (0, 0), it
// gets one up to (0, 8), so the order of the end points matters.
void Drawer::PSBracketSingle(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, 0 }, { L, 0 }, { L, -h } } });
}

// The mirror of PSBracketSingle: a positive v puts the hook on the left of the direction of
// travel.
void Drawer::PSBracketSingleUp(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, 0 }, { L, 0 }, { L, h } } });
}

// The path begins at the tip of the hook, so hook and line form one polyline with a proper corner
// at the start point.
void Drawer::PSBracketSingleLeft(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, h }, { 0, 0 }, { L, 0 } } });
}

// For a line running left to right both hooks point to smaller y, towards what lies under the
// bracket. They turn with the line and stay square to it.
void Drawer::PSBracketAbove(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, -h }, { 0, 0 }, { L, 0 }, { L, -h } } });
}

// The first piece of a split bracket: the far end stops without a hook, so that it reads as going
// on.
void Drawer::PSBracketAboveStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, -h }, { 0, 0 }, { L, 0 } } });
}

// The last piece of a split bracket, open at its start. It builds the same shape as
// PSBracketSingle.
void Drawer::PSBracketAboveEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, 0 }, { L, 0 }, { L, -h } } });
}

// Hooks take a positive v here, so for a line running left to right they point up, towards what
// lies over the bracket.
void Drawer::PSBracketBelow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, h }, { 0, 0 }, { L, 0 }, { L, h } } });
}

void Drawer::PSBracketBelowStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, h }, { 0, 0 }, { L, 0 } } });
}

// Builds the same shape as PSBracketSingleUp.
void Drawer::PSBracketBelowEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float h = 0.4F * size;
    strokeInFrame(canvas, frame, width, { { { 0, 0 }, { L, 0 }, { L, h } } });
}

// Corner marks: a tick across the line and a foot along it at each end, nothing between.

void Drawer::PSOmbrelAbove(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float t = 0.3F * size;
    // Each foot reaches 0.6 of the size inwards, so on a line shorter than 1.2 times the size the
    // two feet overlap. At size 20 the ticks are 6 long, the feet 12, and that limit is 24.
    const float f = 0.6F * size;
    strokeInFrame(canvas, frame, width, { { { 0, -t }, { 0, 0 }, { f, 0 } }, { { L, -t }, { L, 0 }, { L - f, 0 } } });
}

// The length is not needed, since everything lies near the start, but the second point still sets
// the direction in which the mark turns.
void Drawer::PSOmbrelAboveStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float t = 0.3F * size;
    const float f = 0.6F * size;
    strokeInFrame(canvas, frame, width, { { { 0, -t }, { 0, 0 }, { f, 0 } } });
}

// The foot runs back from the far end, towards the start, so the mark is the mirror image of the
// one PSOmbrelAboveStart draws.
void Drawer::PSOmbrelAboveEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float t = 0.3F * size;
    const float f = 0.6F * size;
    strokeInFrame(canvas, frame, width, { { { L, -t }, { L, 0 }, { L - f, 0 } } });
}

// Only the sign of the ticks differs from PSOmbrelAbove; the feet lie along the line in both.
void Drawer::PSOmbrelBelow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float t = 0.3F * size;
    const float f = 0.6F * size;
    strokeInFrame(canvas, frame, width, { { { 0, t }, { 0, 0 }, { f, 0 } }, { { L, t }, { L, 0 }, { L - f, 0 } } });
}

void Drawer::PSOmbrelBelowStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float t = 0.3F * size;
    const float f = 0.6F * size;
    strokeInFrame(canvas, frame, width, { { { 0, t }, { 0, 0 }, { f, 0 } } });
}

void Drawer::PSOmbrelBelowEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const LineFrame frame = lineFrame(x1, y1, x2, y2);
    const float L = frame.length;
    const float t = 0.3F * size;
    const float f = 0.6F * size;
    strokeInFrame(canvas, frame, width, { { { L, t }, { L, 0 }, { L - f, 0 } } });
}


// The hooks stay upright on the page when the line slopes, unlike those of PSBracketAbove. With
// size 20, a line from (0, 0) to (40, 10) gets hooks down to (0, -8) and (40, 2).
void Drawer::PSTupletAbove(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokePage(canvas, width, { { { x1, y1 - 0.4F * size }, { x1, y1 }, { x2, y2 }, { x2, y2 - 0.4F * size } } });
}

void Drawer::PSTupletAboveStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokePage(canvas, width, { { { x1, y1 - 0.4F * size }, { x1, y1 }, { x2, y2 } } });
}

// The closing piece of a split tuplet bracket, which meets PSTupletAboveStart without a hook
// between them when it starts where that one ended.
void Drawer::PSTupletAboveEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokePage(canvas, width, { { { x1, y1 }, { x2, y2 }, { x2, y2 - 0.4F * size } } });
}

// The hooks are added to y instead of taken off, so they point up from a bracket that lies under
// its notes.
void Drawer::PSTupletBelow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokePage(canvas, width, { { { x1, y1 + 0.4F * size }, { x1, y1 }, { x2, y2 }, { x2, y2 + 0.4F * size } } });
}

void Drawer::PSTupletBelowStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokePage(canvas, width, { { { x1, y1 + 0.4F * size }, { x1, y1 }, { x2, y2 } } });
}

void Drawer::PSTupletBelowEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokePage(canvas, width, { { { x1, y1 }, { x2, y2 }, { x2, y2 + 0.4F * size } } });
}

// Takes no line width from the caller: the line follows the size, as do the shorter hooks. At size
// 32 the line is 1 wide and the hooks are 4.8 long.
void Drawer::PSMTupletAbove(Canvas& canvas, float x1, float y1, float x2, float y2, float size)
{
    strokePage(
        canvas, size / 32.0F, { { { x1, y1 - 0.15F * size }, { x1, y1 }, { x2, y2 }, { x2, y2 - 0.15F * size } } });
}

void Drawer::PSMTupletBelow(Canvas& canvas, float x1, float y1, float x2, float y2, float size)
{
    strokePage(
        canvas, size / 32.0F, { { { x1, y1 + 0.15F * size }, { x1, y1 }, { x2, y2 }, { x2, y2 + 0.15F * size } } });
}

// A peak as wide as it is high stands at the start, and the line leaves from its right foot. At
// size 20 the path rises to (x1 + 5, y1 + 10), falls to (x1 + 10, y1) and then runs to the second
// point, which should lie beyond that foot.
void Drawer::PSPianoStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const float h = 0.5F * size;
    strokePage(canvas, width, { { { x1, y1 }, { x1 + h / 2.0F, y1 + h }, { x1 + h, y1 }, { x2, y2 } } });
}

// The peak stands at the end here, with both feet at y2, so any slope is taken up by the line
// before it.
void Drawer::PSPianoEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const float h = 0.5F * size;
    strokePage(canvas, width, { { { x1, y1 }, { x2 - h, y2 }, { x2 - h / 2.0F, y2 + h }, { x2, y2 } } });
}

// Opens with the same peak as PSPianoStart but closes with an upright hook of 0.4 times the size.
void Drawer::PSPianoMidEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const float h = 0.5F * size;
    strokePage(canvas, width,
        { { { x1, y1 }, { x1 + h / 2.0F, y1 + h }, { x1 + h, y1 }, { x2, y2 }, { x2, y2 + 0.4F * size } } });
}

// Both ends carry an upright bar centred on their point. The link runs from the foot of the first
// bar to the top of the second, so it slants even between points at equal height: at size 20 it
// climbs 10.
void Drawer::PSPianoDownUp(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const float q = 0.25F * size;
    strokePage(canvas, width, { { { x1, y1 + q }, { x1, y1 - q }, { x2, y2 + q }, { x2, y2 - q } } });
}

// The link stops at the second point itself, halfway up a bar's height. PSPianoDownUpEnd sets out
// from its first point in the same way, so the two pieces meet when they share that point.
void Drawer::PSPianoDownUpStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const float q = 0.25F * size;
    strokePage(canvas, width, { { { x1, y1 + q }, { x1, y1 - q }, { x2, y2 } } });
}

void Drawer::PSPianoDownUpEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    const float q = 0.25F * size;
    strokePage(canvas, width, { { { x1, y1 }, { x2, y2 + q }, { x2, y2 - q } } });
}

} // namespace tessarel
