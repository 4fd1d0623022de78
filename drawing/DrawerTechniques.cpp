// String-technique signs, multi-measure rests and tremolo marks, built from strokes.
#include "drawing/Drawer.h"

#include <string>
#include <vector>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

void frameCircle(Drawer& drawer, Canvas& canvas, float x, float y, float diameter, float width)
{
    drawer.PSFrameOval(canvas, x - diameter / 2.0F, y - diameter / 2.0F, diameter, diameter, width);
}

// Room the count's digits take in the bar: each digit past the third widens it as the
// second and third do.
float numberWidth(std::size_t digits, float size)
{
    if (digits <= 1)
        return 0.55F * size;
    if (digits == 2)
        return 0.8F * size;
    // The returns above leave at least three digits here, so the unsigned subtraction cannot wrap.
    // At size 24 one to four digits take 13.2, 19.2, 27.6 and 36.
    return (1.15F + 0.35F * static_cast<float>(digits - 3)) * size;
}

} // namespace

// The stroke starts at the centre and is as long as the ring is wide, so half of it shows outside:
// at size 24 the ring's radius is 4 and the stroke ends at y + 8.
void Drawer::PSDrawBartokPizz(Canvas& canvas, float x, float y, float size)
{
    frameCircle(*this, canvas, x, y, size / 3.0F, size / 24.0F);
    strokeLine(canvas, x, y, x, y + size / 3.0F, size / 24.0F);
}

// The cross reaches size / 3 from the centre against a radius of size / 5, so at size 30 each arm
// stands out 4 past the ring.
void Drawer::PSDrawDamp(Canvas& canvas, float x, float y, float size)
{
    frameCircle(*this, canvas, x, y, size / 2.5F, size / 16.0F);
    Path cross;
    cross.moveTo({ x, y - size / 3.0F });
    cross.lineTo({ x, y + size / 3.0F });
    cross.moveTo({ x - size / 3.0F, y });
    cross.lineTo({ x + size / 3.0F, y });
    strokeWithWidth(canvas, cross, size / 16.0F);
}

// The outer ring's radius is size / 3, the reach of the cross in PSDrawDamp, so the arms end on
// it; change the two together.
void Drawer::PSDrawDampAll(Canvas& canvas, float x, float y, float size)
{
    PSDrawDamp(canvas, x, y, size);
    frameCircle(*this, canvas, x, y, size / 1.5F, size / 16.0F);
}

void Drawer::PSDrawNail(Canvas& canvas, float x, float y, float size)
{
    const float u = size / 24.0F;
    Path path;
    path.moveTo({ x - 4 * u, y - 2 * u });
    // Both curves share their end points, 8u apart, but the second bulges half as far, which
    // leaves a crescent.
    path.relativeCubicTo({ u, 6 * u }, { 7 * u, 6 * u }, { 8 * u, 0 });
    path.relativeCubicTo({ -u, 3 * u }, { -7 * u, 3 * u }, { -8 * u, 0 });
    path.close();
    strokeWithWidth(canvas, path, u);
}

void Drawer::PSDrawNailPizz(Canvas& canvas, float x, float y, float size)
{
    frameCircle(*this, canvas, x, y, size / 3.0F, size / 24.0F);
    const float dot = size / 12.0F;
    PSFillOval(canvas, x - dot / 2.0F, y - dot / 2.0F, dot, dot);
}

void Drawer::PSMeasureRest(Canvas& canvas, int count, int, float x1, float y, float x2, float size)
{
    // The end strokes get a path of their own because a stroke has a single width: they are size /
    // 24 wide, the bar size / 4.
    Path ends;
    ends.moveTo({ x1, y - size / 4.0F });
    ends.relativeLineTo({ 0, size / 2.0F });
    ends.moveTo({ x2, y - size / 4.0F });
    ends.relativeLineTo({ 0, size / 2.0F });
    strokeWithWidth(canvas, ends, size / 24.0F);

    Path bar;
    if (count <= 0) {
        // Only digits have glyphs: a count below 1 shows the bare bar.
        bar.moveTo({ x1, y });
        bar.lineTo({ x2, y });
        strokeWithWidth(canvas, bar, size / 4.0F);
        return;
    }
    // Every digit of the count, however many, from the digit table.
    const std::string digits = std::to_string(count);
    const float width = numberWidth(digits.size(), size);
    const float middle = (x1 + x2) / 2.0F;
    bar.moveTo({ x1, y });
    // The bar breaks round the number: from 0 to 100 at size 24, a count of 12 leaves 19.2 free,
    // so the halves run to 40.4 and from 59.6, and the digits start at 42.4.
    bar.lineTo({ middle - width / 2.0F, y });
    bar.moveTo({ middle + width / 2.0F, y });
    bar.lineTo({ x2, y });
    strokeWithWidth(canvas, bar, size / 4.0F);
    std::vector<GlyphNumber> glyphs;
    // The count is at least 1 here, so the text has no minus sign and each index lies within 0 to
    // 9.
    for (char digit : digits)
        glyphs.push_back(tSArray()[static_cast<std::size_t>(digit - '0')]);
    setMusicFont(size);
    placeMusicCharsAt(canvas, glyphs, glyphs.size(), middle - width / 2.0F + size / 12.0F, y, size);
}

void Drawer::PSDrawTrem(Canvas& canvas, float x, float y, float size, int kind)
{
    const float u = size / 24.0F;
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4: {
        // Each slash hangs a sixth of the size below the one before.
        Path slashes;
        for (int slash = 1; slash <= kind; ++slash) {
            // At size 24 the corners lie at y - 1, y - 5, y - 9 and y - 13. Each slash is 2.4
            // thick against a step of 4, so 1.6 stays clear between neighbours.
            const Point corner { x - size / 6.0F, y + size / 8.0F - static_cast<float>(slash) * size / 6.0F };
            slashes.moveTo(corner);
            slashes.relativeLineTo({ size / 3.0F, size / 6.0F });
            slashes.relativeLineTo({ 0, -size / 10.0F });
            slashes.relativeLineTo({ -size / 3.0F, -size / 6.0F });
            slashes.close();
        }
        canvas.fillPath(slashes);
        break;
    }
    case 5: {
        Path cross;
        cross.moveTo({ x - size / 8.0F, y - size / 8.0F });
        cross.relativeLineTo({ size / 4.0F, size / 4.0F });
        cross.moveTo({ x - size / 8.0F, y + size / 8.0F });
        cross.relativeLineTo({ size / 4.0F, -size / 4.0F });
        strokeWithWidth(canvas, cross, u);
        break;
    }
    case 6:
        PSFrameOval(canvas, x - size / 8.0F, y - size / 8.0F, size / 4.0F, size / 4.0F, u);
        break;
    case 7:
        PSFrameRectWithWidth(canvas, u, { x - size / 8.0F, y - size / 8.0F, size / 4.0F, size / 4.0F });
        break;
    case 8: {
        Path z;
        // The end offsets of the first three sides return negated in the last three, so the
        // outline ends where it began; alter one side and its opposite must change too.
        z.moveTo({ x - 4.5F * u, y + 6.4F * u });
        z.relativeCubicTo({ 0.9F * u, -2.7F * u }, { 5.4F * u, -4.95F * u }, { 5.85F * u, -4.95F * u });
        z.relativeLineTo({ -7.2F * u, -5.4F * u });
        z.relativeCubicTo({ 3.6F * u, 0.45F * u }, { 7.3F * u, -0.9F * u }, { 9.9F * u, -3.6F * u });
        z.relativeCubicTo({ -0.9F * u, 2.7F * u }, { -5.4F * u, 4.95F * u }, { -5.85F * u, 4.95F * u });
        z.relativeLineTo({ 7.2F * u, 5.4F * u });
        z.relativeCubicTo({ -3.6F * u, -0.45F * u }, { -7.2F * u, 0.9F * u }, { -9.9F * u, 3.6F * u });
        z.close();
        canvas.fillPath(z);
        break;
    }
    default:
        break;
    }
}

} // namespace tessarel
