/*
 * Keeps a reduced picture of the page being set up, works out staff and system spacing that fits
 * it, and draws it. Page size and margins come from the SetupController; from them follow the
 * scale, the paper rectangle and the margin rectangle, in that order, since each is computed from
 * the ones before. Fitting writes its spacing back into the controller, and drawing reads the
 * spacing from there, so sliders, typed values and the picture share one state. Drawing goes from
 * the page fills down through the systems, with y growing upward.
 */
#include "drawing/MiniPageView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"
#include "settings/SetupController.h"

namespace tessarel {

namespace {

constexpr Color miniPageBackground {0.85f, 0.85f, 0.85f, 1.0f};
constexpr Color miniPageBand {0.8f, 0.8f, 0.8f, 1.0f};
// The program's light yellow.
constexpr Color miniPagePaper {1.0f, 1.0f, 0.8f, 1.0f};
constexpr int miniPageGClef = 0;
constexpr int miniPageCClef = 1;
constexpr int miniPageFClef = 2;
constexpr int miniPageCutTime = 49;
constexpr int miniPageCommonTime = 50;
constexpr float miniPageLine = 0.5f;

// Nearest whole number, exact halves toward zero.
float miniPageRound(float value)
{
    // Taking the half off before rounding up sends exact halves down: 2.5 gives ceil(2.0) = 2,
    // while 2.6 gives ceil(2.1) = 3. The sign is put back afterwards, so -2.5 gives -2.
    const float magnitude = std::ceil(std::fabs(value) - 0.5f);
    return std::copysign(magnitude, value);
}

// A multiple of 0.5 toward zero.
float miniPageHalf(float value)
{
    // 3.7 doubles to 7.4, is cut to 7 and gives 3.5; -3.7 gives -3.5.
    return std::trunc(value * 2.0f) / 2.0f;
}

void miniPageFill(Canvas& canvas, const Rect& rect, const Color& color)
{
    Path path;
    path.addRect(rect);
    canvas.setFillColor(color);
    canvas.fillPath(path);
}

// Sets both colours, so that what is drawn next has the same ink whether it is filled or stroked.
void miniPageInk(Canvas& canvas, const Color& color)
{
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

}  // namespace

// setFrame divides by m_scale and reads m_paperRect, so both need their initial values before this
// body runs. Spacing is not fitted here.
MiniPageView::MiniPageView(SetupController& setup) : m_setup(setup)
{
    setFrame();
}

// Recomputes scale, paper and margins from the controller's page size. On false nothing has
// changed. The comparisons are negated so that NaN is refused too. With a new scale the longer
// side becomes 198 units: 612 by 792 gives scale 4 and paper 153 by 198. With keepScale the
// picture changes size instead, so 306 by 396 at scale 4 shows as 76.5 by 99.
bool MiniPageView::takeDimensions(bool keepScale)
{
    const double width = m_setup.pageWidth();
    const double height = m_setup.pageHeight();
    // A page of no size would scale by nothing.
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    if (!keepScale)
        m_scale = std::max(width, height) / 792.0 * 4.0;
    const double paperWidth = width / m_scale;
    const double paperHeight = height / m_scale;
    m_paperRect = {(side - paperWidth) / 2.0, (side - paperHeight) / 2.0, paperWidth, paperHeight};
    setFrame();
    return true;
}

// Rescales for the new page and refits, which replaces the staff and system spacing held by the
// controller.
bool MiniPageView::setDimensions()
{
    if (!takeDimensions(false))
        return false;
    fitOnPage();
    return true;
}

// Like setDimensions, but at the scale already in use, so a smaller page also looks smaller.
bool MiniPageView::changeDimensions()
{
    if (!takeDimensions(true))
        return false;
    fitOnPage();
    return true;
}

// Rescales without fitting, so the spacing in the controller stays as it is.
bool MiniPageView::passDimensions()
{
    return takeDimensions(false);
}

// Must run again after a change to the margins, m_scale or m_paperRect. The bottom margin is added
// to y because the origin is at the bottom; a margin of 72 at scale 4 takes 18 units.
void MiniPageView::setFrame()
{
    const double top = m_setup.topMarginDistance() / m_scale;
    const double bottom = m_setup.bMargin() / m_scale;
    const double left = m_setup.lMargin() / m_scale;
    const double right = m_setup.rightMarginDistance() / m_scale;
    m_marginRect = {m_paperRect.x + left, m_paperRect.y + bottom, m_paperRect.width - (left + right),
        m_paperRect.height - (top + bottom)};
}

// Uses fixed values and does not ask the controller for its page size; 153 by 198 at scale 4
// stands for 612 by 792. Staves from the third on get clef code 0, for which drawClef draws
// nothing.
void MiniPageView::setDefaults()
{
    m_scale = 4.0;
    m_paperRect = {27.5, 5.0, 153.0, 198.0};
    setFrame();
    for (int32_t staff = 0; staff < SetupController::maxStaves; ++staff)
        m_setup.setClef(staff, staff == 0 ? 10 : staff == 1 ? 11 : 0);
}

// The menu's extra entry is replaced by the clef tag the controller holds for it; the tag is then
// turned into a clef code. transferRealClefAt skips that step because it already receives a code.
void MiniPageView::transferClefAt(int32_t menuIndex, int32_t staff)
{
    const int32_t tag = menuIndex == SetupController::extraClefChoice ? m_setup.extraClef() : menuIndex;
    m_setup.setClef(staff, SetupController::clefCodeOfTag(tag));
}

void MiniPageView::transferRealClefAt(int32_t clefCode, int32_t staff)
{
    m_setup.setClef(staff, clefCode);
}

int32_t MiniPageView::clefAt(int32_t staff) const
{
    return m_setup.getClef(staff);
}

// Spreads the staves over the margin height, in page units: a staff takes 24 and one space of gap
// takes 6. The result overwrites earlier spacing, including values set by the sliders.
void MiniPageView::fitOnPage()
{
    setFrame();
    const int32_t systems = m_setup.systemsPerPage();
    const int32_t staves = m_setup.stavesPerSystem();
    const int32_t count = systems * staves;
    const double usable = m_scale * m_marginRect.height;
    float staffDistance = 0.0f;
    float systemDistance = 0.0f;
    // With one staff on the page there is no gap to spread.
    if (count > 1) {
        // Dividing by 3 gives the even gap in half spaces. With 648 usable, 1 system and 10
        // staves: (648 - 240) / 9 / 3 = 15.1, rounded to 15, which is 7.5 spaces. Too many staves
        // make it negative, which the next line raises to 0.
        const auto even = static_cast<float>((usable - 24.0 * count) / (count - 1) / 3.0);
        const float gap = std::max(0.0f, miniPageRound(even) / 2.0f);
        staffDistance = gap;
        systemDistance = gap;
        // Beyond 8 spaces the staves of a system stay together and the remaining height goes
        // between systems. With a single system there is no such place, so its staves keep the
        // wide gap.
        if (systems >= 2 && gap > 8.0f) {
            staffDistance = 8.0f;
            const double fixed = 24.0 * count + systems * (staves - 1) * 8.0 * 6.0;
            // Grows by half spaces while the next step still fits. With 648 usable, 2 systems and
            // 2 staves, the gap starts at 30.5, the fixed part is 96 + 96 = 192, and the loop
            // stops at 76. It ends because there are at least two systems here; with one, the left
            // side would not grow.
            while (usable >= (systemDistance + 0.5) * (systems - 1) * 6.0 + fixed)
                systemDistance += 0.5f;
        }
    }
    if (systems <= 1)
        systemDistance = 0.0f;
    if (staves <= 1)
        staffDistance = 0.0f;
    m_setup.setSystemSpacingLines(systemDistance);
    m_setup.setStaffSpacingLines(staffDistance);
    m_setup.resetStaffSpacing(staffDistance);
}

int32_t MiniPageView::staffSlider() const
{
    // Sliders count half spaces: 5.5 shows as 11, and a finer fraction is cut off.
    return static_cast<int32_t>(2.0f * m_setup.staffDistance());
}

int32_t MiniPageView::systemSlider() const
{
    return static_cast<int32_t>(2.0f * m_setup.systemDistance());
}

void MiniPageView::setStaffDistanceFromSlider(int32_t value)
{
    const float distance = static_cast<float>(value) / 2.0f;
    m_setup.setStaffSpacingLines(distance);
    m_setup.resetStaffSpacing(distance);
}

void MiniPageView::setStaffDistanceFromField(float typed)
{
    // Going through the slider setter resets the individual staff gaps as well. A typed 3.7
    // becomes 3.5, then slider value 7, then 3.5 again.
    setStaffDistanceFromSlider(static_cast<int32_t>(2.0f * miniPageHalf(typed)));
}

void MiniPageView::setSystemDistanceFromSlider(int32_t value)
{
    m_setup.setSystemSpacingLines(static_cast<float>(value) / 2.0f);
}

void MiniPageView::setSystemDistanceFromField(float typed)
{
    m_setup.setSystemSpacingLines(miniPageHalf(typed));
}

// ---- Drawing --------------------------------------------------------------------------------

void MiniPageView::draw(Canvas& canvas, Drawer& drawer) const
{
    // The order matters: each fill covers part of the one before, and the outline comes last so
    // that the margin area cannot hide it.
    miniPageFill(canvas, {0.0, 0.0, side, side}, miniPageBackground);
    miniPageFill(canvas, m_paperRect, miniPagePaper);
    miniPageFill(canvas, m_marginRect, Color::white());
    miniPageInk(canvas, Color::black());
    Path frame;
    frame.addRect(m_paperRect);
    canvas.setLineWidth(1.0);
    canvas.strokePath(frame);
    drawPage(canvas, drawer);
}

void MiniPageView::drawPage(Canvas& canvas, Drawer& drawer) const
{
    const float size = staffSize();
    drawer.setMusicFont(size);
    const int32_t systems = m_setup.systemsPerPage();
    const int32_t staves = m_setup.stavesPerSystem();
    if (systems < 1 || staves < 1)
        return;
    const auto left = static_cast<float>(m_marginRect.minX());
    const auto right = static_cast<float>(m_marginRect.maxX());
    // y is the middle of a staff, because each staff is drawn as one line as thick as the staff is
    // high. Starting half a staff down puts the upper edge of the first on the margin.
    float y = static_cast<float>(m_marginRect.maxY()) - size / 2.0f;
    for (int32_t system = 0; system < systems; ++system) {
        const float top = y + size / 2.0f;
        float keyWidth = 0.0f;
        for (int32_t staff = 0; staff < staves; ++staff) {
            // Steps down by the staff height plus the gap below the previous staff, which may
            // differ from staff to staff. At size 6 with 8 spaces this is 6 + 1.5 * 8 = 18.
            if (staff >= 1)
                y -= size + size / 4.0f * m_setup.staffSpacingBelow(staff - 1);
            miniPageInk(canvas, miniPageBand);
            drawer.drawLineWithWidth(canvas, left, y, right, y, size);
            miniPageInk(canvas, Color::black());
            drawClef(canvas, drawer, left + size / 3.0f, y - size / 2.0f, staff);
            // The width depends on the key and not on the clef, so each staff of a system yields
            // the same value and keeping the last is enough for the barlines.
            keyWidth = system == 0 ? drawTSKS(canvas, drawer, left + size, y, staff)
                                   : drawKS(canvas, drawer, left + size, y, staff);
        }
        miniPageInk(canvas, Color::black());
        drawBrace(canvas, drawer, left, top, y - size / 2.0f);
        drawMeasures(canvas, drawer, top, y - size / 2.0f, keyWidth);
        y -= size + size / 4.0f * m_setup.systemDistance();
    }
}

float MiniPageView::drawKS(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const
{
    const float size = staffSize();
    const int32_t key = m_setup.keySignature();
    drawer.setMusicFont(size);
    drawer.PSDrawKeySig(canvas, key, x, y, m_setup.getClef(staff), size);
    // The sign of the key does not affect the room it needs: key -3 at size 6 takes 0.27 * 6 * 3 =
    // 4.86.
    return 0.27f * size * static_cast<float>(std::abs(key));
}

// Returns the distance to the time signature, without the signature's own width. Key 2 at size 6
// gives 1.5 + 3.24 = 4.74.
float MiniPageView::drawTSKS(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const
{
    const float size = staffSize();
    const float width = size / 4.0f + drawKS(canvas, drawer, x, y, staff);
    const int32_t numerator = m_setup.numBeats();
    // These two beat counts select a single symbol instead of a pair of numbers.
    if (numerator == -33 || numerator == -34) {
        drawer.setMusicFont(size);
        drawer.placeMusicCharCodeAt(canvas, numerator == -33 ? miniPageCutTime : miniPageCommonTime, 1,
            x + width - size / 8.0f, y, size);
    } else {
        drawer.PSDrawTS(canvas, numerator, m_setup.beatType(), 0, x + width, y, size);
    }
    return width;
}

void MiniPageView::drawClef(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const
{
    const float size = staffSize();
    // Offsets are fractions of the staff size. The music font is set again afterwards because the
    // clef that follows needs it.
    const auto figure = [&](const char* digits, float dx, float dy) {
        drawer.placeCharAt(canvas, digits, x + dx * size, y + dy * size, drawer.makeFont("Helvetica-Oblique", size / 2.0f));
        drawer.setMusicFont(size);
    };
    // A shift of 0.25 is one staff space, which lets one symbol serve several clef codes.
    const auto clef = [&](int symbol, float dy) { drawer.placeMusicCharCodeAt(canvas, symbol, 1, x, y + dy * size, size); };
    miniPageInk(canvas, Color::black());
    drawer.setMusicFont(size);
    switch (m_setup.getClef(staff)) {
    case 10: clef(miniPageGClef, 0.0f); break;
    case 11: clef(miniPageFClef, 0.0f); break;
    case 12: clef(miniPageCClef, 0.0f); break;
    case 13: clef(miniPageCClef, 0.25f); break;
    case 14: figure("8", 0.23f, 1.35f); clef(miniPageGClef, 0.0f); break;
    case 15: figure("8", 0.2f, -0.7f); clef(miniPageGClef, 0.0f); break;
    case 16: figure("8", 0.15f, -0.4f); clef(miniPageFClef, 0.0f); break;
    case 17:
    case 328:
        // Two upright bars, three spaces high and centred: at size 8 they run from y + 1 to y + 7.
        for (float dx : {size / 4.0f, size / 6.0f})
            drawer.drawLineWithWidth(canvas, x + dx, y + size / 8.0f, x + dx, y + size / 8.0f + 0.75f * size, size / 12.0f);
        break;
    case 320: figure("15", 0.12f, 1.35f); clef(miniPageGClef, 0.0f); break;
    case 321: figure("15", 0.02f, -0.4f); clef(miniPageFClef, 0.0f); break;
    case 322: clef(miniPageGClef, -0.25f); break;
    case 323: clef(miniPageCClef, 0.5f); break;
    case 324: clef(miniPageCClef, -0.25f); break;
    case 325: clef(miniPageCClef, -0.5f); break;
    case 326: clef(miniPageFClef, -0.25f); break;
    case 327: clef(miniPageFClef, 0.25f); break;
    case 329: figure("8", 0.15f, 1.2f); clef(miniPageFClef, 0.0f); break;
    case 394: figure("15", 0.09f, -0.7f); clef(miniPageGClef, 0.0f); break;
    case 395: figure("15", 0.02f, 1.2f); clef(miniPageFClef, 0.0f); break;
    case 330: drawer.PSMedCClef(canvas, x, y + 0.5f * size, size); break;
    case 331: drawer.PSMedCClef(canvas, x, y + 0.75f * size, size); break;
    case 332: drawer.PSMedFClef(canvas, x, y + 0.5f * size, size); break;
    case 333: drawer.PSMedFClef(canvas, x, y + 0.75f * size, size); break;
    default: break;
    }
}

void MiniPageView::drawBrace(Canvas& canvas, Drawer& drawer, float x, float top, float bottom) const
{
    const float size = staffSize();
    // This line is drawn for each brace type, including those the switch does not list. Its height
    // is negative because it runs downward.
    drawer.drawRLineWithWidth(canvas, x, top, 0.0f, bottom - top, miniPageLine);
    const int32_t staves = m_setup.stavesPerSystem();
    switch (m_setup.braceType()) {
    case 0:
        drawer.PSPianoBrace(canvas, x - 1.0f, top, x - 1.0f, bottom, size);
        break;
    case 1:
        drawer.PSBrace(canvas, x - 1.0f, top, bottom, size);
        break;
    case 2: {
        // Upper edge of the last staff but one, so the brace spans the bottom two staves. With 4
        // staves it lies two steps below top; with fewer than 3 the brace covers the whole system.
        const float lastTwo = staves >= 3
            ? top - static_cast<float>(staves - 2) * (size + size / 4.0f * m_setup.staffDistance())
            : top;
        drawer.PSPianoBrace(canvas, x - 1.0f, lastTwo, x - 1.0f, bottom, size);
        break;
    }
    case 5:
        drawCustomBraces(canvas, drawer, x, top);
        break;
    default:
        break;
    }
}

// Counts the earlier ranges that contain the first staff of this one, ends included. index is a
// position in the flat list of first/last pairs, so it is even. For pairs 1-4 and 2-3, index 2
// gives depth 1.
int32_t MiniPageView::checkOffsetOf(int32_t index) const
{
    const int32_t first = m_setup.getBraceDataAt(index);
    int32_t depth = 0;
    for (int32_t earlier = 0; earlier < index; earlier += 2) {
        if (m_setup.getBraceDataAt(earlier) <= first && first <= m_setup.getBraceDataAt(earlier + 1))
            ++depth;
    }
    return depth;
}

void MiniPageView::drawCustomBraces(Canvas& canvas, Drawer& drawer, float x, float top) const
{
    const float size = staffSize();
    const int32_t staves = m_setup.stavesPerSystem();
    for (int32_t range = 0; range < SetupController::customGroups; ++range) {
        const int32_t first = m_setup.getBraceDataAt(2 * range);
        const int32_t last = m_setup.getBraceDataAt(2 * range + 1);
        // A zero ends the list, so later ranges are ignored, whereas a range reaching past the
        // present staves is merely skipped.
        if (first == 0 || last == 0)
            return;
        if (first > staves || last > staves)
            continue;
        // Each level of nesting moves the brace one more staff space to the left, so that it
        // clears the range around it: at size 8 the offsets are 1.6, 3.6 and so on.
        const float offset = size / 5.0f + size / 4.0f * static_cast<float>(checkOffsetOf(2 * range));
        const float upper = top - size / 4.0f * m_setup.distanceToStaff(first - 1);
        // Staff numbers in the list start at 1 and distanceToStaff counts from 0. The extra size
        // reaches the lower edge of the last staff.
        const float lower = top - (size + size / 4.0f * m_setup.distanceToStaff(last - 1));
        switch (m_setup.getBraceTypeAt(range)) {
        case 0:
            drawer.PSPianoBrace(canvas, x - offset, upper, x - offset, lower, size);
            break;
        case 1:
            drawer.PSBrace(canvas, x - offset, upper, lower, size);
            break;
        case 2:
            drawer.PSThinBrace2(canvas, x - offset, upper, lower, size);
            break;
        default:
            break;
        }
    }
}

void MiniPageView::drawMeasures(Canvas& canvas, Drawer& drawer, float top, float bottom, float keyWidth) const
{
    const int32_t measures = m_setup.measuresPerSystem();
    if (measures < 1)
        return;
    const float size = staffSize();
    const int32_t staves = m_setup.stavesPerSystem();
    const bool spatial = m_setup.isSpatialScore();
    const float start = static_cast<float>(m_marginRect.minX()) + 1.5f * size + keyWidth;
    // Room for clef, key and time signature is taken off first and the rest is split evenly. A
    // margin width of 100, size 6, key width 4.74 and 4 measures give 86.26 / 4 = 21.565 each.
    const float width = (static_cast<float>(m_marginRect.width) - (1.5f * size + keyWidth)) / static_cast<float>(measures);
    // Barlines step by the uniform staff distance even where custom gaps place the
    // staves otherwise (after fitting they agree).
    const float step = size + size / 4.0f * m_setup.staffDistance();
    // Dotted takes precedence over the spatial form, which draws a tick one space high upward from
    // the start and ignores the end. Solid strokes are restored so that later lines are not
    // dotted.
    const auto line = [&](float x, float from, float to, bool dotted) {
        if (dotted) {
            drawer.PSSetDotted(canvas, size);
            drawer.drawRLineWithWidth(canvas, x, from, 0.0f, to - from, miniPageLine);
            drawer.PSSetSolid(canvas, size);
        } else if (spatial) {
            drawer.drawRLineWithWidth(canvas, x, from, 0.0f, size / 4.0f, miniPageLine);
        } else {
            drawer.drawRLineWithWidth(canvas, x, from, 0.0f, to - from, miniPageLine);
        }
    };
    float x = start;
    for (int32_t measure = 0; measure < measures; ++measure) {
        // Advancing before drawing puts a barline at the end of each measure, the last one at the
        // right margin.
        x += width;
        switch (m_setup.barlineType()) {
        case 0:
            line(x, top, bottom, false);
            break;
        case 1:
            for (int32_t staff = 0; staff < staves; ++staff)
                line(x, top - static_cast<float>(staff) * step, top - static_cast<float>(staff) * step - size, false);
            break;
        case 2:
            // With 4 staves the first two get separate barlines and the last two share one.
            if (staves >= 3) {
                for (int32_t staff = 0; staff < staves - 2; ++staff)
                    line(x, top - static_cast<float>(staff) * step, top - static_cast<float>(staff) * step - size, false);
                line(x, top - static_cast<float>(staves - 2) * step, bottom, false);
            } else {
                line(x, top, bottom, false);
            }
            break;
        case 4:
            line(x, top, bottom, true);
            break;
        case 5:
            for (int32_t range = 0; range < SetupController::customGroups; ++range) {
                const int32_t first = m_setup.getBarlineDataAt(2 * range);
                const int32_t last = m_setup.getBarlineDataAt(2 * range + 1);
                // Leaves the loop over ranges and not just this pass; as with the braces, a zero
                // ends the list.
                if (first == 0 || last == 0)
                    break;
                if (first > staves || last > staves)
                    continue;
                line(x, top - static_cast<float>(first - 1) * step,
                    top - (static_cast<float>(last - 1) * step + size), m_setup.getBarlineTypeAt(range) != 0);
            }
            break;
        default:
            break;
        }
    }
}

}  // namespace tessarel
