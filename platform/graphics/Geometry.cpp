/*
 * Works out rectangles and affine transforms and writes geometry values as text. The operations
 * change nothing in place: each returns a new value, and a rectangle is transformed by sending its
 * corners through the point overload of apply(). The toString() overloads share one route, number
 * by number through formatNumber() or formatComponent() and then joinText().
 */
#include "platform/graphics/Geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tessarel {

Rect Rect::fromCorners(Point a, Point b)
{
    // The corners may come in either order: (3, 1) and (1, 4) give x 1, y 1, width 2, height 3.
    const double left = std::min(a.x, b.x);
    const double bottom = std::min(a.y, b.y);
    return { left, bottom, std::max(a.x, b.x) - left, std::max(a.y, b.y) - bottom };
}

AffineTransform AffineTransform::rotation(double radians)
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return { cosine, sine, -sine, cosine, 0, 0 };
}

AffineTransform AffineTransform::then(const AffineTransform& after) const
{
    // This transform's translation passes through the linear part of `after`: moving by (1, 0) and
    // then scaling by 2 gives tx 2.
    return { a * after.a + b * after.c, a * after.b + b * after.d, c * after.a + d * after.c, c * after.b + d * after.d,
        tx * after.a + ty * after.c + after.tx, tx * after.b + ty * after.d + after.ty };
}

AffineTransform AffineTransform::inverted() const
{
    const double determinant = a * d - b * c;
    // Only an exactly zero or non-finite determinant counts as not undoable. Scaling by 2 and 4
    // has determinant 8 and inverts to 0.5 and 0.25.
    if (determinant == 0 || !std::isfinite(determinant))
        return {};
    return { d / determinant, -b / determinant, -c / determinant, a / determinant, (c * ty - d * tx) / determinant,
        (b * tx - a * ty) / determinant };
}

Rect AffineTransform::apply(const Rect& rect) const
{
    // All four corners are needed, since a rotation can carry any of them to an extreme.
    const Point corners[] = { apply(Point { rect.minX(), rect.minY() }), apply(Point { rect.maxX(), rect.minY() }),
        apply(Point { rect.minX(), rect.maxY() }), apply(Point { rect.maxX(), rect.maxY() }) };
    double left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
    for (const Point& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        bottom = std::min(bottom, corner.y);
        top = std::max(top, corner.y);
    }
    return { left, bottom, right - left, top - bottom };
}

std::string formatNumber(double value)
{
    if (value == 0)
        return "0"; // also folds -0, which would read as a different golden line
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string joinText(std::initializer_list<std::string_view> pieces)
{
    // The views may point into temporaries of the calling expression, which live until that
    // expression ends.
    std::string text;
    for (std::string_view piece : pieces)
        text.append(piece);
    return text;
}

std::string toString(Point point)
{
    return joinText({ "(", formatNumber(point.x), ", ", formatNumber(point.y), ")" });
}

std::string toString(const Rect& rect)
{
    return joinText({ "(", formatNumber(rect.x), ", ", formatNumber(rect.y), ", ", formatNumber(rect.width), ", ",
        formatNumber(rect.height), ")" });
}

namespace {

// Colour components are single precision; printing them as doubles would show the
// float's binary noise ("0.10000000149011612").
std::string formatComponent(float value)
{
    if (value == 0)
        return "0";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string toString(const Color& color)
{
    return joinText({ "rgba(", formatComponent(color.red), ", ", formatComponent(color.green), ", ",
        formatComponent(color.blue), ", ", formatComponent(color.alpha), ")" });
}

std::string toString(const AffineTransform& transform)
{
    return joinText({ "[", formatNumber(transform.a), " ", formatNumber(transform.b), " ", formatNumber(transform.c),
        " ", formatNumber(transform.d), " ", formatNumber(transform.tx), " ", formatNumber(transform.ty), "]" });
}

} // namespace tessarel
