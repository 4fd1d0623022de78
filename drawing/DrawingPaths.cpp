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

} // namespace tessarel::drawing_paths
