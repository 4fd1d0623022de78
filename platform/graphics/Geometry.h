#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessarel {

// Plain geometry values of the drawing layer. Coordinates are page points
// (1/72 inch) with y growing upward unless a comment says otherwise.

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
    friend Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
    friend Point operator*(Point a, double factor) { return { a.x * factor, a.y * factor }; }
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle by its lower-left corner (smallest x and y) and its extent.
// A rectangle with zero or negative width or height is empty.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Point center() const { return { x + width / 2, y + height / 2 }; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    // Closed on all sides, so a degenerate (line-like) bounding box still holds its points.
    bool contains(Point point) const { return point.x >= x && point.x <= maxX() && point.y >= y && point.y <= maxY(); }
    // The smallest rectangle holding both; an empty operand counts for nothing
    // only when it is the default (all zero) rectangle.
    // Inline: a whole score's redraw unites a rectangle per note, several times.
    Rect united(const Rect& other) const
    {
        if (*this == Rect {})
            return other;
        if (other == Rect {})
            return *this;
        const double left = std::min(x, other.x);
        const double bottom = std::min(y, other.y);
        return { left, bottom, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - bottom };
    }
    Rect insetBy(double dx, double dy) const { return { x + dx, y + dy, width - 2 * dx, height - 2 * dy }; }
    Rect offsetBy(double dx, double dy) const { return { x + dx, y + dy, width, height }; }
    static Rect fromCorners(Point a, Point b);
};

// Colour components 0..1, not premultiplied.
struct Color {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;

    friend bool operator==(const Color&, const Color&) = default;

    static constexpr Color black() { return { 0, 0, 0, 1 }; }
    static constexpr Color white() { return { 1, 1, 1, 1 }; }
    static constexpr Color clear() { return { 0, 0, 0, 0 }; }
};

// x' = a·x + c·y + tx,  y' = b·x + d·y + ty  (the CoreGraphics layout).
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double dx, double dy) { return { 1, 0, 0, 1, dx, dy }; }
    static AffineTransform scaling(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    // Counter-clockwise in a y-up space.
    static AffineTransform rotation(double radians);

    Point apply(Point point) const { return { a * point.x + c * point.y + tx, b * point.x + d * point.y + ty }; }
    // Applies this transform first, then `after`.
    AffineTransform then(const AffineTransform& after) const;
    // The transform that undoes this one; identity when this one cannot be undone.
    AffineTransform inverted() const;
    bool isIdentity() const { return *this == AffineTransform {}; }
    // Bounding box of the transformed corners of a rectangle.
    Rect apply(const Rect& rect) const;
};

// Short text forms for recordings and test messages ("(1.5, 2)").
std::string toString(Point point);
std::string toString(const Rect& rect);
std::string toString(const Color& color);
std::string toString(const AffineTransform& transform);
// Shortest decimal that reads back as the same double.
std::string formatNumber(double value);
// The pieces one after another (for building the text forms above).
std::string joinText(std::initializer_list<std::string_view> pieces);

} // namespace tessarel
