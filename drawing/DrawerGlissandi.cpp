// Straight arrow lines and wavy glissando lines of wiggle glyphs.
#include "drawing/Drawer.h"

#include <cmath>
#include <vector>

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// A glissando is one glyph run; longer lines stop short of their end.

} // namespace

// The scale size / 18 makes the head grow with the size: 1 at size 18, 2 at size 36.
void Drawer::PSArrowLine(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokeLine(canvas, x1, y1, x2, y2, width);
    arrowhead(canvas, size / 18.0F, x1, y1, x2, y2);
}

// The shaft is the same as in PSArrowLine; only the ends handed to arrowhead are swapped, which
// turns the head round.
void Drawer::PSRevArrowLine(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokeLine(canvas, x1, y1, x2, y2, width);
    arrowhead(canvas, size / 18.0F, x2, y2, x1, y1);
}

void Drawer::PSDoubleArrowLine(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    strokeLine(canvas, x1, y1, x2, y2, width);
    arrowhead(canvas, size / 18.0F, x1, y1, x2, y2);
    arrowhead(canvas, size / 18.0F, x2, y2, x1, y1);
}

namespace {

struct WiggleLine {
    float length;
    float angle;
};

// The angle is in radians from the x axis. From (0, 0) to (3, 4) the length is 5 and the angle
// about 0.927; two equal points give 0 for both.
WiggleLine wiggleLine(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return { static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)),
        static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx))) };
}

} // namespace

// Wiggles are drawn at half the size. At size 24 in Bravura each is 0.265 * 12 = 3.18 wide, so a
// line of 100 holds about 31.4 of them before repeatCount makes that a whole number.
static void drawWiggles(
    Drawer& drawer, Canvas& canvas, float x1, float y1, float x2, float y2, float size, bool nearest)
{
    const float half = size / 2.0F;
    const float width = Drawer::getWidthForTrill(drawer.musicFont(), half);
    const WiggleLine line = wiggleLine(x1, y1, x2, y2);
    // This comes before the early returns, so the music font is left at half the size even when no
    // wiggle is drawn.
    drawer.setMusicFont(half);
    // A size of 0 gives wiggles no width: nothing to lay along the line.
    if (!(width > 0.0F))
        return;
    const int count = repeatCount(line.length / width, nearest, drawing_paths::maxRepeats);
    if (count == 0)
        return;
    const std::vector<GlyphNumber> run(static_cast<std::size_t>(count), drawer.glyphRun(GlyphField::CGWiggle)[0]);
    canvas.saveState();
    // Moving to the start and then turning lays the x axis along the line, so the run can be
    // placed at the origin as if it were level.
    canvas.translate(x1, y1);
    canvas.rotate(line.angle);
    drawer.placeMusicCharAt(canvas, run, run.size(), 0, 0, half);
    canvas.restoreState();
}

void Drawer::PSGliss(Canvas& canvas, float x1, float y1, float x2, float y2, float size, int)
{
    drawWiggles(*this, canvas, x1, y1, x2, y2, size, false);
}

void Drawer::PSGlissPlus(Canvas& canvas, float x1, float y1, float x2, float y2, float size, int)
{
    drawWiggles(*this, canvas, x1, y1, x2, y2, size, true);
    // The head sits a little across the line, where the wiggles' middle runs.
    const WiggleLine line = wiggleLine(x1, y1, x2, y2);
    // The notch lies at x = 0 and the tip at -1 + 7 = 6, so the head reaches beyond the end of the
    // line: by 6 points at size 18.
    Path head;
    head.moveTo({ 0, 0.03F * size });
    head.relativeLineTo({ -1, 2 });
    head.relativeLineTo({ 7, -2 });
    head.relativeLineTo({ -7, -2 });
    head.relativeLineTo({ 1, 2 });
    head.close();
    // The order matters: the head is scaled and turned about its own origin first and moved to the
    // line's end last, or the move would be scaled and turned as well.
    const AffineTransform frame = AffineTransform::scaling(size / 18.0F, size / 18.0F)
                                      .then(AffineTransform::rotation(line.angle))
                                      .then(AffineTransform::translation(x2, y2));
    canvas.fillPath(head.transformed(frame));
}

void Drawer::PSGlissArrow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, int fontIndex)
{
    PSGlissPlus(canvas, x1, y1, x2, y2, size, fontIndex);
}

} // namespace tessarel
