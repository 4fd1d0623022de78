#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

enum class FillRule : std::uint8_t { NonZero, EvenOdd };

// One step of a path. Only the points a kind uses are meaningful:
// move and line use points[0]; quad uses points[0] (control) and points[1] (end);
// cubic uses points[0], points[1] (controls) and points[2] (end); close uses none.
struct PathElement {
    enum class Kind : std::uint8_t { Move, Line, Quad, Cubic, Close };
    Kind kind = Kind::Move;
    Point points[3] = {};

    friend bool operator==(const PathElement&, const PathElement&) = default;
    int pointCount() const;
    Point endPoint() const;
};

// A vector path built of subpaths of straight and Bézier segments, kept as a plain
// value so that layout can measure and hit-test it without drawing. Arcs, ovals and
// rounded corners are stored as cubic segments.
class Path {
public:
    Path() = default;

    // Building. A segment without a preceding move starts at the origin (0, 0);
    // after close, the current point is the start of the closed subpath.
    void moveTo(Point point);
    void lineTo(Point point);
    void quadTo(Point control, Point end);
    void cubicTo(Point control1, Point control2, Point end);
    void relativeMoveTo(Point offset);
    void relativeLineTo(Point offset);
    void relativeCubicTo(Point control1Offset, Point control2Offset, Point endOffset);
    void close();

    // A circular arc around `center`, angles in degrees counter-clockwise from the
    // positive x axis (y up). When the path has a current point, a line joins it to
    // the arc's start, otherwise the arc starts a new subpath. `clockwise` picks the
    // direction of travel from the start angle to the end angle.
    void addArc(Point center, double radius, double startDegrees, double endDegrees, bool clockwise = false);
    // A closed subpath, counter-clockwise from the lower-left corner (y up).
    void addRect(const Rect& rect);
    // A closed ellipse inscribed in the rectangle.
    void addOval(const Rect& rect);
    void addRoundedRect(const Rect& rect, double radiusX, double radiusY);
    // Appends all subpaths of another path.
    void addPath(const Path& other);

    bool isEmpty() const { return m_elements.empty(); }
    void clear();
    std::span<const PathElement> elements() const { return m_elements; }
    // The end point of the last element ((0, 0) for an empty path).
    Point currentPoint() const { return m_current; }

    // The tight bounding box of the drawn curve (curve extrema, not control points);
    // the default (all zero) rectangle for an empty path.
    Rect boundingBox() const;
    // The box around every point including Bézier control points.
    Rect controlPointBounds() const;

    // Whether the point lies inside the filled area under the rule. Open subpaths
    // count as closed by a straight line back to their start; curves are flattened
    // to within `tolerance` points.
    bool contains(Point point, FillRule rule = FillRule::NonZero, double tolerance = 0.01) const;

    // The same path with every point mapped through the transform.
    Path transformed(const AffineTransform& transform) const;

    // Each subpath as a polyline within `tolerance` of the curves; a closed subpath
    // repeats its first point at the end.
    std::vector<std::vector<Point>> flattened(double tolerance = 0.01) const;

    friend bool operator==(const Path&, const Path&) = default;
    // One element per token: "M x y", "L x y", "Q cx cy x y", "C ... x y", "Z".
    std::string toString() const;

private:
    void ensureStarted();

    std::vector<PathElement> m_elements;
    Point m_current;
    Point m_subpathStart;
    bool m_hasCurrentPoint = false;
};

} // namespace tessarel
