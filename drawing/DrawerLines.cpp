// Lines, the dash pattern, rectangles, ovals, arrows and wedges.
#include "drawing/Drawer.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <span>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// An alpha of a quarter lets whatever lies under the filled panels show through.
constexpr Color kTranslucentGrey { 0.5F, 0.5F, 0.5F, 0.25F };
constexpr Color kTranslucentLightBlue { 0.8F, 0.8F, 1.0F, 0.25F };

Path rectPath(const Rect& rect)
{
    Path path;
    path.addRect(rect);
    return path;
}

Path ovalPath(float x, float y, float width, float height)
{
    Path path;
    path.addOval({ x, y, width, height });
    return path;
}

Path insetRoundedRect(const Rect& rect, float lineWidth, float radius)
{
    Path path;
    // The inset is a full line width on each side, while a stroke spreads only half a width
    // outwards, so the frame stays inside rect. For a 100 by 40 rect and width 2 the outline runs
    // from 2 to 98 and the ink from 1 to 99. Both sides of rect must exceed twice the line width
    // to leave a positive size.
    path.addRoundedRect(
        { rect.x + lineWidth, rect.y + lineWidth, rect.width - 2.0 * lineWidth, rect.height - 2.0 * lineWidth }, radius,
        radius);
    return path;
}

// The arrowhead outline in its own frame (pointing along +x from the origin), moved to
// the target point, turned along the line and scaled.
void fillArrowhead(
    Canvas& canvas, std::initializer_list<Point> outline, float scale, float fromX, float fromY, float toX, float toY)
{
    // Only the direction of the line matters, not its length. If both points coincide, atan2(0, 0)
    // is 0 and the head points along +x.
    const double angle = std::atan2(static_cast<double>(toY) - fromY, static_cast<double>(toX) - fromX);
    // The scale is folded into sine and cosine, so one multiplication both turns and enlarges each
    // corner.
    const double cosine = std::cos(angle) * scale;
    const double sine = std::sin(angle) * scale;
    std::array<Point, 4> corners {};
    std::size_t count = 0;
    for (Point local : outline) {
        // The array has room for four corners and further points are dropped. A more detailed
        // arrowhead needs a larger array.
        if (count < corners.size())
            corners[count++] = { toX + cosine * local.x - sine * local.y, toY + sine * local.x + cosine * local.y };
    }
    canvas.fillPath(polygon(std::span<const Point>(corners.data(), count)));
}

void addMarkerArrow(Path& path, float x, float middle, float direction)
{
    // A direction of -1 mirrors the arrow about the bar, while vertical distances stay as they
    // are. The shaft is 10 high and 10 long, and the head 15 high with its tip 17.5 from x.
    const auto at = [&](float dx, float dy) { return Point { x + direction * dx, middle + dy }; };
    path.moveTo(at(0, 5));
    path.lineTo(at(10, 5));
    path.lineTo(at(10, 7.5F));
    path.lineTo(at(17.5F, 0));
    path.lineTo(at(10, -7.5F));
    path.lineTo(at(10, -5));
    path.lineTo(at(0, -5));
    path.close();
}

void drawMarker(Canvas& canvas, float x, float y1, float y2, bool right, bool left)
{
    Path bar;
    bar.moveTo({ x, y1 });
    bar.lineTo({ x, y2 });
    strokeWithWidth(canvas, bar, 2.0F);
    // Halfway between the ends whichever is larger: y1 100 and y2 40 give 40 + 30 = 70.
    const float middle = y2 + (y1 - y2) / 2.0F;
    // Both arrows go into one path and are filled together. They touch only along the bar at x, so
    // their opposite winding does not affect the fill.
    Path arrows;
    if (right)
        addMarkerArrow(arrows, x, middle, 1.0F);
    if (left)
        addMarkerArrow(arrows, x, middle, -1.0F);
    canvas.fillPath(arrows);
}

} // namespace

void Drawer::strokeLine(Canvas& canvas, float x1, float y1, float x2, float y2, float width)
{
    Path path;
    path.moveTo({ x1, y1 });
    path.lineTo({ x2, y2 });
    strokeWithWidth(canvas, path, width);
}

void Drawer::strokeHairline(Canvas& canvas, float x1, float y1, float x2, float y2)
{
    Path path;
    // Both ends go through pixelCentre before stroking, so nearby coordinates may give the same
    // line. That suits the screen but not exact output, which goes through strokeLine.
    path.moveTo({ pixelCentre(x1), pixelCentre(y1) });
    path.lineTo({ pixelCentre(x2), pixelCentre(y2) });
    strokeHairlinePath(canvas, path);
}

void Drawer::drawLine(Canvas& canvas, float x1, float y1, float x2, float y2)
{
    strokeLine(canvas, x1, y1, x2, y2, 1.0F);
}

void Drawer::drawLineWithWidth(Canvas& canvas, float x1, float y1, float x2, float y2, float width)
{
    // The hairline is used only when all three hold: width at most 1, a screen canvas and no
    // antialiasing. On other canvases a width of 0.5 is stroked as 0.5.
    if (width <= 1.0F && canvas.isDrawingToScreen() && !calcAntialiasingOn())
        strokeHairline(canvas, x1, y1, x2, y2);
    else
        strokeLine(canvas, x1, y1, x2, y2, width);
}

void Drawer::drawThinLine(Canvas& canvas, float x1, float y1, float x2, float y2)
{
    // Takes the hairline without asking about canvas or antialiasing, unlike drawLineWithWidth.
    strokeHairline(canvas, x1, y1, x2, y2);
}

void Drawer::drawRLineWithWidth(Canvas& canvas, float x, float y, float dx, float dy, float width)
{
    // dx and dy are distances from the start, not an end point.
    strokeLine(canvas, x, y, x + dx, y + dy, width);
}

void Drawer::drawDoubleRLineWithWidth(
    Canvas& canvas, float x, float y, float dx1, float dy1, float dx2, float dy2, float width)
{
    Path path;
    // The second offset starts where the first ended: from (0, 0), offsets (10, 0) and (0, 5) end
    // at (10, 5). Keeping both in one path gives a proper join at the corner, which two separate
    // lines would not have.
    path.moveTo({ x, y });
    path.relativeLineTo({ dx1, dy1 });
    path.relativeLineTo({ dx2, dy2 });
    strokeWithWidth(canvas, path, width);
}

void Drawer::PSSetDotted(Canvas& canvas, float size)
{
    // The preferences are in 24ths of size, so a dash of 6 is 6 points long at size 24 and 3 at
    // size 12. The pattern stays on the canvas until PSSetSolid clears it.
    const double pattern[] = { size * static_cast<float>(m_preferences.dashDash) / 24.0F,
        size * static_cast<float>(m_preferences.dashGap) / 24.0F };
    canvas.setLineDash(pattern, 1.0);
}

void Drawer::PSSetSolid(Canvas& canvas, float)
{
    // An empty pattern means an unbroken line. The size argument is accepted to match PSSetDotted
    // but has no effect.
    canvas.setLineDash({}, 1.0);
}

void Drawer::PSFillRect(Canvas& canvas, const Rect& rect)
{
    canvas.fillRect(rect);
}

void Drawer::PSFrameRect(Canvas& canvas, const Rect& rect)
{
    strokeWithWidth(canvas, rectPath(rect), 1.0F);
}

void Drawer::PSFrameRectWithWidth(Canvas& canvas, float width, const Rect& rect)
{
    strokeWithWidth(canvas, rectPath(rect), width);
}

void Drawer::rectFrame(Canvas& canvas, float width, float height, float x, float y)
{
    strokeWithWidth(canvas, rectPath({ x, y, width, height }), 1.0F);
}

void Drawer::PSFillOval(Canvas& canvas, float x, float y, float width, float height)
{
    canvas.fillPath(ovalPath(x, y, width, height));
}

void Drawer::PSFrameOval(Canvas& canvas, float x, float y, float width, float height, float lineWidth)
{
    strokeWithWidth(canvas, ovalPath(x, y, width, height), lineWidth);
}

void Drawer::PSFrameDashedRectWithWidth(Canvas& canvas, float lineWidth, const Rect& rect)
{
    // Size 24 cancels the division in PSSetDotted, so the dash preferences count directly as
    // points. The call to PSSetSolid afterwards is needed, or later strokes would be dashed too.
    PSSetDotted(canvas, 24.0F);
    strokeWithWidth(canvas, rectPath(rect), lineWidth);
    PSSetSolid(canvas, 24.0F);
}

void Drawer::PSFrameDashedOvalWithWidth(Canvas& canvas, float x, float y, float width, float height, float lineWidth)
{
    PSSetDotted(canvas, 24.0F);
    strokeWithWidth(canvas, ovalPath(x, y, width, height), lineWidth);
    PSSetSolid(canvas, 24.0F);
}

void Drawer::PSFillRectRounded(Canvas& canvas, float radius, const Rect& rect)
{
    Path path;
    path.addRoundedRect(rect, radius, radius);
    canvas.fillPath(path);
}

void Drawer::PSFrameRoundedRectWithWidth(Canvas& canvas, float lineWidth, float radius, const Rect& rect)
{
    // Black is set here whatever the current colour was, and it stays set afterwards.
    setColor(canvas, Color::black());
    strokeWithWidth(canvas, insetRoundedRect(rect, lineWidth, radius), lineWidth);
}

void Drawer::PSFrameRectWithWidthRounded(Canvas& canvas, float lineWidth, float radius, const Rect& rect)
{
    // Stroke and fill share one inset outline. The translucent fill comes second and so also tints
    // the inner half of the white frame. The canvas is left with the translucent grey, so callers
    // must set their own colour next.
    const Path path = insetRoundedRect(rect, lineWidth, radius);
    setColor(canvas, Color::white());
    strokeWithWidth(canvas, path, lineWidth);
    setColor(canvas, kTranslucentGrey);
    canvas.fillPath(path);
}

void Drawer::PSFillRectWithWidthRounded(Canvas& canvas, float lineWidth, float radius, const Rect& rect)
{
    // Same steps as PSFrameRectWithWidthRounded with a blue frame and light blue fill; the
    // translucent blue remains the current colour.
    const Path path = insetRoundedRect(rect, lineWidth, radius);
    setColor(canvas, kBlue);
    strokeWithWidth(canvas, path, lineWidth);
    setColor(canvas, kTranslucentLightBlue);
    canvas.fillPath(path);
}

void Drawer::arrowhead(Canvas& canvas, float scale, float fromX, float fromY, float toX, float toY)
{
    // The target point is the notch at the back, not the tip: the tip lies 6 units of scale beyond
    // it, and the barbs 1 unit behind and 2 to each side.
    fillArrowhead(canvas, { { 0, 0 }, { -1, 2 }, { 6, 0 }, { -1, -2 } }, scale, fromX, fromY, toX, toY);
}

void Drawer::arrowheadWide(Canvas& canvas, float scale, float fromX, float fromY, float toX, float toY)
{
    // The back edge is flat at the target, with the tip 7 units ahead and a half-width of 3.
    fillArrowhead(canvas, { { 0, 0 }, { 0, 3 }, { 7, 0 }, { 0, -3 } }, scale, fromX, fromY, toX, toY);
}

void Drawer::PSUpArrowHead(Canvas& canvas, float x, float y, float size)
{
    // The first point only sets the direction, here towards larger y. At size 48 the scale is 3,
    // the notch sits at y - 8 and the tip at y - 8 + 18 = y + 10.
    arrowhead(canvas, size / 16.0F, x, y - size, x, y - size / 6.0F);
}

void Drawer::PSDownArrowHead(Canvas& canvas, float x, float y, float size)
{
    // Mirror image of PSUpArrowHead: at size 48 the notch is at y + 8 and the tip at y - 10.
    arrowhead(canvas, size / 16.0F, x, y + size, x, y + size / 6.0F);
}

void Drawer::PSDownArrow(Canvas& canvas, bool highlighted, float x, float y)
{
    setColor(canvas, highlighted ? kRed : m_buttonColor);
    // Fixed size, with the tip 7 below y and the tail 8 above in coordinates. Every corner is
    // placed about x + 0.5, so the half point must be kept on all of them to stay symmetrical.
    canvas.fillPath(polygon({ { x + 0.5F, y - 7 }, { x - 4.5F, y + 3 }, { x - 1.5F, y }, { x - 1.5F, y + 8 },
        { x + 2.5F, y + 8 }, { x + 2.5F, y }, { x + 5.5F, y + 3 } }));
}

void Drawer::PSLeftArrow(Canvas& canvas, bool highlighted, float x, float y)
{
    setColor(canvas, highlighted ? kRed : m_buttonColor);
    // The tip is 7 from x and the tail 8 on the other side. PSRightArrow has the same numbers with
    // the x signs reversed, so a change of shape belongs in both.
    canvas.fillPath(polygon({ { x - 7, y }, { x + 3, y - 5 }, { x, y - 2 }, { x + 8, y - 2 }, { x + 8, y + 2 },
        { x, y + 2 }, { x + 3, y + 5 } }));
}

void Drawer::PSRightArrow(Canvas& canvas, bool highlighted, float x, float y)
{
    setColor(canvas, highlighted ? kRed : m_buttonColor);
    canvas.fillPath(polygon({ { x + 7, y }, { x - 3, y - 5 }, { x, y - 2 }, { x - 8, y - 2 }, { x - 8, y + 2 },
        { x, y + 2 }, { x - 3, y + 5 } }));
}

void Drawer::PSBackArrow(Canvas& canvas, float x, float y, float size)
{
    // Coordinates are in twentieths of size, so at size 20 the tip is at x - 5 and the tail at x +
    // 7. The outline is stroked, not filled, and its line stays 1 wide at any size.
    const float u = size / 20.0F;
    strokeWithWidth(canvas,
        polygon({ { x - 5 * u, y }, { x + 5 * u, y - 5 * u }, { x + 2 * u, y - 2 * u }, { x + 7 * u, y - 2 * u },
            { x + 7 * u, y + 2 * u }, { x + 2 * u, y + 2 * u }, { x + 5 * u, y + 5 * u } }),
        1.0F);
}

void Drawer::PSspikeAbove(Canvas& canvas, float x, float y, float size)
{
    // y0 is the sharp tip, set a little past y so that the spike straddles the point. At size 78
    // the tip is at y - 12, the two back corners at y + 14 and the notch between them at y +
    // 9.125.
    const float y0 = y - size / 6.5F;
    const float q = size / 16.0F;
    const float third = size / 3.0F;
    canvas.fillPath(polygon({ { x, y0 }, { x + q, y0 + third }, { x, y0 + third - q }, { x - q, y0 + third } }));
}

void Drawer::PSspikeBelow(Canvas& canvas, float x, float y, float size)
{
    // The same spike turned over: every vertical offset has its sign reversed, giving y + 12, y -
    // 14 and y - 9.125 at size 78.
    const float y0 = y + size / 6.5F;
    const float q = size / 16.0F;
    const float third = size / 3.0F;
    canvas.fillPath(polygon({ { x, y0 }, { x + q, y0 - third }, { x, y0 - third + q }, { x - q, y0 - third } }));
}

void Drawer::PSStartArrow(Canvas& canvas, float x, float y1, float y2)
{
    drawMarker(canvas, x, y1, y2, true, false);
}

void Drawer::PSEndArrow(Canvas& canvas, float x, float y1, float y2)
{
    drawMarker(canvas, x, y1, y2, false, true);
}

void Drawer::PSContinueArrow(Canvas& canvas, float x, float y1, float y2)
{
    // Both flags put an arrow on each side of a single bar, so the bar is stroked once and not
    // twice as it would be by calling the start and end markers in turn.
    drawMarker(canvas, x, y1, y2, true, true);
}

} // namespace tessarel
