// Hairpins (plain and with their dynamics), trill lines, octava lines and arpeggios.
#include "drawing/Drawer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/DrawingPaths.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

using namespace drawing_paths;

namespace {

// A glyph run holds one wiggle per glyph; a line longer than this many wiggles stops
// short rather than growing its run without bound.
// Octava dashes are fixed in points whatever the size.
constexpr float kDash = 6.0F;
// Counted from the start of one dash to the start of the next, which leaves a gap of 10 - 6 = 4
// points.
constexpr float kDashStep = 10.0F;
// A dashed line this long is no drawing anyone asked for; it stops here.
constexpr int kMaxDashes = 100000;

// Bravura's wiggle for arpeggios (wiggleArpeggiatoUp), drawn along the line's
// length: one segment lies `kWiggleRepeat` spaces after the last (its metadata's
// repeatOffset), and each one's ink reaches `kWiggleBefore` before its origin and
// `kWiggleAfter` past the next's; `kWiggleHeight` across, in spaces.
constexpr char32_t kArpeggioWiggle = U'\uEAA9';
constexpr float kWiggleRepeat = 1.02F;
constexpr float kWiggleBefore = 0.132F;
constexpr float kWiggleAfter = 0.148F;
constexpr float kWiggleHeight = 0.476F;

constexpr std::int32_t kHairpinCode = 145;
constexpr std::int32_t kOtherHairpinCode = 175;

// Both ends of the range count. 0 lies outside it, so 0 can stand for "no mark" throughout.
bool isDynamicCode(std::int32_t code)
{
    return code >= 39 && code <= 63;
}

bool isHairpinCode(std::int32_t code)
{
    return code == kHairpinCode || code == kOtherHairpinCode;
}

// Reading past the end gives 0, which is neither a dynamic nor a hairpin code, so the matching
// below can look ahead without checking lengths.
std::int32_t markAt(std::span<const std::int32_t> marks, std::size_t index)
{
    return index < marks.size() ? marks[index] : 0;
}

struct SingleMarks {
    std::int32_t start = 0;
    std::int32_t end = 0;
};

// Looks for [d H d] or [H d] by position; what stands between the dynamics is not checked. {45,
// 145, 50} gives start 45 and end 50, {145, 50} gives only end 50, and {45, 50} only start 45.
SingleMarks singleMarks(std::span<const std::int32_t> marks)
{
    SingleMarks found;
    if (isDynamicCode(markAt(marks, 0))) {
        found.start = markAt(marks, 0);
        if (isDynamicCode(markAt(marks, 2)))
            found.end = markAt(marks, 2);
    } else if (isDynamicCode(markAt(marks, 1))) {
        found.end = markAt(marks, 1);
    }
    return found;
}

// The dynamics around a pair of hairpins, 0 where there is none.
struct DoubleMarks {
    std::int32_t start = 0;
    std::int32_t middle = 0;
    std::int32_t end = 0;
};

// The shapes [d1 H d2 H d3], [d1 H d2], [d1 H H d3], [d1 ...], [H d2 H d3], [H d2] and
// [H H d3]; any other sequence has no marks.
DoubleMarks doubleMarks(std::span<const std::int32_t> marks)
{
    const auto d = [&](std::size_t index) { return isDynamicCode(markAt(marks, index)); };
    const auto h = [&](std::size_t index) { return isHairpinCode(markAt(marks, index)); };
    DoubleMarks found;
    std::size_t next = 0;
    // A leading dynamic moves the place of the first hairpin from index 0 to 1, and everything
    // after is read relative to it.
    if (d(0)) {
        found.start = markAt(marks, 0);
        next = 1;
    }
    // With no hairpin here the rest is not read, but a leading dynamic already found is kept.
    if (!h(next))
        return found;
    // {40, 145, 45, 175, 50} has its first hairpin at 1, so 45 becomes the middle, and the hairpin
    // at 3 lets 50 become the end.
    if (d(next + 1)) {
        found.middle = markAt(marks, next + 1);
        // The end mark counts only behind a second hairpin; without one the middle mark stands
        // alone.
        if (h(next + 2) && d(next + 3))
            found.end = markAt(marks, next + 3);
    } else if (h(next + 1) && d(next + 2)) {
        // Two hairpins in a row have no middle mark: {145, 175, 50} gives only end 50.
        found.end = markAt(marks, next + 2);
    }
    return found;
}

// FirstAlways draws one dash whatever the length and goes on as WhileShort, which adds dashes
// while more than a full step is left before the end. WhileBelow adds one as long as its start
// lies before the end, so the last may reach past it.
enum class DashRule { FirstAlways, WhileShort, WhileBelow };

struct OctavaLine {
    float start;
    DashRule rule;
    bool end;
    float hook; // +1 up, -1 down
};

} // namespace

// --- Hairpins ---

void Drawer::PSDrawCrescNew(Canvas& canvas, float x1, float y1, float x2, float y2, float midY, float size)
{
    // Drawn as one path through the point, so the two arms join there. The second arm ends at the
    // mirror image of y2 about midY: with y2 = 110 and midY = 100 it ends at 90.
    Path path;
    path.moveTo({ x2, y2 });
    path.lineTo({ x1, y1 });
    path.lineTo({ x2, 2.0F * midY - y2 });
    // The preference is a divisor, so a larger value gives a thinner line: at size 24 a value of
    // 48 gives 0.5 points. It must not be 0.
    strokeWithWidth(canvas, path, size / m_preferences.crescLineThickness);
}

// The circle's diameter is a sixth of the size and its centre is the hairpin's point: at size 24
// it is 4 wide and starts 2 left of and 2 below (x1, y1).
void Drawer::PSDrawCrescNienteNew(Canvas& canvas, float x1, float y1, float x2, float y2, float midY, float size)
{
    PSDrawCrescNew(canvas, x1, y1, x2, y2, midY, size);
    const float d = size / 6.0F;
    PSFrameOval(canvas, x1 - d / 2.0F, y1 - d / 2.0F, d, d, size / m_preferences.crescLineThickness);
}

// Taking y1 as the middle opens the arms evenly about the point.
void Drawer::PSDrawCresc(Canvas& canvas, float x1, float y1, float x2, float y2, float size)
{
    PSDrawCrescNew(canvas, x1, y1, x2, y2, y1, size);
}

void Drawer::PSDrawCrescNiente(Canvas& canvas, float x1, float y1, float x2, float y2, float size)
{
    PSDrawCrescNienteNew(canvas, x1, y1, x2, y2, y1, size);
}

// The second line is the first mirrored about midY. The order of the arguments changes here: both
// heights of the first line go before xb.
void Drawer::PSDrawHalfCresc(Canvas& canvas, float xa, float ya, float midY, float xb, float yb, float size)
{
    PSDrawHalfCrescNew(canvas, xa, ya, yb, xb, 2.0F * midY - ya, 2.0F * midY - yb, size);
}

// The two lines are separate parts of the path and are not joined at either end, unlike the arms
// of PSDrawCrescNew.
void Drawer::PSDrawHalfCrescNew(
    Canvas& canvas, float xa, float ya1, float yb1, float xb, float ya2, float yb2, float size)
{
    Path path;
    path.moveTo({ xb, yb1 });
    path.lineTo({ xa, ya1 });
    path.moveTo({ xa, ya2 });
    path.lineTo({ xb, yb2 });
    strokeWithWidth(canvas, path, size / m_preferences.crescLineThickness);
}

// --- Trills ---

float Drawer::getWidthForTrill(int fontIndex, float size)
{
    // The step from one wiggle to the next as a share of the size: Opus at size 20 gives 3.8. A
    // size of 0 gives 0, which callers that divide by the width or step by it have to catch.
    switch (fontIndex) {
    case MusicFontIndex::Sonata:
    case MusicFontIndex::Petrucci:
    case MusicFontIndex::EngraverFontSet:
    case MusicFontIndex::SonataStd:
        return 0.339F * size;
    case MusicFontIndex::Jazz:
    case MusicFontIndex::Swing:
        return 0.555F * size;
    case MusicFontIndex::Maestro:
    case MusicFontIndex::MaestroWide:
    case MusicFontIndex::BroadwayCopyist:
        return 0.285F * size;
    case MusicFontIndex::Opus:
        return 0.19F * size;
    case MusicFontIndex::Inkpen2:
        return 0.39F * size;
    case MusicFontIndex::Vienna:
        return 0.21F * size;
    case MusicFontIndex::Bravura:
        return 0.265F * size;
    default:
        return 0.35F * size;
    }
}

namespace {

// Wiggles from x while the position is below x2: at least one, at most the run's limit
// (a width of 0 would never reach the end).
std::size_t wiggleCount(float x, float x2, float width)
{
    // Written as a negation so that a width that is not a number ends here too.
    if (!(width > 0.0F))
        return drawing_paths::maxRepeats;
    std::size_t count = 0;
    // From 0 to 10 in steps of 4 the positions 0, 4 and 8 count, giving 3; the last wiggle may
    // reach past x2.
    for (float position = x; position < x2 && count < drawing_paths::maxRepeats; position += width)
        ++count;
    return count == 0 ? 1 : count;
}

} // namespace

// Draws the optional accidental, then the trill sign, then the wiggles if x2 lies right of x. Each
// glyph is placed with the font set just before it, so the order of the setMusicFont calls
// matters.
void Drawer::PSTrill(Canvas& canvas, int, int accidental, float x, float y, float x2, float size)
{
    struct Accidental {
        GlyphField field;
        float rise;
    };
    static constexpr std::array<Accidental, 5> accidentals { { { GlyphField::CGDSharp, 0.35F },
        { GlyphField::CGSharp, 0.5F }, { GlyphField::CGNatural, 0.5F }, { GlyphField::CGFlat, 0.35F },
        { GlyphField::CGDFlat, 0.35F } } };
    // Codes 100 to 104 pick the table's entries in order, so 102 is the natural. Other values draw
    // no accidental.
    if (accidental >= 100 && accidental <= 104) {
        const Accidental& sign = accidentals[static_cast<std::size_t>(accidental - 100)];
        setMusicFont(0.75F * size);
        placeMusicCharAt(canvas, glyphRun(sign.field), 1, x, y + sign.rise * size, 0.75F * size);
    }
    // Goes back to the full size after the accidental, which was set at three quarters of it.
    setMusicFont(size);
    const float width = getWidthForTrill(musicFont(), size);
    placeMusicCharAt(canvas, glyphRun(GlyphField::CGTrill), 1, x - size / 3.42F, y - size / 6.0F, size);
    if (x2 > x) {
        const std::vector<GlyphNumber> run(wiggleCount(x, x2, width), glyphRun(GlyphField::CGWiggle)[0]);
        placeMusicCharAt(canvas, run, run.size(), x + size / 4.0F, y - size / 12.0F, size);
    }
}

// Wiggles without a sign, starting at x itself rather than a quarter of the size to its right as
// in PSTrill.
void Drawer::PSTrillEnd(Canvas& canvas, float x, float y, float x2, float size, int)
{
    setMusicFont(size);
    if (x2 > x) {
        const float width = getWidthForTrill(musicFont(), size);
        const std::vector<GlyphNumber> run(wiggleCount(x, x2, width), glyphRun(GlyphField::CGWiggle)[0]);
        placeMusicCharAt(canvas, run, run.size(), x, y - size / 12.0F, size);
    }
}

// --- Octava and fifteen lines ---

namespace {

// Only adds to the path; the caller strokes it. From 0 to 35 WhileShort makes dashes at 0, 10 and
// 20, and the closing piece runs from 30 to 35.
void addOctavaLine(Path& path, float x2, float y, float size, const OctavaLine& line)
{
    float position = line.start;
    path.moveTo({ position, y });
    int dashes = 0;
    // Each dash leaves the pen where the next one would start, so the closing piece can be drawn
    // from there without another move.
    const auto dash = [&] {
        path.lineTo({ position + kDash, y });
        path.moveTo({ position + kDashStep, y });
        position += kDashStep;
        ++dashes;
    };
    switch (line.rule) {
    case DashRule::FirstAlways:
        dash();
        [[fallthrough]];
    case DashRule::WhileShort:
        // The count also ends the loop when a position is so large that adding a step no longer
        // changes it.
        while (position < x2 - kDashStep && dashes < kMaxDashes)
            dash();
        break;
    case DashRule::WhileBelow:
        while (position < x2 && dashes < kMaxDashes)
            dash();
        break;
    }
    if (line.end) {
        path.lineTo({ x2, y });
        // The hook is a quarter of the size long: at size 24 a hook of -1 goes 6 points down and
        // +1 goes 6 up.
        path.lineTo({ x2, y + line.hook * size / 4.0F });
    }
}

} // namespace

namespace {

enum class OctavaSign { None, Above, Below, Fifteen };

// What tells one octava method from another; the public methods below only fill this in, and
// drawOctavaPiece does the drawing.
struct OctavaPiece {
    OctavaSign sign;
    bool fromGlyph; // the line starts half the size right of x
    float threshold; // in sizes; 0 draws as soon as x2 > x
    DashRule rule;
    bool end;
    float hook;
};

} // namespace

// The sign comes first and does not depend on the length, so a piece too short for a line still
// shows its sign.
static void drawOctavaPiece(Drawer& drawer, Canvas& canvas, float x, float y, float x2, float size,
    const OctavaPiece& piece)
{
    const int font = drawer.musicFont();
    switch (piece.sign) {
    case OctavaSign::None:
        break;
    case OctavaSign::Above:
    case OctavaSign::Below:
        // Switching to Veyrand changes the drawing font but not the loaded glyph table, so for
        // these two fonts the octava fields have to hold Veyrand's numbers.
        if (font == MusicFontIndex::Opus || font == MusicFontIndex::Inkpen2)
            drawer.setVeyrand(size);
        else
            drawer.setMusicFont(size);
        drawer.placeMusicCharAt(canvas,
            drawer.glyphRun(piece.sign == OctavaSign::Above ? GlyphField::CGOctA : GlyphField::CGOctB), 1,
            x - size / 4.0F, y - size / 5.0F, size);
        break;
    case OctavaSign::Fifteen:
        // Drawn in Veyrand whatever the music font is. setVeyrand resets the remembered size, so
        // the next setMusicFont makes the music font again.
        drawer.setVeyrand(size);
        drawer.placeMusicCharAt(
            canvas, drawer.glyphRun(GlyphField::CGFifteen), 1, x - 0.35F * size, y - 0.1F * size, size);
        break;
    }
    // At size 24 a threshold of 0.5 asks for more than 12 points. Pieces that start behind a glyph
    // use 0.5, the same as their shift, so their line does not start beyond x2.
    if (!(x2 - x > piece.threshold * size))
        return;
    Path path;
    addOctavaLine(path, x2, y, size,
        { piece.fromGlyph ? x + size / 2.0F : x, piece.rule, piece.end, piece.hook });
    // At size 24 the line is 0.5 points thick; the crescendo thickness preference has no part in
    // it.
    strokeWithWidth(canvas, path, size / 48.0F);
}

// The whole line above: sign, dashes and a hook down towards the staff.
void Drawer::PSOctavaAbove(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::Above, true, 0.5F, DashRule::FirstAlways, true, -1 });
}

// The first part of a line that goes on elsewhere: it has the sign, but no closing piece and no
// hook.
void Drawer::PSOctavaAboveStart(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::Above, true, 0.5F, DashRule::WhileBelow, false, 0 });
}

// The last part of such a line: no sign, dashes from x itself, and the hook.
void Drawer::PSOctavaAboveEnd(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::None, false, 0.5F, DashRule::FirstAlways, true, -1 });
}

// A part between start and end, with neither sign nor hook, so it serves lines above and below
// alike.
void Drawer::PSOctavaMiddle(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::None, false, 0.5F, DashRule::WhileBelow, false, 0 });
}

// Mirrors PSOctavaAbove with the hook up, but forces no first dash: a short line may consist of
// the closing piece alone.
void Drawer::PSOctavaBelow(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::Below, true, 0.5F, DashRule::WhileShort, true, 1 });
}

void Drawer::PSOctavaBelowStart(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::Below, true, 0.5F, DashRule::WhileBelow, false, 0 });
}

void Drawer::PSOctavaBelowEnd(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::None, false, 0.5F, DashRule::WhileShort, true, 1 });
}

// The dashes start at x itself, not behind the sign, and the line needs more than 0.65 of the
// size: 15.6 points at size 24.
void Drawer::PSFifteenAbove(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(
        *this, canvas, x, y, x2, size, { OctavaSign::Fifteen, false, 0.65F, DashRule::FirstAlways, true, -1 });
}

void Drawer::PSFifteenAboveStart(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(
        *this, canvas, x, y, x2, size, { OctavaSign::Fifteen, false, 0.65F, DashRule::WhileBelow, false, 0 });
}

// With a threshold of 0 the end is drawn however short it is, as long as x2 lies right of x.
void Drawer::PSFifteenAboveEnd(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::None, false, 0.0F, DashRule::FirstAlways, true, -1 });
}

void Drawer::PSFifteenBelow(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(
        *this, canvas, x, y, x2, size, { OctavaSign::Fifteen, false, 0.65F, DashRule::WhileShort, true, 1 });
}

void Drawer::PSFifteenBelowStart(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(
        *this, canvas, x, y, x2, size, { OctavaSign::Fifteen, false, 0.65F, DashRule::WhileBelow, false, 0 });
}

// Unlike PSOctavaBelowEnd this always draws a first dash and has no minimum length; the hook goes
// up.
void Drawer::PSFifteenBelowEnd(Canvas& canvas, float x, float y, float x2, float size)
{
    drawOctavaPiece(*this, canvas, x, y, x2, size, { OctavaSign::None, false, 0.0F, DashRule::FirstAlways, true, 1 });
}

// --- Arpeggios ---

void Drawer::PSArpeggio(Canvas& canvas, float x, float y1, float y2, float size)
{
    // A size of 0 would stack glyphs no distance apart without end.
    if (!(size > 0.0F) || !std::isfinite(size))
        return;
    const int font = musicFont();
    if (font == MusicFontIndex::Opus || font == MusicFontIndex::Inkpen2 || font == MusicFontIndex::Bravura)
        setVeyrand(size);
    else
        setMusicFont(size);
    // The program's own fonts stand in with Bravura's glyphs, whose arpeggio
    // segment is a whole line of five wiggles: stacked a Veyrand segment apart it
    // ran on up to three spaces and more past the line's end. Bravura's wiggle
    // segments join end to end instead, as many as fill the line, laid up the
    // line's middle where the Veyrand segments stood.
    if (m_mFont && m_mFont->glyphsStandIn()) {
        // A line with no place on the page has nothing to fill.
        if (!std::isfinite(y1) || !std::isfinite(y2))
            return;
        const float space = size / 4.0F;
        const float length = std::fabs(y2 - y1) / space;
        // On a very short line the room left is negative; one segment is drawn all the same.
        const int count = std::max(1,
            repeatCount((length - kWiggleBefore - kWiggleAfter) / kWiggleRepeat, true, drawing_paths::maxRepeats));
        // Eight segments cover 8 * 1.02 + 0.28 = 8.44 spaces, or 50.64 points at size 24.
        const float ink = static_cast<float>(count) * kWiggleRepeat + kWiggleBefore + kWiggleAfter;
        // Centres the ink on the line, then steps up by the part that lies before the first
        // origin: on a line from 0 to 48 that is -1.32 + 0.79 = -0.53.
        const float start = std::min(y1, y2) + (std::fabs(y2 - y1) - ink * space) / 2.0F + kWiggleBefore * space;
        canvas.saveState();
        // Turned a quarter up, the segment runs upward and its height lies left of
        // its origin.
        canvas.translate(x - 0.05F * size + kWiggleHeight * space, start);
        // After the quarter turn the x axis runs up the page, so the growing x in the loop climbs
        // the line.
        canvas.rotate(std::numbers::pi / 2.0);
        for (int k = 0; k < count; ++k)
            placeSmuflSymbolAt(canvas, kArpeggioWiggle, static_cast<float>(k) * kWiggleRepeat * space, 0.0F, size);
        canvas.restoreState();
        return;
    }
    // Veyrand and most fonts step by size / 1.9, about 12.6 points at size 24; Vienna's step is
    // 15.6.
    const float step = font == MusicFontIndex::Vienna ? 0.65F * size : size / 1.9F;
    // The one added gives even a line shorter than a step its segment, and taking one off the
    // limit keeps the total within maxRepeats.
    const int count = repeatCount(std::fabs(y2 - y1) / step, false, drawing_paths::maxRepeats - 1) + 1;
    // Stacking starts at the lower end, so y1 and y2 may come in either order.
    const float low = std::min(y1, y2);
    for (int k = 0; k < count; ++k) {
        placeMusicCharAt(canvas, glyphRun(GlyphField::CGArp), 1, x - 0.05F * size,
            low - 0.05F * size + static_cast<float>(k) * step, size);
    }
}

// --- Hairpins with dynamics ---

void Drawer::parseCresc(float x1, float x2, float size, float& startX, float& endX, std::int32_t& startMark,
    std::int32_t& endMark, std::span<const std::int32_t> marks) const
{
    // The two positions are always written, but a mark only when one is found, so callers should
    // set the marks beforehand.
    const SingleMarks found = singleMarks(marks);
    if (found.start != 0)
        startMark = found.start;
    if (found.end != 0)
        endMark = found.end;
    // Each end moves inwards by half the width of its dynamic, which keeps the lines clear of the
    // letters.
    startX = x1 + getDynamicHalfWidth(found.start, size);
    endX = x2 - getDynamicHalfWidth(found.end, size);
}

void Drawer::parseDecresc(float x1, float x2, float size, float& startX, float& endX, std::int32_t& startMark,
    std::int32_t& endMark, std::span<const std::int32_t> marks) const
{
    // The marks are read by position and not by direction, so both kinds of hairpin share one
    // calculation.
    parseCresc(x1, x2, size, startX, endX, startMark, endMark, marks);
}

void Drawer::parseCrescDecresc(float x1, float x2, float size, float& startX, float& endX, float& middleLeftX,
    float& middleRightX, std::int32_t& startMark, std::int32_t& middleMark, std::int32_t& endMark,
    std::span<const std::int32_t> marks) const
{
    const DoubleMarks found = doubleMarks(marks);
    if (found.start != 0)
        startMark = found.start;
    if (found.middle != 0)
        middleMark = found.middle;
    if (found.end != 0)
        endMark = found.end;
    const float middle = (x1 + x2) / 2.0F;
    // Without a middle dynamic a small gap remains: from 0 to 100 at size 24 half of it is 2.88,
    // so the hairpins end at 47.12 and start again at 52.88.
    const float half = found.middle != 0 ? getDynamicHalfWidth(found.middle, size) : 0.12F * size;
    startX = x1 + getDynamicHalfWidth(found.start, size);
    endX = x2 - getDynamicHalfWidth(found.end, size);
    middleLeftX = middle - half;
    middleRightX = middle + half;
}

void Drawer::PSDrawCrescWith(
    Canvas& canvas, float x1, float y, float x2, float yOpen, float size, std::span<const std::int32_t> marks)
{
    drawHairpinWithMarks(canvas, x1, y, x2, yOpen, size, marks, true);
}

void Drawer::PSDrawDecrescWith(
    Canvas& canvas, float x1, float y, float x2, float yOpen, float size, std::span<const std::int32_t> marks)
{
    drawHairpinWithMarks(canvas, x1, y, x2, yOpen, size, marks, false);
}

// The dynamics are drawn at the full ends x1 and x2, while the hairpin between them is shortened
// by their half widths. The flag only decides which end gets the point.
void Drawer::drawHairpinWithMarks(Canvas& canvas, float x1, float y, float x2, float yOpen, float size,
    std::span<const std::int32_t> marks, bool opening)
{
    const SingleMarks found = singleMarks(marks);
    if (found.start != 0)
        drawDynamic(canvas, found.start, x1, y, size);
    if (found.end != 0)
        drawDynamic(canvas, found.end, x2, y, size);
    const float start = x1 + getDynamicHalfWidth(found.start, size);
    const float end = x2 - getDynamicHalfWidth(found.end, size);
    // The point stands at the quiet end: the start of a crescendo, the end of a
    // diminuendo.
    const float point = opening ? start : end;
    const float open = opening ? end : start;
    Path path;
    path.moveTo({ open, yOpen });
    path.lineTo({ point, y });
    // The second arm mirrors the first about y: with y = 100 and yOpen = 106 it ends at 94.
    path.lineTo({ open, 2.0F * y - yOpen });
    strokeWithWidth(canvas, path, size / m_preferences.crescLineThickness);
}

void Drawer::PSDrawCrescDecrescWith(
    Canvas& canvas, float x1, float y, float x2, float yOpen, float size, std::span<const std::int32_t> marks)
{
    const DoubleMarks found = doubleMarks(marks);
    // Has to be the same midpoint as in parseCrescDecresc, or the middle dynamic would not sit in
    // the gap left for it.
    const float middle = (x1 + x2) / 2.0F;
    if (found.start != 0)
        drawDynamic(canvas, found.start, x1, y, size);
    if (found.middle != 0)
        drawDynamic(canvas, found.middle, middle, y, size);
    if (found.end != 0)
        drawDynamic(canvas, found.end, x2, y, size);
    float start = 0;
    float end = 0;
    float left = 0;
    float right = 0;
    std::int32_t ignored = 0;
    // Only the positions are needed here, as the marks are already in found; one variable can
    // therefore take all three.
    parseCrescDecresc(x1, x2, size, start, end, left, right, ignored, ignored, ignored, marks);
    Path path;
    // Two hairpins with their open ends facing across the middle and their points outwards,
    // stroked together as one path.
    path.moveTo({ left, yOpen });
    path.lineTo({ start, y });
    path.lineTo({ left, 2.0F * y - yOpen });
    path.moveTo({ right, yOpen });
    path.lineTo({ end, y });
    path.lineTo({ right, 2.0F * y - yOpen });
    strokeWithWidth(canvas, path, size / m_preferences.crescLineThickness);
}

// Dashes and gaps are equally long, 2 points each at size 24. The pattern is set on the canvas and
// left there, so the caller has to save and restore the state around it.
void Drawer::PSSetSmallDotted(Canvas& canvas, float size)
{
    const double pattern[] = { size / 12.0F, size / 12.0F };
    canvas.setLineDash(pattern, 1.0);
}

} // namespace tessarel
