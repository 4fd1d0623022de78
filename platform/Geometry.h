#pragma once

namespace tessarel {

// Page geometry in points, y growing upward. Rectangles keep their origin at the
// lower-left corner and, like the platform's, use double precision.
struct Point {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0.0;
    double height = 0.0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    bool isEmpty() const { return !(width > 0.0) || !(height > 0.0); }

    // Two rectangles meet when they share area; an empty rectangle meets nothing.
    bool intersects(const Rect& other) const
    {
        if (isEmpty() || other.isEmpty()) {
            return false;
        }
        return minX() < other.maxX() && other.minX() < maxX() && minY() < other.maxY()
            && other.minY() < maxY();
    }

    // Half-open on the upper and right edges, so a point on a shared edge belongs
    // to exactly one of two neighbouring rectangles.
    bool containsPoint(const Point& point) const
    {
        return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace tessarel
