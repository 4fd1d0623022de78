// Glissando lines, Corvane flags, fermatas, strums, the chord grid and other symbols
// built from lines and curves.
#include "drawing/Drawer.h"

#include <algorithm>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// Measures of a square fermata. barDistance runs from the dot's centre to the middle of the bar's
// thickness, and a leg is barDistance + legExtra long. The two functions below fill the fields by
// position, so a change of order here must be made there too.
struct FermataShape {
    float halfWidth;
    float barDistance;
    float dotRadius;
    float barWidth;
    float legWidth;
    float legExtra;
};

FermataShape smallFermata(float s)
{
    return { 7.0F * s / 24.0F, 6.0F * s / 24.0F, 1.3F * s / 24.0F, s / 8.0F, s / 48.0F, s / 12.0F };
}

FermataShape largeFermata(float s)
{
    return { 9.0F * s / 24.0F, 6.0F * s / 24.0F, 1.5F * s / 24.0F, s / 6.0F, s / 24.0F, s / 8.0F };
}

// A dot, a thick bar and two thin legs reaching back towards the dot.
void drawSquareFermata(Canvas& canvas, const FermataShape& shape, float x, float y, float s, bool below)
{
    const float side = below ? -1.0F : 1.0F;
    const float cy = y + side * s / 12.0F;
    const float r = shape.dotRadius;
    Path dot;
    dot.addOval({ x - r, cy - r, 2.0F * r, 2.0F * r });
    canvas.fillPath(dot);
    const float barY = cy + side * shape.barDistance;
    Path bar;
    bar.moveTo({ x - shape.halfWidth, barY });
    bar.lineTo({ x + shape.halfWidth, barY });
    strokeWithWidth(canvas, bar, shape.barWidth);
    // The legs start at the bar's outer edge, so they cover its full thickness. For the small
    // shape at size 24, not below, the dot is at y + 2, the bar at y + 8, and the legs run from y
    // + 9.5 down to y + 1.5.
    const float legTop = barY + side * shape.barWidth / 2.0F;
    const float legLength = shape.barDistance + shape.legExtra;
    Path legs;
    for (float legX : { x - shape.halfWidth, x + shape.halfWidth }) {
        legs.moveTo({ legX, legTop });
        legs.lineTo({ legX, legTop - side * legLength });
    }
    strokeWithWidth(canvas, legs, shape.legWidth);
}

void drawAngledFermata(Canvas& canvas, float x, float y, float s, float side, float dotY)
{
    // At size 24 the feet are at x - 8 and x + 8, the outer peak is 9 from y and the inner one
    // 5.5, so the band thins from the peak to a point at each foot.
    const float e = 8.0F * s / 24.0F;
    const float g = 9.0F * s / 24.0F;
    const float k = 5.5F * s / 24.0F;
    canvas.fillPath(polygon({ { x - e, y }, { x, y + side * g }, { x + e, y }, { x, y + side * k } }));
    const float d = s / 8.5F;
    Path dot;
    dot.addOval({ x - d / 2.0F, dotY, d, d });
    canvas.fillPath(dot);
}

// The strum outline: a slanted band from (x, y) whose far corner is e across.
Path strumPath(float x, float y, float s, float side)
{
    // At size 24 and side 1 the corners are (0, 0), (10, 10), (10, 3) and (0, -7) from (x, y);
    // side -1 turns them half round that point.
    const float e = s / 2.4F;
    const float g = 7.0F * s / 24.0F;
    return polygon(
        { { x, y }, { x + side * e, y + side * e }, { x + side * e, y + side * (e - g) }, { x, y - side * g } });
}

// No note value has more flag strokes than this; a larger count is cut here rather
// than building a path without end.
constexpr int kMaxFlagStrokes = 16;

// A Corvane flag: `count` slanted strokes t thick, g apart along the stem.
void drawCorvaneFlag(Canvas& canvas, float x, float y, float s, int count, float t, float g, float side)
{
    if (count <= 0)
        return;
    count = std::min(count, kMaxFlagStrokes);
    Path path;
    for (int stroke = 0; stroke < count; ++stroke) {
        path.moveTo({ x, y });
        path.relativeLineTo({ 0.275F * s, -side * 0.2F * s });
        path.relativeLineTo({ 0.0F, -side * t });
        path.relativeLineTo({ -0.275F * s, side * 0.2F * s });
        path.relativeLineTo({ 0.0F, side * t });
        path.close();
        // Strokes stack downwards from the given y for side 1 and upwards for side -1: with g = 6
        // and side 1, three of them start at y, y - 6 and y - 12.
        y -= side * g;
    }
    canvas.fillPath(path);
}

} // namespace

void Drawer::PSDrawLinePath(Canvas& canvas, float x1, float y1, float x2, float y2, float width, int pathKind)
{
    Path path;
    path.moveTo({ x1, y1 });
    switch (pathKind) {
    case 0:
        path.lineTo({ x2, y2 });
        break;
    // Kinds 1 to 3 leave (x1, y1) level and reach (x2, y2) vertically, bending ever closer to the
    // corner (x2, y1): from (0, 0) to (100, 40) their midpoints are (68.75, 12.5), (78.125, 8.75)
    // and (87.5, 5).
    case 1:
        path.cubicTo({ (x1 + x2) / 2.0F, y1 }, { x2, (y1 + y2) / 2.0F }, { x2, y2 });
        break;
    case 2:
        path.cubicTo({ x1 + 0.75F * (x2 - x1), y1 }, { x2, y1 + 0.25F * (y2 - y1) }, { x2, y2 });
        break;
    case 3:
        path.cubicTo({ x2, y1 }, { x2, y1 }, { x2, y2 });
        break;
    default:
        // Draws the line itself and returns; a break would go on to stroke a path that holds only
        // its starting point.
        drawLineWithWidth(canvas, x1, y1, x2, y2, width);
        return;
    }
    strokeWithWidth(canvas, path, width);
}

void Drawer::PSGlissNote(Canvas& canvas, int kind, float x1, float y1, float x2, float y2, float size, int pathKind)
{
    const auto dotted = [&](float width) {
        PSSetDotted(canvas, size);
        PSDrawLinePath(canvas, x1, y1, x2, y2, width, pathKind);
        // Goes back to solid after each line, so that the dots do not carry over to later strokes.
        PSSetSolid(canvas, size);
    };
    switch (kind) {
    case 0:
        PSDrawLinePath(canvas, x1, y1, x2, y2, size / 48.0F, pathKind);
        break;
    case 1:
        PSDrawLinePath(canvas, x1, y1, x2, y2, size / 24.0F, pathKind);
        break;
    case 2:
        PSDrawLinePath(canvas, x1, y1, x2, y2, size / 12.0F, pathKind);
        break;
    case 5:
    case 7:
        dotted(size / 48.0F);
        break;
    case 6:
        dotted(size / 24.0F);
        dotted(size / 48.0F);
        break;
    case 3:
        PSGliss(canvas, x1, y1, x2, y2, 0.75F * size, musicFont());
        break;
    case 4:
        PSGliss(canvas, x1, y1, x2, y2, 1.5F * size, musicFont());
        break;
    default:
        break;
    }
}

void Drawer::PSCorvaneFlagBelow(Canvas& canvas, float x, float y, float size, int count)
{
    drawCorvaneFlag(canvas, x, y, size, count, m_preferences.beamThickness * size,
        m_preferences.beamSpacing * size, -1.0F);
}

void Drawer::PSCorvaneFlagAbove(Canvas& canvas, float x, float y, float size, int count)
{
    drawCorvaneFlag(canvas, x, y, size, count, m_preferences.beamThickness * size,
        m_preferences.beamSpacing * size, 1.0F);
}

void Drawer::PSDrawFermataSmall(Canvas& canvas, float x, float y, float size, int below)
{
    drawSquareFermata(canvas, smallFermata(size), x, y, size, below != 0);
}

void Drawer::PSDrawFermataLarge(Canvas& canvas, float x, float y, float size, int below)
{
    drawSquareFermata(canvas, largeFermata(size), x, y, size, below != 0);
}

void Drawer::PSAngledFermata(Canvas& canvas, float x, float y, float size)
{
    drawAngledFermata(canvas, x, y, size, 1.0F, y);
}

void Drawer::PSAngledFermataBelow(Canvas& canvas, float x, float y, float size)
{
    // The last argument is the dot's lower edge, which side does not mirror, so it is lowered
    // here: at size 24 the dot spans about y - 2 to y + 0.8, against y to y + 2.8 in
    // PSAngledFermata.
    drawAngledFermata(canvas, x, y, size, -1.0F, y - size / 12.0F);
}

void Drawer::PSFermSlash(Canvas& canvas, float x, float y, float size)
{
    Path path;
    path.moveTo({ x - size / 8.0F, y - size / 8.0F });
    path.relativeLineTo({ size / 4.0F, size / 2.0F });
    // Goes from the first stroke's top to the second's foot, size / 6 right of the first foot and
    // level with it: at size 24 the feet are at x - 3 and x + 1.
    path.relativeMoveTo({ -size / 12.0F, -size / 2.0F });
    path.relativeLineTo({ size / 4.0F, size / 2.0F });
    strokeWithWidth(canvas, path, size / 18.0F);
}

void Drawer::PSStrum(Canvas& canvas, float x, float y, float size)
{
    canvas.fillPath(strumPath(x, y, size, 1.0F));
}

void Drawer::PSStrumD(Canvas& canvas, float x, float y, float size)
{
    canvas.fillPath(strumPath(x, y, size, -1.0F));
}

void Drawer::PSStrumOpen(Canvas& canvas, float x, float y, float size)
{
    // Half the stroke falls outside the outline. Moving the outline right by a full line width
    // keeps the ink half a line width clear of x; PSStrumOpenD does the same to the left.
    strokeWithWidth(canvas, strumPath(x + size * 0.03125F, y, size, 1.0F), size * 0.03125F);
}

void Drawer::PSStrumOpenD(Canvas& canvas, float x, float y, float size)
{
    strokeWithWidth(canvas, strumPath(x - size * 0.03125F, y, size, -1.0F), size * 0.03125F);
}

void Drawer::PSGuitarChar(Canvas& canvas, float x, float y, float size)
{
    // The six uprights run from xc - 0.6 x size to xc + 0.4 x size; the shift of 0.1 centres them
    // on x.
    const float xc = x + 0.1F * size;
    const float d = 0.2F * size;
    const float f = 0.25F * size;
    Path path;
    for (int i = -3; i <= 2; ++i) {
        path.moveTo({ xc + static_cast<float>(i) * d, y - 3.0F * f });
        path.relativeLineTo({ 0.0F, 5.0F * f });
    }
    // The topmost of the five cross lines meets the uprights' upper ends at y + size / 2; below
    // the lowest the uprights go on for size / 4.
    for (int i = -2; i <= 2; ++i) {
        path.moveTo({ xc - 3.0F * d, y + static_cast<float>(i) * f });
        path.relativeLineTo({ 5.0F * d, 0.0F });
    }
    strokeWithWidth(canvas, path, 1.0F);
}

void Drawer::PSDrawHook(Canvas& canvas, float x, float y, float size)
{
    const float e = size / 24.0F;
    Path path;
    path.moveTo({ x - size / 6.0F, y + 0.5F * size });
    path.relativeCubicTo({ 0.0F, -26.0F * e }, { 0.25F * size, -26.0F * e }, { size / 3.0F, -14.0F * e });
    // Ends level with the starting point and size / 24 to its right, so close adds only that short
    // edge: at size 24 the pen goes from (-4, 12) by (4, -2) to (-3, 12), measured from (x, y).
    path.relativeCubicTo({ -size / 12.0F, -9.0F * e }, { -7.0F * e, -9.0F * e }, { -7.0F * e, 14.0F * e });
    path.close();
    canvas.fillPath(path);
}

void Drawer::PSErase(Canvas& canvas, float x1, float y1, float x2, float y2)
{
    // White stays the current colour after this call, so whatever is drawn next has to set its
    // own.
    setColor(canvas, Color::white());
    strokeLine(canvas, x1, y1, x2, y2, 6.0F);
}

void Drawer::drawShiftArrow(Canvas& canvas, float x, float y, float side, bool plus)
{
    Path box;
    // The measures are fixed: the tip is 9 from x, the shoulders 6 on the same side and the square
    // end 8 on the other. Side 1 points left.
    box.moveTo({ x - side * 9.0F, y });
    box.relativeLineTo({ side * 3.0F, 3.0F });
    box.relativeLineTo({ side * 14.0F, 0.0F });
    box.relativeLineTo({ 0.0F, -6.0F });
    box.relativeLineTo({ side * -14.0F, 0.0F });
    box.relativeLineTo({ side * -3.0F, 3.0F });
    box.close();
    setColor(canvas, kRed);
    strokeWithWidth(canvas, box, 1.0F);
    setColor(canvas, Color::black());
    Path sign;
    sign.moveTo({ x - 2.0F, y });
    sign.lineTo({ x + 2.0F, y });
    if (plus) {
        sign.moveTo({ x, y - 2.0F });
        sign.lineTo({ x, y + 2.0F });
    }
    strokeWithWidth(canvas, sign, 1.0F);
}

void Drawer::PSShiftLeft(Canvas& canvas, float x, float y)
{
    drawShiftArrow(canvas, x, y, 1.0F, true);
}

void Drawer::PSShiftRight(Canvas& canvas, float x, float y)
{
    drawShiftArrow(canvas, x, y, -1.0F, false);
}

void Drawer::PSFlashArrow(Canvas& canvas, const Rect& rect)
{
    Path path;
    // The rectangle only places the arrow, by its x and its y + height; the outline is 18 wide and
    // 27 high in a rectangle of any size, with the tip at y + height - 28.
    path.moveTo({ rect.x + 1.0, rect.y + rect.height - 1.0 });
    path.relativeLineTo({ 0.0, -18.0 });
    path.relativeLineTo({ 9.0, -9.0 });
    path.relativeLineTo({ 9.0, 9.0 });
    path.relativeLineTo({ 0.0, 18.0 });
    path.close();
    setColor(canvas, Color::black());
    // The outline comes first, so the fill is painted over its inner half and the outer half point
    // keeps its black.
    strokeWithWidth(canvas, path, 1.0F);
    setColor(canvas, m_tolvekColor);
    canvas.fillPath(path);
    setColor(canvas, Color::black());
}

} // namespace tessarel
