// Patterned lines (zigzags, waves, square waves and loop chains) laid along a line, and
// freehand shapes of straight or smoothed segments.
#include "drawing/Drawer.h"

#include <cmath>
#include <vector>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// As many periods as a glissando has wiggles at most; a longer line stops short.
constexpr int kFirstSquiggle = 26;
// The loop chain is the last accepted kind. It follows the repeating patterns 26 to 30 and is
// built by Loops instead of addPeriods.
constexpr int kLoops = 31;
// How many loops a length of one loop unit holds.
constexpr float kLoopsPerUnit = 1.43F;

// A line as its length plus the transform that lays a path drawn along the x axis from the origin
// onto the page.
struct Along {
    float length;
    AffineTransform toPage;
};

Along alongLine(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const auto length = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    // For two equal points atan2 gives 0, so the result is a length of 0 and a plain shift.
    const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    // The turn must come before the shift. The other way round, the start point itself would be
    // swung about the page origin.
    return { length, AffineTransform::rotation(angle).then(AffineTransform::translation(x1, y1)) };
}

// The transform just turns and shifts, so the pattern keeps its size and the width is applied to
// the finished page path.
void strokeAlong(Canvas& canvas, const Path& path, const Along& line, float width)
{
    strokeWithWidth(canvas, path.transformed(line.toPage), width);
}

// n periods of a squiggle kind 26-30, appended from the current point.
void addPeriods(Path& path, int kind, float size, int count)
{
    // Each period uses relative steps that return to the height they began at, so periods can be
    // chained without drift.
    for (int period = 0; period < count; ++period) {
        switch (kind) {
        // Zigzag at 45 degrees. With size 10 it passes (2, 2), (4, 0), (6, -2) and (8, 0).
        case 26: {
            const float a = 0.2F * size;
            path.relativeLineTo({ a, a });
            path.relativeLineTo({ a, -a });
            path.relativeLineTo({ a, -a });
            path.relativeLineTo({ a, a });
            break;
        }
        // As high as kind 26 but half as long, so steeper: size 10 gives steps of 1 across and 2
        // up or down.
        case 27: {
            const float r = 0.1F * size;
            const float a = 0.2F * size;
            path.relativeLineTo({ r, a });
            path.relativeLineTo({ r, -a });
            path.relativeLineTo({ r, -a });
            path.relativeLineTo({ r, a });
            break;
        }
        // A wave of four quarter curves, each 0.15 x size wide. The controls, like the end point,
        // are relative to where each curve starts. The amplitude is half of w.
        case 28: {
            const float w = 0.15F * size;
            const float a = 0.075F * size;
            path.relativeCubicTo({ 0, 0.33F * a }, { 0.67F * w, a }, { w, a });
            path.relativeCubicTo({ 0.33F * w, 0 }, { w, -0.67F * a }, { w, -a });
            path.relativeCubicTo({ 0, -0.33F * a }, { 0.67F * w, -a }, { w, -a });
            path.relativeCubicTo({ 0.33F * w, 0 }, { w, 0.67F * a }, { w, a });
            break;
        }
        // The same four quarters with the amplitude equal to w, so the wave is twice as high as
        // kind 28 on the same length.
        case 29: {
            const float w = 0.15F * size;
            path.relativeCubicTo({ 0, 0.5F * w }, { 0.5F * w, w }, { w, w });
            path.relativeCubicTo({ 0.5F * w, 0 }, { w, -0.5F * w }, { w, -w });
            path.relativeCubicTo({ 0, -0.5F * w }, { 0.5F * w, -w }, { w, -w });
            path.relativeCubicTo({ 0.5F * w, 0 }, { w, 0.5F * w }, { w, w });
            break;
        }
        // A square wave: it leaves the centre line, crosses to the other side in one stroke of 2a
        // and comes back to the centre.
        case 30: {
            const float a = 0.2F * size;
            path.relativeLineTo({ 0, a });
            path.relativeLineTo({ a, 0 });
            path.relativeLineTo({ 0, -2.0F * a });
            path.relativeLineTo({ a, 0 });
            path.relativeLineTo({ 0, a });
            break;
        }
        default:
            return;
        }
    }
}

// Used to turn a line's length into a number of periods. For kind 28 the four quarters of 0.15 x
// size add up to 0.6 x size. An unknown kind gives 0, which the caller treats as nothing to draw.
float periodLength(int kind, float size)
{
    switch (kind) {
    case 26:
    case 30:
        return 0.8F * size;
    case 27:
        return 0.4F * size;
    case 28:
    case 29:
        return 0.6F * size;
    default:
        return 0.0F;
    }
}

// The loop chain of kind 31, with u = 0.35 x size.
struct Loops {
    // Height of one loop; the other measures of the chain are multiples of it.
    float u;
    // Horizontal room of one lead curve.
    float z() const { return 1.25F * u; }

    void leadIn(Path& path) const
    {
        // Ends at 0.5u off the line. A loop reaches from there to -0.5u, so the chain is centred
        // on the line.
        path.relativeCubicTo({ 0.33F * z(), 0.5F * u }, { 0.67F * z(), 0.5F * u }, { z(), 0.5F * u });
    }
    void leadOut(Path& path) const
    {
        // Expects the current point at 0.5u, where loops() leaves it, and brings it back onto the
        // line.
        path.relativeCubicTo({ 0.33F * z(), 0 }, { 0.67F * z(), 0 }, { z(), -0.5F * u });
    }
    void loops(Path& path, int count) const
    {
        // The two cubics of a loop end where they began, so the pen advances just through the 0.7u
        // step between loops. Three loops therefore move it on by 1.4u, and the factor 1.43 in
        // count() is about 1 / 0.7.
        for (int loop = 0; loop < count; ++loop) {
            if (loop > 0)
                path.relativeLineTo({ 0.7F * u, 0 });
            path.relativeCubicTo({ 0.7F * u, 0 }, { 0.7F * u, -u }, { 0, -u });
            path.relativeCubicTo({ -0.7F * u, 0 }, { -0.7F * u, u }, { 0, u });
        }
    }
    // Loops in a length less the room the ends take; none for a size of 0.
    int count(float length, float ends) const
    {
        // Written as a negated comparison so that NaN is turned away along with 0 and negative
        // values, before the division by u.
        if (!(u > 0.0F))
            return 0;
        // The ends are given in units of u. With length 100, size 20 and ends 1.875, u is 7 and
        // the value handed over is (100 - 13.125) / 7 x 1.43, about 17.7.
        return repeatCount((length - ends * u) / u * kLoopsPerUnit, true, drawing_paths::maxRepeats);
    }
};

} // namespace

// Builds the pattern along the x axis from the origin and lays it on the line as the last step. A
// kind outside 26 to 31 draws nothing.
void Drawer::PSSquiggle(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int kind)
{
    if (kind < kFirstSquiggle || kind > kLoops)
        return;
    setMusicFont(0.5F * size);
    const Along line = alongLine(x1, y1, x2, y2);
    Path path;
    path.moveTo({ 0, 0 });
    if (kind == kLoops) {
        const Loops loops { 0.35F * size };
        loops.leadIn(path);
        loops.loops(path, loops.count(line.length, 1.875F));
        loops.leadOut(path);
    } else {
        // A line of 100 with kind 26 and size 10 has a period of 8, so repeatCount gets 12.5.
        const float period = periodLength(kind, size);
        // A size of 0 gives a period of 0: no periods rather than endless ones.
        const int count = period > 0.0F ? repeatCount(line.length / period, true, drawing_paths::maxRepeats) : 0;
        addPeriods(path, kind, size, count);
    }
    strokeAlong(canvas, path, line, width);
}

// First piece of a loop chain over a break: it has a lead-in but no lead-out, and its end room is
// half that of the whole chain. The chain is left open at 0.5u, the height at which the other two
// pieces begin. The unnamed kind has no effect.
void Drawer::PSSquiggle6Start(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int)
{
    setMusicFont(0.5F * size);
    const Along line = alongLine(x1, y1, x2, y2);
    const Loops loops { 0.35F * size };
    Path path;
    path.moveTo({ 0, 0 });
    loops.leadIn(path);
    loops.loops(path, loops.count(line.length, 0.9375F));
    strokeAlong(canvas, path, line, width);
}

// Has neither lead, so it starts directly at the loops' base height and gives no length away to
// the ends.
void Drawer::PSSquiggle6Middle(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int)
{
    setMusicFont(0.5F * size);
    const Along line = alongLine(x1, y1, x2, y2);
    const Loops loops { 0.35F * size };
    Path path;
    path.moveTo({ 0, 0.5F * loops.u });
    loops.loops(path, loops.count(line.length, 0.0F));
    strokeAlong(canvas, path, line, width);
}

// Starts at the base height like the middle piece, and the lead-out returns it to the line.
void Drawer::PSSquiggle6End(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width, int)
{
    const Along line = alongLine(x1, y1, x2, y2);
    const Loops loops { 0.35F * size };
    Path path;
    path.moveTo({ 0, 0.5F * loops.u });
    loops.loops(path, loops.count(line.length, 0.9375F));
    loops.leadOut(path);
    strokeAlong(canvas, path, line, width);
}

// --- Freehand shapes ---

namespace {

Point between(Point from, Point to, float fraction)
{
    return { from.x + fraction * (to.x - from.x), from.y + fraction * (to.y - from.y) };
}

// Together with twoThirds this splits an edge into a straight middle and two outer thirds that the
// corner curves replace.
Point oneThird(Point from, Point to)
{
    return between(from, to, 0.333F);
}

Point twoThirds(Point from, Point to)
{
    return between(from, to, 0.667F);
}

// The result holds at least two points even when the span is empty, which the indexing in
// paintFreehand and the drawing methods relies on.
std::vector<Point> vertices(float x1, float y1, float x2, float y2, std::span<const Point> points)
{
    std::vector<Point> all { { x1, y1 }, { x2, y2 } };
    all.insert(all.end(), points.begin(), points.end());
    return all;
}

} // namespace

// Finishes both freehand kinds. Here corners are the original vertices, not points of the smoothed
// path, and there must be at least two of them.
static void paintFreehand(Drawer& drawer, Canvas& canvas, Path& path, const std::vector<Point>& corners, float width,
    bool closed, int fillMode, const Color& lineColour, const Color& fillColour, bool arrowAtStart, bool arrowAtEnd,
    float size)
{
    // Closing comes before painting so that the stroke includes the closing edge.
    if (closed)
        path.close();
    // Mode 0 strokes, mode 1 fills, and any other value does both. The fill goes first so that the
    // outline lies on top of it.
    if (fillMode != 0) {
        setColor(canvas, fillColour);
        canvas.fillPath(path);
    }
    if (fillMode != 1) {
        setColor(canvas, lineColour);
        strokeWithWidth(canvas, path, width);
    }
    // A closed shape has no free ends, so arrow requests are ignored.
    if (closed)
        return;
    if (arrowAtEnd) {
        // The last two vertices give the direction. This suits smoothed shapes too, because an
        // open one finishes with a straight stretch along that edge.
        const Point from = corners[corners.size() - 2];
        const Point to = corners.back();
        drawer.arrowhead(canvas, size / 18.0F, static_cast<float>(from.x), static_cast<float>(from.y),
            static_cast<float>(to.x), static_cast<float>(to.y));
    }
    // The points are passed in reverse, from the second vertex to the first, so the head faces
    // outwards at the start.
    if (arrowAtStart) {
        drawer.arrowhead(canvas, size / 18.0F, static_cast<float>(corners[1].x), static_cast<float>(corners[1].y),
            static_cast<float>(corners[0].x), static_cast<float>(corners[0].y));
    }
}

void Drawer::PSDrawFreehand(Canvas& canvas, float x1, float y1, float x2, float y2, std::span<const Point> points,
    float width, bool closed, int fillMode, const Color& lineColour, const Color& fillColour, bool arrowAtStart,
    bool arrowAtEnd, float size)
{
    const std::vector<Point> corners = vertices(x1, y1, x2, y2, points);
    Path path;
    path.moveTo(corners[0]);
    for (std::size_t index = 1; index < corners.size(); ++index)
        path.lineTo(corners[index]);
    paintFreehand(*this, canvas, path, corners, width, closed, fillMode, lineColour, fillColour, arrowAtStart,
        arrowAtEnd, size);
}

// Keeps the middle third of inner edges straight and rounds each inner corner between the
// neighbouring thirds. An open shape keeps its first and last vertex as sharp ends.
void Drawer::PSDrawFreehandCurve(Canvas& canvas, float x1, float y1, float x2, float y2,
    std::span<const Point> points, float width, bool closed, int fillMode, const Color& lineColour,
    const Color& fillColour, bool arrowAtStart, bool arrowAtEnd, float size)
{
    const std::vector<Point> v = vertices(x1, y1, x2, y2, points);
    const std::size_t last = v.size() - 1;
    // A closed or filled shape is smoothed around its closing corner too.
    const bool loop = (closed || fillMode != 0) && !points.empty();
    Path path;
    // Begins a third of the way along the closing edge, draws its straight part and rounds the
    // first vertex. The loop needs a third vertex, hence the test for extra points.
    if (loop) {
        path.moveTo(oneThird(v[last], v[0]));
        path.lineTo(twoThirds(v[last], v[0]));
        addCurveSegment(path, twoThirds(v[last], v[0]), v[0], oneThird(v[0], v[1]));
    } else {
        path.moveTo(v[0]);
    }
    path.lineTo(twoThirds(v[0], v[1]));
    // Step k rounds vertex k - 1 and then draws the straight part of the edge to vertex k. With
    // four vertices it rounds 1 and 2. With two it does not run.
    for (std::size_t k = 2; k <= last; ++k) {
        addCurveSegment(path, twoThirds(v[k - 2], v[k - 1]), v[k - 1], oneThird(v[k - 1], v[k]));
        path.lineTo(twoThirds(v[k - 1], v[k]));
    }
    // Rounding the last vertex leads back to the very point the path started from, so closing it
    // adds no visible edge.
    if (loop)
        addCurveSegment(path, twoThirds(v[last - 1], v[last]), v[last], oneThird(v[last], v[0]));
    else
        path.lineTo(v[last]);
    paintFreehand(
        *this, canvas, path, v, width, closed, fillMode, lineColour, fillColour, arrowAtStart, arrowAtEnd, size);
}

void Drawer::PSDrawFreehandExtra(
    Canvas& canvas, float x1, float y1, float x2, float y2, std::span<const Point> points, float width, Point extra)
{
    Path path;
    path.moveTo({ x1, y1 });
    path.lineTo({ x2, y2 });
    for (Point point : points)
        path.lineTo(point);
    // The pointer stands at the origin or on an axis until it has moved over the page.
    if (extra.x != 0.0 && extra.y != 0.0)
        path.lineTo(extra);
    strokeWithWidth(canvas, path, width);
}

// Finds the cubic controls for a curve from a to b that is pulled towards m. Each lies two thirds
// of the way from its end point to m, which is the usual way to write a quadratic curve as a
// cubic. For a = (0, 0), m = (30, 30) and b = (60, 0) they are about (20, 20) and (40, 20).
void Drawer::calcExtraPoint(
    float ax, float ay, float mx, float my, float bx, float by, float& c1x, float& c1y, float& c2x, float& c2y)
{
    // In the frame at a turned along a -> b, m lies at (m, s) and b at (t, 0).
    const double angle = std::atan2(static_cast<double>(by) - ay, static_cast<double>(bx) - ax);
    const AffineTransform toPage = AffineTransform::rotation(angle).then(AffineTransform::translation(ax, ay));
    const AffineTransform toFrame = toPage.inverted();
    const Point m = toFrame.apply(Point { mx, my });
    const Point b = toFrame.apply(Point { bx, by });
    const Point c1 = toPage.apply(Point { 0.667 * m.x, 0.667 * m.y });
    // b lies on the frame's x axis, so its height is 0 and the y of the second control equals that
    // of the first.
    const Point c2 = toPage.apply(Point { b.x + 0.667 * (m.x - b.x), 0.667 * m.y });
    c1x = static_cast<float>(c1.x);
    c1y = static_cast<float>(c1.y);
    c2x = static_cast<float>(c2.x);
    c2y = static_cast<float>(c2.y);
}

// The path must already stand at a: the point is used to work out the controls but is not added to
// the path.
void Drawer::addCurveSegment(Path& path, Point a, Point m, Point b)
{
    float c1x = 0;
    float c1y = 0;
    float c2x = 0;
    float c2y = 0;
    calcExtraPoint(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(m.x),
        static_cast<float>(m.y), static_cast<float>(b.x), static_cast<float>(b.y), c1x, c1y, c2x, c2y);
    path.cubicTo({ c1x, c1y }, { c2x, c2y }, b);
}

} // namespace tessarel
