// Noteheads built from lines: triangles, diamonds, the cross, breath marks and the breve.
#include "drawing/Drawer.h"

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// Triangle heads keep a 1-point outline at every size.
constexpr float kTriangleLineWidth = 1.0F;

// The triangle's base runs s/4 from x - s/7 at baseY; its apex stands s/8 in,
// at apexY. Worked out in single precision.
Path triangleHead(float x, float y, float size, float direction)
{
    const float left = x - size / 7.0F;
    const float half = size / 6.0F;
    Path path;
    // The base lies a sixth of the size on one side of y and the apex a third back across it, so
    // the head stays centred on y in both directions: at size 24 and direction 1 the base is at y
    // - 4 and the apex at y + 4.
    path.moveTo({ left, y - direction * half });
    path.relativeLineTo({ size * 0.25F, 0.0F });
    path.relativeLineTo({ size * -0.125F, direction * (size / 3.0F) });
    path.close();
    return path;
}

Path diamond(float x, float y, float size)
{
    const float d = size / 7.0F;
    return polygon({ { x, y + d }, { x + d, y }, { x, y - d }, { x - d, y } });
}

// side -1: the tip s/2 left of x; +1: right of it.
Path breathTriangle(double x, double y, double size, double side)
{
    // At size 24 and side 1 the tip is at x + 12 and the base, 16 back from it, at x - 4, running
    // from y - 6 to y + 6.
    const double tipX = x + side * size / 2.0;
    const double baseX = tipX - side * size / 1.5;
    return polygon({ { tipX, y }, { baseX, y - size / 4.0 }, { baseX, y + size / 4.0 } });
}

} // namespace

void Drawer::PSUpTriangleHead(Canvas& canvas, float x, float y, float size)
{
    strokeWithWidth(canvas, triangleHead(x, y, size, 1.0F), kTriangleLineWidth);
}

void Drawer::PSDownTriangleHead(Canvas& canvas, float x, float y, float size)
{
    strokeWithWidth(canvas, triangleHead(x, y, size, -1.0F), kTriangleLineWidth);
}

void Drawer::PSCSDiamondHead(Canvas& canvas, float x, float y, float size)
{
    canvas.fillPath(diamond(x, y, size));
}

void Drawer::PSCDiamondHead(Canvas& canvas, float x, float y, float size)
{
    // The stroke straddles the outline, so the sides lie size / 64 further out than those of the
    // filled head made from the same points.
    strokeWithWidth(canvas, diamond(x, y, size), size / 32.0F);
}

void Drawer::PSXNoteHead(Canvas& canvas, float x, float y, float size)
{
    const float a = 0.14F * size;
    Path path;
    path.moveTo({ x - a, y - a });
    path.lineTo({ x + a, y + a });
    // Lifts the pen; a lineTo here would join the two strokes across the top.
    path.moveTo({ x - a, y + a });
    path.lineTo({ x + a, y - a });
    strokeWithWidth(canvas, path, size / 32.0F);
}

void Drawer::PSInhaleHead(Canvas& canvas, float x, float y, float size)
{
    strokeWithWidth(canvas, breathTriangle(x, y, size, -1.0), size / 32.0F);
}

void Drawer::PSExhaleHead(Canvas& canvas, float x, float y, float size)
{
    strokeWithWidth(canvas, breathTriangle(x, y, size, 1.0), size / 32.0F);
}

void Drawer::PSDrawBreve(Canvas& canvas, float x, float y, float size)
{
    const double unit = size / 24.0;
    const auto width = static_cast<float>(11.0 * unit);
    const auto height = static_cast<float>(9.0 * unit);
    Path bars;
    bars.moveTo({ x - width / 2.0, y - height / 2.0 });
    bars.relativeLineTo({ 0.0, height });
    // The pen stands at the top of the left bar, so the move goes level across and the right bar
    // is drawn downwards. At size 24 the bars are 11 apart and 9 high.
    bars.relativeMoveTo({ width, 0.0 });
    bars.relativeLineTo({ 0.0, -height });
    strokeWithWidth(canvas, bars, size / 48.0);
    // A stroke has one width for its whole path, so these lines, four times as thick, need a path
    // of their own. At size 24 they lie 2.25 either side of y.
    Path body;
    body.moveTo({ x - width / 2.0, y - height / 4.0 });
    body.relativeLineTo({ width, 0.0 });
    body.relativeMoveTo({ 0.0, height / 2.0 });
    body.relativeLineTo({ -width, 0.0 });
    strokeWithWidth(canvas, body, size / 12.0);
}

} // namespace tessarel
