/*
 * Builds outlines, strokes them and does the rounding that drawing code shares. The two stroke
 * helpers save the canvas state, change width or smoothing, stroke and restore, so the change does
 * not reach later drawing, whereas setColor leaves its colour set. pixelCentre and repeatCount
 * touch no canvas and depend on their arguments alone.
 */
#include "drawing/DrawingPaths.h"

#include <cmath>

#include "platform/graphics/Canvas.h"

namespace tessarel::drawing_paths {

namespace {
constexpr double kHairlineWidth = 0.1;
}

void setColor(Canvas& canvas, const Color& color)
{
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

Path polygon(std::span<const Point> corners)
{
    Path path;
    bool first = true;
    for (Point corner : corners) {
        if (first)
            path.moveTo(corner);
        else
            path.lineTo(corner);
        first = false;
    }
    path.close();
    return path;
}

Path polygon(std::initializer_list<Point> corners)
{
    return polygon(std::span<const Point>(corners.begin(), corners.size()));
}

void strokeWithWidth(Canvas& canvas, const Path& path, double width)
{
    canvas.saveState();
    canvas.setLineWidth(width);
    canvas.strokePath(path);
    canvas.restoreState();
}

float pixelCentre(float coordinate)
{
    // Truncation is towards zero, so 12.7 gives 12.5 but -12.7 gives -11.5.
    return std::trunc(coordinate) + 0.5F;
}

void strokeHairlinePath(Canvas& canvas, const Path& path)
{
    canvas.saveState();
    canvas.setAntialiasing(false);
    canvas.setLineWidth(kHairlineWidth);
    canvas.strokePath(path);
    canvas.restoreState();
}

int repeatCount(float ratio, bool nearest, int limit)
{
    if (std::isnan(ratio) || ratio <= 0.0F)
        return 0;
    // Tested before the conversions to int, which are undefined for values out of range such as
    // infinity.
    if (ratio >= static_cast<float>(limit))
        return limit;
    const float whole = std::trunc(ratio);
    // With nearest set, 2.5 stays 2 and 2.6 becomes 3. The ratio is below limit here, so adding 1
    // cannot pass it.
    if (nearest && ratio - whole > 0.5F)
        return static_cast<int>(whole) + 1;
    return static_cast<int>(whole);
}

} // namespace tessarel::drawing_paths
