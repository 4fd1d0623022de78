// Sustain-pedal lines with a hump at every pedal change, drawn whole or in pieces
// over system breaks.
#include "drawing/Drawer.h"

#include "drawing/DrawingPaths.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// Stand-ins for "no change point" at the start of a piece and at the end.
constexpr float kNoChangeStart = 10000.0F;
// Serves Middle as well as Whole. Both start values must lie beyond any real x, so that without
// changes the test x1 < first succeeds and the piece begins at x1.
constexpr float kNoChangeWhole = 100000.0F;
// Zero lets any positive x2 count as past the last change, so a piece without changes still runs
// to x2.
constexpr float kNoChangeEnd = 0.0F;

// Start and Middle stay open towards the next system, while End and Whole may carry the closing
// stroke or arrowhead.
enum class Piece { Start, Middle, End, Whole };

bool hasStartStroke(int style)
{
    // Styles 1 to 3 open with a stroke; in drawPedalPiece only Start and Whole ask for it.
    return style >= 1 && style <= 3;
}

bool hasEndStroke(int style)
{
    return style == 3 || style == 4;
}

// Continues from the path's current point, so a moveTo must come first; the first lineTo draws the
// level stretch up to the hump. With x = 100 and size = 20 the hump goes through (95, y), (100, y
// + 10) and (105, y).
void addHump(Path& path, float x, float y, float size)
{
    path.lineTo({ x - 0.25F * size, y });
    path.lineTo({ x, y + 0.5F * size });
    path.lineTo({ x + 0.25F * size, y });
}

} // namespace

// The changes must be in ascending x, because front() and back() are taken as the first and last
// hump. Humps stand on y1; y2 counts just for the final stretch, which slants if the two differ.
static void drawPedalPiece(Drawer& drawer, Canvas& canvas, Piece piece, float x1, float y1, float x2, float y2,
    float size, float width, int style, std::span<const float> changes)
{
    Path path;
    // An End piece starts plainly at x1, with no opening stroke and no comparison with the first
    // change.
    if (piece == Piece::End) {
        path.moveTo({ x1, y1 });
    } else {
        const float none = piece == Piece::Start ? kNoChangeStart : kNoChangeWhole;
        const float first = changes.empty() ? none : changes.front();
        if (x1 < first) {
            if (piece != Piece::Middle && hasStartStroke(style)) {
                path.moveTo({ x1, y1 + 0.4F * size });
                path.lineTo({ x1, y1 });
            } else {
                path.moveTo({ x1, y1 });
            }
        } else {
            // A change at or before the start: the piece begins at that hump's foot.
            path.moveTo({ first - 0.25F * size, y1 });
        }
    }
    for (float change : changes)
        addHump(path, change, y1, size);
    // A Start piece runs to x2 wherever its last change lies, and gets no closing mark.
    if (piece == Piece::Start) {
        path.lineTo({ x2, y2 });
        strokeWithWidth(canvas, path, width);
        return;
    }
    const float last = changes.empty() ? kNoChangeEnd : changes.back();
    // If the last change is at or beyond x2, the line stops at that hump's right foot. With size
    // 20, x2 = 190 and a change at 200 it ends at 205.
    const bool runsOn = x2 > last;
    const bool closes = piece != Piece::Middle;
    if (runsOn) {
        path.lineTo({ x2, y2 });
        if (closes && hasEndStroke(style))
            path.lineTo({ x2, y2 + 0.4F * size });
    }
    strokeWithWidth(canvas, path, width);
    // Style 2 closes with an arrowhead instead of a stroke, which is why hasEndStroke leaves it
    // out.
    if (runsOn && closes && style == 2)
        drawer.arrowhead(canvas, size / 18.0F, x1, y1, x2, y1);
}

void Drawer::PSPianoHumpStart(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width,
    int style, std::span<const float> changes)
{
    drawPedalPiece(*this, canvas, Piece::Start, x1, y1, x2, y2, size, width, style, changes);
}

void Drawer::PSPianoHumpMiddle(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width,
    int style, std::span<const float> changes)
{
    drawPedalPiece(*this, canvas, Piece::Middle, x1, y1, x2, y2, size, width, style, changes);
}

void Drawer::PSPianoHumpEnd(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width,
    int style, std::span<const float> changes)
{
    drawPedalPiece(*this, canvas, Piece::End, x1, y1, x2, y2, size, width, style, changes);
}

void Drawer::PSPianoHumpComplete(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width,
    int style, std::span<const float> changes)
{
    drawPedalPiece(*this, canvas, Piece::Whole, x1, y1, x2, y2, size, width, style, changes);
}

// Draws exactly one hump and does not compare humpX with x1 or x2. Style 4 gets no end stroke
// here, although drawPedalPiece gives it one.
void Drawer::PSPianoHump(
    Canvas& canvas, float x1, float y1, float x2, float y2, float humpX, float size, float width, int style)
{
    Path path;
    // Unlike the pieces, style 2 starts without a stroke here.
    if (style == 1 || style == 3) {
        path.moveTo({ x1, y1 + 0.4F * size });
        path.lineTo({ x1, y1 });
    } else {
        path.moveTo({ x1, y1 });
    }
    addHump(path, humpX, y1, size);
    path.lineTo({ x2, y2 });
    if (style == 3)
        path.lineTo({ x2, y2 + 0.4F * size });
    strokeWithWidth(canvas, path, width);
    if (style == 2)
        arrowhead(canvas, size / 18.0F, x1, y1, x2, y1);
}

void Drawer::PSPianoMidArrow(Canvas& canvas, float x1, float y1, float x2, float y2, float size, float width)
{
    Path path;
    path.moveTo({ x1, y1 });
    // The relative steps put the hump's left foot on x1 itself, not its peak as addHump would:
    // size 20 gives a peak at x1 + 5 and a right foot at x1 + 10.
    path.relativeLineTo({ 0.25F * size, 0.5F * size });
    path.relativeLineTo({ 0.25F * size, -0.5F * size });
    path.lineTo({ x2, y2 });
    strokeWithWidth(canvas, path, width);
    arrowhead(canvas, size / 18.0F, x1, y1, x2, y2);
}

} // namespace tessarel
