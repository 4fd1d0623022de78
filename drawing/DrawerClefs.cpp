// The clefs that no music font has a glyph for: the medieval C and F clefs, the
// Stavrik clef, the string clef and the tablature clef.
#include "drawing/Drawer.h"

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// Points given in units from (x, y).
struct Grid {
    float x;
    float y;
    // The drawing length of one grid step; clefs derive it from their size, so the coordinates in
    // their outlines stay fixed.
    float unit;
    // With the origin at (10, 10) and a unit of 2, at(3, -1) gives (16, 8).
    Point at(float a, float b) const { return {x + a * unit, y + b * unit}; }
};

// The C-shaped outline of the medieval clefs, its notch tip `shift` units right
// of the unshifted form.
void addMedievalC(Path& path, const Grid& grid, float shift)
{
    // The shift is added before scaling, so it counts in grid units and grows with the clef.
    const auto at = [&](float a, float b) { return grid.at(a + shift, b); };
    path.moveTo(at(3, 6));
    path.cubicTo(at(-2, 6), at(-2, 6), at(-2, 1));
    path.lineTo(at(-2, -1));
    path.cubicTo(at(-2, -6), at(-2, -6), at(3, -6));
    path.lineTo(at(3, -1.5f));
    path.cubicTo(at(-1.5f, -1.5f), at(-1.5f, -1), at(-1.5f, 0));
    path.cubicTo(at(-1.5f, 1), at(-1.5f, 1.5f), at(3, 1.5f));
    path.lineTo(at(3, 6));
    path.close();
}

// A white box with a black one-point frame.
void whiteBox(Canvas& canvas, const Rect& box)
{
    // The white fill has to come first, since it hides whatever was drawn below the box and would
    // otherwise cover the inner half of the frame.
    setColor(canvas, Color::white());
    canvas.fillRect(box);
    setColor(canvas, Color::black());
    Path frame;
    frame.addRect(box);
    strokeWithWidth(canvas, frame, 1.0);
}

}  // namespace

void Drawer::PSMedCClef(Canvas& canvas, float x, float y, float size)
{
    Path path;
    // The outline runs from -6 to 6 units, so at size 26 the clef is 12 high, centred on y.
    addMedievalC(path, {x, y, size / 26.0F}, 0.0F);
    canvas.fillPath(path);
}

void Drawer::PSMedFClef(Canvas& canvas, float x, float y, float size)
{
    const Grid grid {x, y, size / 26.0F};
    Path c;
    // A shift of 2 moves the left edge from -2 to 0. The stem part ends at -0.5, which leaves half
    // a unit of white between the two shapes.
    addMedievalC(c, grid, 2.0F);
    canvas.fillPath(c);
    Path stem;
    stem.moveTo(grid.at(-5, -2.5F));
    stem.lineTo(grid.at(-5, 3));
    stem.cubicTo(grid.at(-0.5F, 3), grid.at(-0.5F, 3), grid.at(-0.5F, 0));
    stem.lineTo(grid.at(-0.5F, -9));
    stem.lineTo(grid.at(-1, -9));
    stem.lineTo(grid.at(-1, -5));
    stem.cubicTo(grid.at(-1, -3), grid.at(-1.5F, -2.5F), grid.at(-2.5F, -2.5F));
    stem.lineTo(grid.at(-5, -2.5F));
    stem.close();
    canvas.fillPath(stem);
}

void Drawer::PSStavrikClef(Canvas& canvas, float x, float y, float size)
{
    const float u = size / 24.0F;
    const Grid grid {x + u, y - 16.0F * u, u};
    Path lines;
    for (const float a : {5.0F, 7.0F, 9.0F, 11.0F}) {
        // With the grid's origin 16 units below y, the four lines run from y - 16u to y + 31u.
        lines.moveTo(grid.at(a, 0));
        lines.relativeLineTo({0, 47.0F * u});
    }
    strokeWithWidth(canvas, lines, 0.5 * u);
    Path frame;
    // Relative moves take no origin, so they are scaled by u alone. Each call starts a new open
    // subpath in the shared frame, which is stroked once at the end.
    const auto polyline = [&](Point start, std::initializer_list<Point> moves) {
        frame.moveTo(start);
        for (const Point& move : moves)
            frame.relativeLineTo({move.x * u, move.y * u});
    };
    // From (3, 52) the moves lead to (2, 44), (14, 44) and (13, 52), which leaves the top open.
    polyline(grid.at(3, 52), {{-1, -8}, {12, 0}, {-1, 8}});
    polyline(grid.at(1, 33), {{2, 2}, {10, 0}, {2, -2}});
    polyline(grid.at(3, 0), {{-1, 25}, {12, 0}, {-1, -25}});
    strokeWithWidth(canvas, frame, 1.5 * u);
}

void Drawer::PSStringClef(Canvas& canvas, float x, float y, float size)
{
    const float a = x + size / 6.0F;
    const float b = y - 0.125F * size;
    // At size 24, a is x + 4 and b is y - 3, so the box spans x + 1 to x + 13 and y - 5.4 to y +
    // 23.4.
    whiteBox(canvas, {a - 0.125F * size, b - 0.1F * size, 0.5F * size, 1.2F * size});
    const DrawerFont font = makeFont("Helvetica-Bold", size / 3.0F);
    placeCharAt(canvas, "IV", a, b, font);
    placeCharAt(canvas, "III", a, b + 0.25F * size, font);
    // The narrower numerals start further right, which keeps them near the middle of the column.
    placeCharAt(canvas, "II", a + 0.05F * size, b + 0.5F * size, font);
    placeCharAt(canvas, "I", a + 0.12F * size, b + 0.75F * size, font);
}

void Drawer::PSTabClef(Canvas& canvas, float x, float y, float size)
{
    const float a = x + 0.25F * size;
    const float b = y - 0.125F * size;
    whiteBox(canvas, {a - 0.125F * size, b - 0.02F * size, 0.5F * size, 1.59F * size});
    const float letter = size / 2.5F;
    const DrawerFont font = makeFont("Helvetica-Bold", letter);
    // y grows upwards, so the word is placed from its last letter. Rows are one letter size, 0.4
    // of the size, apart: 0.2, 0.6 and 1.0 sizes above b.
    placeCharAt(canvas, "B", a, b + 0.2F * size, font);
    placeCharAt(canvas, "A", a, b + 0.2F * size + letter, font);
    placeCharAt(canvas, "T", a, b + 0.2F * size + 2.0F * letter, font);
}

} // namespace tessarel
