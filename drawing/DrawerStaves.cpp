// Staff lines, piano braces, dotted barlines and ledger lines.
#include "drawing/Drawer.h"

#include <cmath>
#include <vector>

#include "drawing/DrawingPaths.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// Picture export strokes every staff line at this width, whatever the preference.
constexpr float kPictureStaffWidth = 0.75F;
// A run of dashes or ledger lines longer than this is no drawing anyone asked for; it
// stops here rather than building an endless path.
constexpr std::size_t kMaxRepeats = 4096;

// NaN and infinity fail the first test, zero and negative sizes the second.
bool isUsableSize(float size)
{
    return std::isfinite(size) && size > 0.0F;
}

// The lines of one staff or ledger run as one path. Screen hairlines move each line's
// y onto a pixel centre and switch antialiasing off for the stroke; it is on after it,
// whatever it was before.
void strokeHorizontalLines(Canvas& canvas, float x1, float x2, const std::vector<float>& heights, bool hairline,
    float exactWidth)
{
    // An empty run leaves before the canvas is touched, so its antialiasing setting also stays as
    // it was.
    if (heights.empty())
        return;
    Path path;
    for (float y : heights) {
        const float lineY = hairline ? pixelCentre(y) : y;
        path.moveTo({ x1, lineY });
        path.lineTo({ x2, lineY });
    }
    if (hairline) {
        strokeHairlinePath(canvas, path);
        canvas.setAntialiasing(true);
    } else {
        // The exact width applies just here; hairlines ignore it.
        strokeWithWidth(canvas, path, exactWidth);
    }
}

// Each height is worked out from y instead of from the line before, so rounding errors do not add
// up. With y = 100, distance 10 and count 5 the result is 100 to 140; a count of 0 gives an empty
// list.
std::vector<float> evenLines(float y, float distance, int count)
{
    std::vector<float> heights;
    for (int k = 0; k < count; ++k)
        heights.push_back(y + static_cast<float>(k) * distance);
    return heights;
}

// The curly brace's five lengths: the fixed shape, or with a non-zero brace method a
// short brace thinner, thickening with its height.
struct BraceLengths {
    float a0;
    float a1;
    // Distance from x to the tip; bracePath measures the other horizontal positions from that tip.
    float b0;
    float b1;
    float s;
};

// The half height may be negative when y2 is smaller than y1, so its absolute value is used.
BraceLengths braceLengths(int braceMethod, float halfHeight, float size)
{
    const float d = size;
    // Braces taller than three sizes in all keep the fixed shape even when a brace method is set.
    if (braceMethod == 0 || std::fabs(halfHeight) > 1.5F * d)
        return { d / 3.5F, d / 6.0F, d / 3.2F, d / 3.0F, d / 32.0F };
    // The divisors below are twice those of the fixed shape, so k = 2 would match it. A half
    // height equal to size gives k = 1.5 and three quarters of the fixed lengths; at the limit k
    // is 1.75.
    const float k = 1.0F + std::fabs(halfHeight) / (2.0F * d);
    return { k * d / 7.0F, k * d / 12.0F, k * d / 6.4F, k * d / 6.0F, k * d / 64.0F };
}

// side = 1 points the tip left of x, -1 right of it.
Path bracePath(const BraceLengths& l, float x, float y1, float y2, float side)
{
    const float h = (y2 - y1) / 2.0F;
    const float ym = y1 + h;
    // With size 32 and the fixed shape the tip lies 10 from x, on the side chosen by the sign.
    const float tx = x - side * l.b0;
    // The horizontal offset is counted from the tip and mirrored by side, while y is an absolute
    // page height.
    const auto at = [&](float dx, float y) { return Point { tx + side * dx, y }; };
    const Point tip { tx, ym };
    Path path;
    path.moveTo(tip);
    // From the tip to the end at y2, since y1 + 2h is y2. The next cubic returns to the tip by
    // another route, and the area between them is the brace's body.
    path.cubicTo(at(l.a1 + l.b1, ym + h / 6.0F), at(-l.a0 - l.a1, ym + h / 2.0F), at(l.a1 + l.s, y1 + 2.0F * h));
    path.cubicTo(at(l.s - l.a0, ym + 2.0F * h / 3.0F), at(2.0F * l.a1 + l.s + l.b0, ym + h / 6.0F), tip);
    // The other half repeats the same offsets with the heights mirrored about ym, ending at y1.
    path.cubicTo(at(l.a1 + l.b1, ym - h / 6.0F), at(-l.a0 - l.a1, ym - h / 2.0F), at(l.a1 + l.s, y1));
    path.cubicTo(at(l.s - l.a0, ym - 2.0F * h / 3.0F), at(2.0F * l.a1 + l.s + l.b0, ym - h / 6.0F), tip);
    path.lineTo(tip);
    path.close();
    return path;
}

// Selects the row of lengths in ledgerFraction; the value found there is a multiple of size.
enum class LedgerFamily { Normal, Medium, Wide };

float ledgerFraction(LedgerFamily family, int fontIndex)
{
    // Indexes are looked at unsigned: anything outside the known fonts takes the
    // "every other" row.
    const unsigned index = static_cast<unsigned>(fontIndex);
    switch (family) {
    case LedgerFamily::Normal:
        switch (index) {
        case MusicFontIndex::EngraverFontSet:
        case MusicFontIndex::Opus:
        case MusicFontIndex::Inkpen2:
        case MusicFontIndex::BroadwayCopyist:
        case MusicFontIndex::Vienna:
            return 0.55F;
        default:
            return 0.5F;
        }
    // Here the listed fonts get shorter lines than the default, whereas in the normal family they
    // get longer ones.
    case LedgerFamily::Medium:
        switch (index) {
        case MusicFontIndex::Sonata:
        case MusicFontIndex::Veyrand:
        case MusicFontIndex::Petrucci:
        case MusicFontIndex::Swing:
        case MusicFontIndex::SonataStd:
        case MusicFontIndex::Veyrand6:
            return 0.59F;
        case MusicFontIndex::Vienna:
            return 0.55F;
        default:
            return 0.65F;
        }
    // Wide lines have one length for all fonts, so the index plays no part.
    case LedgerFamily::Wide:
        break;
    }
    return 0.7F;
}

// The heights of a ledger run, limit inclusive, carried in single precision. A step
// that does not advance towards the limit draws nothing.
std::vector<float> ledgerHeights(float startY, float step, float limitY, bool down)
{
    std::vector<float> heights;
    // The negated test also rejects a NaN step. The remaining checks keep infinite values out of
    // the loop.
    if (!(step > 0.0F) || !std::isfinite(step) || !std::isfinite(startY) || !std::isfinite(limitY))
        return heights;
    float y = startY;
    // A positive step is expected for both directions, and down means towards smaller y. Going up
    // from 100 by 5 with limit 110 gives 100, 105 and 110. A start already beyond the limit gives
    // nothing. The cap also ends a run whose step is too small to change y in single precision.
    while ((down ? y >= limitY : y <= limitY) && heights.size() < kMaxRepeats) {
        heights.push_back(y);
        y = down ? y - step : y + step;
    }
    return heights;
}

} // namespace

// Hairlines need both a screen canvas and antialiasing off. Otherwise the width is the preferred
// thickness scaled by the staff size.
void Drawer::strokeStaffLines(Canvas& canvas, float x1, float x2, const std::vector<float>& heights, float size)
{
    const bool hairline = canvas.isDrawingToScreen() && !calcAntialiasingOn();
    strokeHorizontalLines(canvas, x1, x2, heights, hairline, m_preferences.staffThickness * size);
}

void Drawer::PSStaff(Canvas& canvas, float x1, float y, float x2, float size)
{
    const std::vector<float> heights = evenLines(y, size / 4.0F, 5);
    // The hairline case wins over picture export, so the fixed width applies just where lines are
    // stroked at an exact width.
    if (m_preferences.exportingPicture && !(canvas.isDrawingToScreen() && !calcAntialiasingOn()))
        strokeHorizontalLines(canvas, x1, x2, heights, false, kPictureStaffWidth);
    else
        strokeStaffLines(canvas, x1, x2, heights, size);
}

// Differs from PSStaff in that it passes over both the hairline and the picture width.
void Drawer::PSStaffAntialiased(Canvas& canvas, float x1, float y, float x2, float size)
{
    strokeHorizontalLines(canvas, x1, x2, evenLines(y, size / 4.0F, 5), false, m_preferences.staffThickness * size);
}

// The single line takes the place of the middle line of a five-line staff.
void Drawer::PSOneStaff(Canvas& canvas, float x1, float y, float x2, float size)
{
    strokeStaffLines(canvas, x1, x2, { y + size / 2.0F }, size);
}

// These are the third and fourth lines of a five-line staff starting at y.
void Drawer::PSTwoStaff(Canvas& canvas, float x1, float y, float x2, float size)
{
    strokeStaffLines(canvas, x1, x2, evenLines(y + size / 2.0F, size / 4.0F, 2), size);
}

// The inner three lines of a five-line staff, leaving out the outer two.
void Drawer::PSThreeStaff(Canvas& canvas, float x1, float y, float x2, float size)
{
    strokeStaffLines(canvas, x1, x2, evenLines(y + size / 4.0F, size / 4.0F, 3), size);
}

// The distance is cut to a whole number, unlike in the five-line staff. Size 30 gives 7 instead of
// 7.5, so the last line is at y + 21; a size below 4 puts all the lines on y.
void Drawer::PSFourStaff(Canvas& canvas, float x1, float y, float x2, float size)
{
    strokeStaffLines(canvas, x1, x2, evenLines(y, std::trunc(size / 4.0F), 4), size);
}

// Uses the same whole-number distance, so with size 30 the sixth line is at y + 35.
void Drawer::PSSixStaff(Canvas& canvas, float x1, float y, float x2, float size)
{
    strokeStaffLines(canvas, x1, x2, evenLines(y, std::trunc(size / 4.0F), 6), size);
}

// The filled band comes first so that the two black border lines stay visible over its edges.
void Drawer::PSSoundStaff(Canvas& canvas, float x1, float y, float x2, float size)
{
    const float height = 1.5F * size;
    setColor(canvas, m_soundColor);
    PSFillRect(canvas, { x1, y, x2 - x1, height });
    setColor(canvas, Color::black());
    drawLineWithWidth(canvas, x1, y, x2, y, 0.5F);
    drawLineWithWidth(canvas, x1, y + height, x2, y + height, 0.5F);
}

// The unnamed middle height is ignored; the tip sits halfway between y1 and y2.
void Drawer::PSPianoBrace(Canvas& canvas, float x, float y1, float, float y2, float size)
{
    const BraceLengths lengths = braceLengths(m_preferences.braceMethod, (y2 - y1) / 2.0F, size);
    canvas.fillPath(bracePath(lengths, x, y1, y2, 1.0F));
}

void Drawer::PSReversePianoBrace(Canvas& canvas, float x, float y1, float, float y2, float size)
{
    const BraceLengths lengths = braceLengths(m_preferences.braceMethod, (y2 - y1) / 2.0F, size);
    canvas.fillPath(bracePath(lengths, x, y1, y2, -1.0F));
}

void Drawer::PSDottedBarline(Canvas& canvas, float x, float y1, float, float y2, float size)
{
    // A size of 0 would never advance towards y2.
    if (!isUsableSize(size) || !std::isfinite(y1) || !std::isfinite(y2) || y1 == y2)
        return;
    // The sign carries over into dash and period, so the line can be drawn from either end.
    const float direction = y1 < y2 ? 1.0F : -1.0F;
    const float dash = direction * size / 6.0F;
    // The gap is the period less the dash, a twelfth of size. With size 24, dashes of 4 begin
    // every 6.
    const float period = direction * size / 4.0F;
    Path path;
    float position = y1;
    std::size_t dashes = 0;
    // The first dash needs no test because y1 and y2 are known to differ. A dash that starts
    // before y2 is drawn in full: from 0 to 20 with size 24 the last begins at 18 and ends at 22.
    do {
        path.moveTo({ x, position });
        path.lineTo({ x, position + dash });
        position += period;
        ++dashes;
    } while ((direction > 0.0F ? position < y2 : position > y2) && dashes < kMaxRepeats);
    strokeWithWidth(canvas, path, size / 48.0F);
}

// Shared by the six ledger methods, which differ in length and direction.
void Drawer::drawLedgers(Canvas& canvas, float x, float startY, float step, float limitY, float size,
    float thickness, float lengthFraction, bool down)
{
    const std::vector<float> heights = ledgerHeights(startY, step, limitY, down);
    // The lines begin a tenth of size before x. With size 20 and a fraction of 0.5 they run from x
    // - 2 to x + 8.
    const float start = x - 0.1F * size;
    const float length = lengthFraction * size;
    const bool hairline = canvas.isDrawingToScreen() && !calcAntialiasingOn();
    strokeHorizontalLines(canvas, start, start + length, heights, hairline, thickness * 0.025F);
}

// The step is passed as a positive distance; the final argument makes the run go towards smaller
// y.
void Drawer::PSDrawLedgersDown(
    Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness, int fontIndex)
{
    drawLedgers(canvas, x, startY, step, limitY, size, thickness, ledgerFraction(LedgerFamily::Normal, fontIndex),
        true);
}

void Drawer::PSDrawLedgersUp(
    Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness, int fontIndex)
{
    drawLedgers(canvas, x, startY, step, limitY, size, thickness, ledgerFraction(LedgerFamily::Normal, fontIndex),
        false);
}

void Drawer::PSDrawMedLedgersDown(
    Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness, int fontIndex)
{
    drawLedgers(canvas, x, startY, step, limitY, size, thickness, ledgerFraction(LedgerFamily::Medium, fontIndex),
        true);
}

void Drawer::PSDrawMedLedgersUp(
    Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness, int fontIndex)
{
    drawLedgers(canvas, x, startY, step, limitY, size, thickness, ledgerFraction(LedgerFamily::Medium, fontIndex),
        false);
}

// The index 0 is just a filler, because the wide family does not look at the font.
void Drawer::PSDrawWideLedgersDown(
    Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness)
{
    drawLedgers(canvas, x, startY, step, limitY, size, thickness, ledgerFraction(LedgerFamily::Wide, 0), true);
}

void Drawer::PSDrawWideLedgersUp(
    Canvas& canvas, float x, float startY, float step, float limitY, float size, float thickness)
{
    drawLedgers(canvas, x, startY, step, limitY, size, thickness, ledgerFraction(LedgerFamily::Wide, 0), false);
}

} // namespace tessarel
