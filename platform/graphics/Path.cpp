/*
 * Builds paths from move, line, quadratic, cubic and close elements, and measures, flattens,
 * hit-tests, transforms and prints them. An element stores its control points and end but not its
 * start, so code that needs the start walks the elements in order and carries the last end along.
 * The building methods share the current point, the subpath's start and a flag telling whether a
 * subpath is open; shapes, arcs and appended paths go through the same basic methods, which keeps
 * that state in step. Hit testing works on the flattened polylines.
 */
#include "platform/graphics/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessarel {

namespace {

using Kind = PathElement::Kind;

// Curves are never split into more pieces than this, whatever the tolerance asked, so a
// huge or degenerate curve cannot make the flattening unbounded.
constexpr int maximumPiecesPerCurve = 4096;

Point lerp(Point a, Point b, double t)
{
    return { a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t };
}

Point cubicAt(Point p0, Point p1, Point p2, Point p3, double t)
{
    // The four weights sum to 1; at t = 0 only p0 counts and at t = 1 only p3.
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return { w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y };
}

Point quadAt(Point p0, Point p1, Point p2, double t)
{
    // Interpolating twice (de Casteljau) gives the point on the curve without writing out its
    // weights.
    return lerp(lerp(p0, p1, t), lerp(p1, p2, t), t);
}

double length(Point vector)
{
    return std::hypot(vector.x, vector.y);
}

// Pieces needed so that straight segments stay within `tolerance` of a Bézier curve of
// the given degree, from the largest second difference of its control points (Wang).
int piecesFor(double largestSecondDifference, int degree, double tolerance)
{
    // The floor keeps a zero or negative tolerance from dividing by zero or putting a negative
    // number under the root.
    const double safeTolerance = std::max(tolerance, 1e-6);
    // For a cubic with a largest second difference of 10 and a tolerance of 0.1 this is the root
    // of 6 / 8 * 100 = 75, about 8.66, so 9 pieces.
    const double pieces = std::ceil(std::sqrt(degree * (degree - 1) / 8.0 * largestSecondDifference / safeTolerance));
    if (!std::isfinite(pieces))
        return maximumPiecesPerCurve;
    // A curve with no second difference comes out as 0 pieces. At least 1 is returned because
    // flattened() overwrites the last point it pushed with the curve's end, and without a pushed
    // point that would be the curve's start.
    return std::clamp(static_cast<int>(pieces), 1, maximumPiecesPerCurve);
}

// Parameters in (0, 1) where one coordinate of a cubic has a zero derivative.
int cubicExtrema(double p0, double p1, double p2, double p3, double out[2])
{
    // Derivative / 3 = a t² + b t + c.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    int count = 0;
    auto keep = [&](double t) {
        // The ends are left out because boundingBox() includes them itself. A quadratic has at
        // most two roots, so `out` cannot overflow.
        if (t > 0 && t < 1)
            out[count++] = t;
    };
    // Without a squared term the derivative is a straight line, and the formula below would divide
    // by almost nothing. Values 0, 1, 1, 0 give a = 0, b = -2, c = 1 and so the one turn at t =
    // 0.5.
    if (std::abs(a) < 1e-12) {
        if (std::abs(b) > 1e-12)
            keep(-c / b);
        return count;
    }
    const double discriminant = b * b - 4 * a * c;
    // No real root means that the coordinate runs one way along the whole curve. A zero
    // discriminant yields the same root twice, which does a bounding box no harm.
    if (discriminant < 0)
        return 0;
    const double root = std::sqrt(discriminant);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
    return count;
}

} // namespace

// Tells how many entries of `points` are in use. The loops over an element's points rely on it, so
// a new kind needs its count here.
int PathElement::pointCount() const
{
    switch (kind) {
    case Kind::Move:
    case Kind::Line:
        return 1;
    case Kind::Quad:
        return 2;
    case Kind::Cubic:
        return 3;
    case Kind::Close:
        return 0;
    }
    return 0;
}

// A close has no point of its own and answers with the origin, so code that follows the current
// point must treat Close separately.
Point PathElement::endPoint() const
{
    const int count = pointCount();
    return count > 0 ? points[count - 1] : Point {};
}

// Gives a segment that follows a close its own Move, to the closed subpath's start that close()
// left in m_current. Stored segments therefore have a Move ahead of them in their subpath.
void Path::ensureStarted()
{
    if (!m_hasCurrentPoint)
        moveTo(m_current);
}

void Path::moveTo(Point point)
{
    // Moves in a row are all stored. A bare one still counts in boundingBox() and
    // controlPointBounds(), while flattened() drops it.
    m_elements.push_back({ Kind::Move, { point } });
    m_current = point;
    m_subpathStart = point;
    m_hasCurrentPoint = true;
}

void Path::lineTo(Point point)
{
    ensureStarted();
    m_elements.push_back({ Kind::Line, { point } });
    m_current = point;
}

void Path::quadTo(Point control, Point end)
{
    ensureStarted();
    m_elements.push_back({ Kind::Quad, { control, end } });
    m_current = end;
}

void Path::cubicTo(Point control1, Point control2, Point end)
{
    ensureStarted();
    m_elements.push_back({ Kind::Cubic, { control1, control2, end } });
    m_current = end;
}

void Path::relativeMoveTo(Point offset)
{
    // Right after a close the offset counts from the closed subpath's start, where close() put the
    // current point.
    moveTo(m_current + offset);
}

void Path::relativeLineTo(Point offset)
{
    lineTo(m_current + offset);
}

void Path::relativeCubicTo(Point control1Offset, Point control2Offset, Point endOffset)
{
    // All three offsets count from the point before the curve; they are not chained from one
    // control point to the next.
    const Point origin = m_current;
    cubicTo(origin + control1Offset, origin + control2Offset, origin + endOffset);
}

void Path::close()
{
    // Closing twice, or with no subpath open, adds nothing, so callers need not keep track. A move
    // alone can be closed and is stored as a move and a close.
    if (!m_hasCurrentPoint || m_elements.empty() || m_elements.back().kind == Kind::Close)
        return;
    m_elements.push_back({ Kind::Close, {} });
    m_current = m_subpathStart;
    // A segment after close continues from the closed subpath's start, as a new subpath.
    m_hasCurrentPoint = false;
}

void Path::addArc(Point center, double radius, double startDegrees, double endDegrees, bool clockwise)
{
    constexpr double degree = std::numbers::pi / 180;
    double sweep = endDegrees - startDegrees;
    // Travel in the asked direction; a full turn or more is drawn as one full circle.
    if (!clockwise) {
        // Going counter-clockwise from 90 to 0 degrees starts as a sweep of -90 and becomes 270. A
        // positive sweep is only capped, so 0 to 450 becomes one full circle and not a quarter.
        // The clockwise branch mirrors this with negative sweeps.
        if (sweep < 0)
            sweep = std::fmod(sweep, 360.0) + 360.0;
        sweep = std::min(sweep, 360.0);
    } else {
        if (sweep > 0)
            sweep = std::fmod(sweep, 360.0) - 360.0;
        sweep = std::max(sweep, -360.0);
    }
    const double start = startDegrees * degree;
    const Point first { center.x + radius * std::cos(start), center.y + radius * std::sin(start) };
    // An open subpath is joined to the arc's start by a straight line; otherwise the arc begins a
    // subpath. With a zero radius or sweep this point is all that is added.
    if (m_hasCurrentPoint)
        lineTo(first);
    else
        moveTo(first);
    if (radius == 0 || sweep == 0)
        return;

    // Each cubic covers at most a quarter turn, so 270 degrees takes 3. The small allowance keeps
    // a rounding error just above a multiple of 90 from adding a piece.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / 90.0 - 1e-9)));
    const double step = sweep * degree / pieces;
    // Handle length that fits a cubic to an arc of this step, about 0.5523 of the radius for a
    // quarter turn. It takes the sign of the step, which turns the handles round for a clockwise
    // arc.
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * radius;
    double angle = start;
    for (int index = 0; index < pieces; ++index) {
        const double next = angle + step;
        const Point from { center.x + radius * std::cos(angle), center.y + radius * std::sin(angle) };
        const Point to { center.x + radius * std::cos(next), center.y + radius * std::sin(next) };
        // The handles lie on the circle's tangents, forward from the piece's start and backward
        // from its end, so neighbouring pieces meet smoothly.
        cubicTo({ from.x - handle * std::sin(angle), from.y + handle * std::cos(angle) },
            { to.x + handle * std::sin(next), to.y - handle * std::cos(next) }, to);
        angle = next;
    }
}

void Path::addRect(const Rect& rect)
{
    // With positive width and height the outline runs counter-clockwise, as addRoundedRect()'s
    // does. The direction matters when overlapping shapes are filled by the non-zero rule.
    moveTo({ rect.minX(), rect.minY() });
    lineTo({ rect.maxX(), rect.minY() });
    lineTo({ rect.maxX(), rect.maxY() });
    lineTo({ rect.minX(), rect.maxY() });
    close();
}

void Path::addOval(const Rect& rect)
{
    // Radii of half the sides leave no straight edges, so only the four quarter curves are drawn.
    addRoundedRect(rect, rect.width / 2, rect.height / 2);
}

void Path::addRoundedRect(const Rect& rect, double radiusX, double radiusY)
{
    // Corners on one side may not overlap: a radius of 8 on a rectangle 10 wide becomes 5.
    radiusX = std::clamp(radiusX, 0.0, std::abs(rect.width) / 2);
    radiusY = std::clamp(radiusY, 0.0, std::abs(rect.height) / 2);
    if (radiusX == 0 || radiusY == 0) {
        addRect(rect);
        return;
    }
    // Quarter ellipses by the usual cubic handle length.
    constexpr double kappa = 0.5522847498307936;
    const double hx = radiusX * kappa, hy = radiusY * kappa;
    const double left = rect.minX(), right = rect.maxX(), bottom = rect.minY(), top = rect.maxY();
    moveTo({ right, bottom + radiusY });
    // The straight edge is left out when the two corners use up the side, which spares ovals lines
    // of no length. The other three sides do the same.
    if (top - bottom > 2 * radiusY)
        lineTo({ right, top - radiusY });
    cubicTo({ right, top - radiusY + hy }, { right - radiusX + hx, top }, { right - radiusX, top });
    if (right - left > 2 * radiusX)
        lineTo({ left + radiusX, top });
    cubicTo({ left + radiusX - hx, top }, { left, top - radiusY + hy }, { left, top - radiusY });
    if (top - bottom > 2 * radiusY)
        lineTo({ left, bottom + radiusY });
    cubicTo({ left, bottom + radiusY - hy }, { left + radiusX - hx, bottom }, { left + radiusX, bottom });
    if (right - left > 2 * radiusX)
        lineTo({ right - radiusX, bottom });
    cubicTo({ right - radiusX + hx, bottom }, { right, bottom + radiusY - hy }, { right, bottom + radiusY });
    close();
}

void Path::addPath(const Path& other)
{
    // Replaying the elements through the building methods, instead of copying them, leaves the
    // current point and subpath start where the added path ends. An empty path changes nothing.
    for (const PathElement& element : other.m_elements) {
        switch (element.kind) {
        case Kind::Move:
            moveTo(element.points[0]);
            break;
        case Kind::Line:
            lineTo(element.points[0]);
            break;
        case Kind::Quad:
            quadTo(element.points[0], element.points[1]);
            break;
        case Kind::Cubic:
            cubicTo(element.points[0], element.points[1], element.points[2]);
            break;
        case Kind::Close:
            close();
            break;
        }
    }
}

void Path::clear()
{
    *this = Path();
}

Rect Path::boundingBox() const
{
    if (m_elements.empty())
        return {};
    // The first point seeds the box; starting from zeros would pull the origin into the box of a
    // path that lies elsewhere.
    bool any = false;
    double left = 0, right = 0, bottom = 0, top = 0;
    auto include = [&](Point point) {
        if (!any) {
            left = right = point.x;
            bottom = top = point.y;
            any = true;
            return;
        }
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    };
    Point current;
    for (const PathElement& element : m_elements) {
        switch (element.kind) {
        case Kind::Move:
        case Kind::Line:
            include(element.points[0]);
            break;
        case Kind::Quad: {
            const Point p1 = element.points[0], p2 = element.points[1];
            // The single extremum of each coordinate: t = (p0 - p1) / (p0 - 2 p1 + p2).
            const double denominatorX = current.x - 2 * p1.x + p2.x;
            const double denominatorY = current.y - 2 * p1.y + p2.y;
            // A coordinate with a zero denominator has no single turn, and -1 makes the range test
            // drop it. For x values 0, 10, 0 the turn is at t = 0.5, where x is 5, so the box
            // reaches 5 and not the control point's 10.
            for (double t : { denominatorX != 0 ? (current.x - p1.x) / denominatorX : -1.0,
                     denominatorY != 0 ? (current.y - p1.y) / denominatorY : -1.0 }) {
                if (t > 0 && t < 1)
                    include(quadAt(current, p1, p2, t));
            }
            include(p2);
            break;
        }
        case Kind::Cubic: {
            const Point p1 = element.points[0], p2 = element.points[1], p3 = element.points[2];
            double roots[2];
            // The whole point is included at a turn in x or in y; its other coordinate lies on the
            // curve too, so the box stays tight.
            const int countX = cubicExtrema(current.x, p1.x, p2.x, p3.x, roots);
            for (int index = 0; index < countX; ++index)
                include(cubicAt(current, p1, p2, p3, roots[index]));
            const int countY = cubicExtrema(current.y, p1.y, p2.y, p3.y, roots);
            for (int index = 0; index < countY; ++index)
                include(cubicAt(current, p1, p2, p3, roots[index]));
            include(p3);
            break;
        }
        case Kind::Close:
            break;
        }
        // After a close, `current` may stay stale, because the building methods put a Move before
        // the next segment.
        if (element.kind != Kind::Close)
            current = element.endPoint();
    }
    return { left, bottom, right - left, top - bottom };
}

// Needs no curve arithmetic, and the box surely holds the path because a Bézier curve stays within
// the hull of its control points. It can be larger than boundingBox().
Rect Path::controlPointBounds() const
{
    Rect bounds;
    bool any = false;
    for (const PathElement& element : m_elements) {
        for (int index = 0; index < element.pointCount(); ++index) {
            const Rect point { element.points[index].x, element.points[index].y, 0, 0 };
            // Rect::united() would take a point at the origin for the empty default rectangle and
            // lose it, hence the flag and the separate minimum and maximum.
            bounds = any ? Rect::fromCorners({ std::min(bounds.minX(), point.x), std::min(bounds.minY(), point.y) },
                         { std::max(bounds.maxX(), point.x), std::max(bounds.maxY(), point.y) })
                         : point;
            any = true;
        }
    }
    return bounds;
}

std::vector<std::vector<Point>> Path::flattened(double tolerance) const
{
    std::vector<std::vector<Point>> polylines;
    Point current;
    Point subpathStart;
    for (const PathElement& element : m_elements) {
        if (element.kind == Kind::Move || polylines.empty()) {
            if (element.kind == Kind::Move) {
                polylines.push_back({ element.points[0] });
                current = subpathStart = element.points[0];
                continue;
            }
            polylines.push_back({ current });
            subpathStart = current;
        }
        // This reference holds only until `polylines` grows, so the Close case finishes this line
        // before it adds the next.
        std::vector<Point>& line = polylines.back();
        switch (element.kind) {
        case Kind::Move:
            break;
        case Kind::Line:
            line.push_back(element.points[0]);
            break;
        case Kind::Quad: {
            const Point p1 = element.points[0], p2 = element.points[1];
            const int pieces = piecesFor(length(current - p1 * 2 + p2), 2, tolerance);
            for (int index = 1; index <= pieces; ++index)
                line.push_back(quadAt(current, p1, p2, static_cast<double>(index) / pieces));
            // The computed last point can be off by rounding; the exact end makes the next segment
            // start where this one stops.
            line.back() = p2;
            break;
        }
        case Kind::Cubic: {
            const Point p1 = element.points[0], p2 = element.points[1], p3 = element.points[2];
            // A cubic has two second differences, and the larger one sets the piece count for the
            // whole curve.
            const double largest = std::max(length(current - p1 * 2 + p2), length(p1 - p2 * 2 + p3));
            const int pieces = piecesFor(largest, 3, tolerance);
            for (int index = 1; index <= pieces; ++index)
                line.push_back(cubicAt(current, p1, p2, p3, static_cast<double>(index) / pieces));
            line.back() = p3;
            break;
        }
        case Kind::Close:
            line.push_back(subpathStart);
            // What follows a close starts a new polyline at the subpath's start.
            polylines.push_back({ subpathStart });
            current = subpathStart;
            continue;
        }
        current = element.endPoint();
    }
    // Drop the lone starting points left by a trailing close or a bare move.
    std::erase_if(polylines, [](const std::vector<Point>& line) { return line.size() < 2; });
    return polylines;
}

bool Path::contains(Point point, FillRule rule, double tolerance) const
{
    // A ray runs from the point towards larger x. Two nested rectangles drawn in the same
    // direction give a point inside both a winding of 2 and 2 crossings: inside by the non-zero
    // rule, outside by the even-odd one.
    int winding = 0;
    int crossings = 0;
    for (const std::vector<Point>& polyline : flattened(tolerance)) {
        const std::size_t count = polyline.size();
        for (std::size_t index = 0; index < count; ++index) {
            const Point a = polyline[index];
            // The last edge closes an open polyline; for a closed one it has zero length.
            const Point b = polyline[(index + 1) % count];
            // Half-open rule on y so a vertex on the ray is counted once.
            if ((a.y <= point.y) != (b.y <= point.y)) {
                // The division is sound because the test above lets through only edges whose ends
                // differ in y; horizontal edges never get here.
                const double crossX = a.x + (point.y - a.y) / (b.y - a.y) * (b.x - a.x);
                if (crossX > point.x) {
                    ++crossings;
                    winding += b.y > a.y ? 1 : -1;
                }
            }
        }
    }
    return rule == FillRule::NonZero ? winding != 0 : (crossings % 2) != 0;
}

Path Path::transformed(const AffineTransform& transform) const
{
    Path result = *this;
    // Moving the control points is enough, since an affine map of a Bézier curve is the curve of
    // the mapped points.
    for (PathElement& element : result.m_elements) {
        for (int index = 0; index < element.pointCount(); ++index)
            element.points[index] = transform.apply(element.points[index]);
    }
    // The building state moves along, so segments added to the result go on from the transformed
    // point.
    result.m_current = transform.apply(m_current);
    result.m_subpathStart = transform.apply(m_subpathStart);
    return result;
}

// Writes a letter and its coordinates for each element, parted by single spaces, as in "M 0 0 L 10
// 0 Z". An empty path gives empty text.
std::string Path::toString() const
{
    std::string text;
    for (const PathElement& element : m_elements) {
        if (!text.empty())
            text += ' ';
        switch (element.kind) {
        case Kind::Move:
            text += 'M';
            break;
        case Kind::Line:
            text += 'L';
            break;
        case Kind::Quad:
            text += 'Q';
            break;
        case Kind::Cubic:
            text += 'C';
            break;
        case Kind::Close:
            text += 'Z';
            break;
        }
        for (int index = 0; index < element.pointCount(); ++index)
            text
                += joinText({ " ", formatNumber(element.points[index].x), " ", formatNumber(element.points[index].y) });
    }
    return text;
}

} // namespace tessarel
