/*
 * Supplies the base behaviour of a score object: its selected control points, hit tests against
 * rectangles and points, drawing colour, bounds, and placement by staff and beat. Selection and
 * hit tests share the mask m_selectedCP, in which bit n - 1 stands for point n; the tests write
 * it, and a test that returns the object has left at least one bit set. Placement works from the
 * staff and the measure's spine and copes with either being null. Moving an object and refreshing
 * its stored bounds are separate steps, which adjustToSpine joins.
 */
#include "model/core/LMImage.h"

#include <cmath>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

// controlRectForPoint asks for these positions only from point 6 on and only for free graphics;
// the base answers 0 for each point.
float LMImage::getXPosAt(int32_t point) const
{
    (void)point;
    return 0.0f;
}

float LMImage::getYPosAt(int32_t point) const
{
    (void)point;
    return 0.0f;
}

bool LMImage::isFreeGraphic() const
{
    return m_routineCode == freeGraphicCode || m_routineCode == closedFreeGraphicCode;
}

// ---- Selection ---------------------------------------------------------------------

uint64_t LMImage::maskBitForPoint(int32_t point)
{
    // Shifting a 64-bit value by 64 or more is undefined; such points have no bit.
    if (point < 1 || point > maxMaskedPoints) {
        return 0;
    }
    // Point 1 is the lowest bit, so point 3 gives 4.
    return uint64_t {1} << (point - 1);
}

void LMImage::setIsSelected(bool selected)
{
    m_isSelected = selected;
    // Deselecting drops the selected points too, while selecting leaves the mask as it is, so
    // points have to be chosen separately.
    if (!selected) {
        m_selectedCP = 0;
    }
}

// An object with no points, or one of another kind than a free graphic with six or more, keeps the
// mask it had.
void LMImage::selectAllCP()
{
    if (m_numCP >= 1 && m_numCP <= 5) {
        // This sets the lowest m_numCP bits: three points give 8 - 1 = 7.
        m_selectedCP = (uint64_t {1} << m_numCP) - 1;
        return;
    }
    if (isFreeGraphic() && m_numCP >= 6) {
        // Points past the 64th cannot be held by the mask; they stay unselected.
        m_selectedCP = m_numCP >= maxMaskedPoints ? ~uint64_t {0}
                                                  : (uint64_t {1} << m_numCP) - 1;
    }
}

// This is a subtraction and not a clearing of bits, so value must hold only bits that are set: 5
// less 1 leaves 4, point 3, but 4 less 1 would leave 3, points 1 and 2. A value larger than the
// mask gives 0 instead of wrapping round.
void LMImage::subSelectedCP(uint64_t value)
{
    m_selectedCP = m_selectedCP < value ? 0 : m_selectedCP - value;
}

// Gives the lowest selected point from 6 up, or 0 when there is none; the first five points are
// not looked at.
int32_t LMImage::gotSelectedExtra() const
{
    if (!isFreeGraphic() || m_numCP <= 5) {
        return 0;
    }
    const int32_t last = m_numCP < maxMaskedPoints ? m_numCP : maxMaskedPoints;
    for (int32_t point = 6; point <= last; ++point) {
        if (m_selectedCP & maskBitForPoint(point)) {
            return point;
        }
    }
    return 0;
}

// ---- Control rectangles and hit tests ------------------------------------------------

namespace {

// Two rectangles meet when they share area; an empty rectangle meets nothing.
bool meets(const Rect& a, const Rect& b)
{
    if (a.isEmpty() || b.isEmpty()) {
        return false;
    }
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Half-open on the upper and right edges, as the platform tests a point in a
// rectangle, so a point on the edge of two touching handles picks one.
bool holds(const Rect& rect, const Point& point)
{
    return point.x >= rect.minX() && point.x < rect.maxX() && point.y >= rect.minY() && point.y < rect.maxY();
}

// The square is centred on the point and its side is two fifths of the point size: size 20 gives a
// half of 4 and a side of 8.
Rect handleSquare(float x, float y, float pointSize)
{
    const float half = pointSize / 5.0f;
    return {x - half, y - half, 2.0f * pointSize / 5.0f, 2.0f * pointSize / 5.0f};
}

}  // namespace

Rect LMImage::getControlRect1() const
{
    return handleSquare(x1(), y1(), m_pointSize);
}

Rect LMImage::getControlRect2() const
{
    return handleSquare(x2(), y2(), m_pointSize);
}

Rect LMImage::controlRectForPoint(int32_t point) const
{
    // A five-point slur has separate rectangles for points 4 and 5, so the kind has to be known
    // before the number is looked up.
    const bool fivePointSlur = m_routineCode == fivePointSlurCode;
    switch (point) {
    case 1: return getControlRect1();
    case 2: return getControlRect2();
    case 3: return getControlRect3();
    case 4: return fivePointSlur ? getControlRectE1() : getControlRect4();
    case 5: return fivePointSlur ? getControlRectE2() : getControlRect5();
    default: break;
    }
    if (point >= 6 && isFreeGraphic()) {
        return handleSquare(getXPosAt(point), getYPosAt(point), m_pointSize);
    }
    return {};
}

bool LMImage::hairpinsLocked() const
{
    return m_score != nullptr && m_score->isCrescLocked();
}

// A hairpin offers point 3 even with two control points or fewer, unless the lock is respected and
// set. With more than two points the lock plays no part.
bool LMImage::testsPoint3(bool respectLock) const
{
    if (m_numCP > 2) {
        return true;
    }
    return m_routineCode == hairpinCode && (!respectLock || !hairpinsLocked());
}

bool LMImage::handleHit(int32_t point, std::span<const Rect> rects) const
{
    const Rect handle = controlRectForPoint(point);
    for (const Rect& rect : rects) {
        if (meets(handle, rect)) {
            return true;
        }
    }
    return false;
}

LMImage* LMImage::resultOfRectTest()
{
    const bool slurNeedingEnds = m_routineCode == 150 || m_routineCode == 160 || m_routineCode == 161;
    // For these codes a hit on point 2 alone, mask 2, is wiped and the test fails, while points 1
    // and 2 together, mask 3, are kept whole.
    if (slurNeedingEnds && !(m_selectedCP & (maskBitForPoint(1) | maskBitForPoint(3)))) {
        // A slur is only picked up by one of its ends.
        m_selectedCP = 0;
        return nullptr;
    }
    return m_selectedCP != 0 ? this : nullptr;
}

// Adds hits to the mask without clearing it, so the caller must first settle what the mask starts
// from. Point 1 is left to the callers because they differ in what a hit on it does to the mask.
void LMImage::markHitsFromPoint2(std::span<const Rect> rects, bool respectLock)
{
    if (m_numCP > 1 && handleHit(2, rects)) {
        m_selectedCP |= maskBitForPoint(2);
    }
    if (testsPoint3(respectLock) && handleHit(3, rects)) {
        m_selectedCP |= maskBitForPoint(3);
    }
    for (int32_t point = 4; point <= 5; ++point) {
        if (m_numCP >= point && handleHit(point, rects)) {
            m_selectedCP |= maskBitForPoint(point);
        }
    }
    if (isFreeGraphic()) {
        for (int32_t point = 6; point <= m_numCP && point <= maxMaskedPoints; ++point) {
            if (handleHit(point, rects)) {
                m_selectedCP |= maskBitForPoint(point);
            }
        }
    }
}

LMImage* LMImage::checkCPAgainstRect(const Rect& rect)
{
    m_selectedCP = 0;
    const Rect one[] = {rect};
    if (handleHit(1, one)) {
        m_selectedCP |= maskBitForPoint(1);
    }
    // Passing true makes the hairpin lock count here; the other tests that reach point 3 pass
    // false and ignore it.
    markHitsFromPoint2(one, true);
    return resultOfRectTest();
}

// The mask is not cleared first, so hits gather over several calls: mask 2 followed by a hit on
// point 3 gives 6.
LMImage* LMImage::checkCPAgainstNextRect(const Rect& rect)
{
    const Rect one[] = {rect};
    // A hit on the first point starts the selection again from it.
    if (handleHit(1, one)) {
        m_selectedCP = maskBitForPoint(1);
    }
    markHitsFromPoint2(one, false);
    return resultOfRectTest();
}

LMImage* LMImage::checkCP2AgainstRect(const Rect& rect)
{
    m_selectedCP = 0;
    const Rect one[] = {rect};
    if (m_numCP > 1 && handleHit(2, one)) {
        m_selectedCP = maskBitForPoint(2);
    }
    // This skips resultOfRectTest, so a slur can be picked by point 2 alone here.
    return m_selectedCP != 0 ? this : nullptr;
}

LMImage* LMImage::checkCPAgainstRects(std::span<const Rect> rects)
{
    m_selectedCP = 0;
    if (handleHit(1, rects)) {
        m_selectedCP |= maskBitForPoint(1);
    }
    markHitsFromPoint2(rects, false);
    return resultOfRectTest();
}

// The first handle in point order that holds the point wins, so exactly one bit is set even where
// handles overlap. The slur rule of resultOfRectTest does not apply.
LMImage* LMImage::checkCPAgainstPt(const Point& point)
{
    m_selectedCP = 0;
    auto tested = [this](int32_t n) {
        switch (n) {
        case 1: return true;
        case 2: return m_numCP > 1;
        case 3: return testsPoint3(false);
        default: return m_numCP >= n && (n <= 5 || isFreeGraphic());
        }
    };
    // The loop stops at the mask's limit, since a hit on a later point would return the object
    // with an empty mask.
    const int32_t last = isFreeGraphic() && m_numCP > 5
        ? (m_numCP < maxMaskedPoints ? m_numCP : maxMaskedPoints)
        : 5;
    for (int32_t n = 1; n <= last; ++n) {
        if (tested(n) && holds(controlRectForPoint(n), point)) {
            m_selectedCP = maskBitForPoint(n);
            return this;
        }
    }
    return nullptr;
}

// ---- Colour --------------------------------------------------------------------------

bool LMImage::isDefaultColour(const Colour& colour)
{
    // Opaque black is the default only in the calibrated spaces; the same black in a device space
    // counts as a colour of its own.
    switch (colour.space()) {
    case Colour::Space::CalibratedWhite:
        return colour.white() == 0.0f && colour.alpha() == 1.0f;
    case Colour::Space::CalibratedRGB:
        return colour.red() == 0.0f && colour.green() == 0.0f && colour.blue() == 0.0f
            && colour.alpha() == 1.0f;
    case Colour::Space::DeviceWhite:
    case Colour::Space::DeviceRGB:
        return false;
    case Colour::Space::Other:
        return true;
    }
    return false;
}

const Preferences& LMImage::preferences() const
{
    // The static object lets an object without a score still return a reference that stays valid.
    static const Preferences defaults;
    return m_score != nullptr ? m_score->preferences() : defaults;
}

// The order of the tests sets the priority: printing ignores both selection and voice colours,
// selection wins over a voice colour, and a voice colour replaces only the default colour.
Colour LMImage::colourForDrawing(bool printing) const
{
    if (printing) {
        return m_imageColor;
    }
    if (m_isSelected && m_score != nullptr) {
        return m_score->preferences().selectionColour();
    }
    if (isDefaultColour(m_imageColor) && m_score != nullptr && m_score->shouldColourVoices()) {
        // Voice 4 gives 1 and voice 5 gives 2, while voice 3 gives 0 and keeps the image colour.
        const int32_t voiceInStaff = m_voiceNum % 3;
        if (voiceInStaff == 1 || voiceInStaff == 2) {
            return Preferences::voiceColour(voiceInStaff);
        }
    }
    return m_imageColor;
}

// ---- Bounds --------------------------------------------------------------------------

Rect LMImage::getEraseRect() const
{
    return {x1(), y1(), 0.0, 0.0};
}

Rect LMImage::getImageRect() const
{
    return {x1(), y1(), 0.0, 0.0};
}

// The rectangle is stored as well as returned, so adjustToStaff and adjustToSpine call this just
// to refresh m_imageBounds.
Rect LMImage::getExtendedEraseRect()
{
    m_imageBounds = getEraseRect();
    return m_imageBounds;
}

void LMImage::adjustToStaff()
{
    getExtendedEraseRect();
}

// ---- Placement -----------------------------------------------------------------------

void LMImage::countSteps()
{
    // Without a staff (or with a staff of no height) there is no step size to
    // count in; the steps stay as they are rather than becoming a division by 0.
    if (m_staffAssoc == nullptr || !(m_staffAssoc->pointSize() > 0.0f)) {
        return;
    }
    // A step is an eighth of the staff's point size: at size 32 it is 4, so a y1 that is 20
    // greater than the staff's gives 5 steps.
    m_steps = iRound((y1() - m_staffAssoc->y1()) / (m_staffAssoc->pointSize() * 0.125f));
}

// This undoes countSteps only while staffSpace() equals an eighth of the staff's point size.
// Without a staff the result is 0 for each count.
float LMImage::yOfSteps(int32_t steps) const
{
    const float staffY = m_staffAssoc != nullptr ? m_staffAssoc->y1() : 0.0f;
    const float staffSpace = m_staffAssoc != nullptr ? m_staffAssoc->staffSpace() : 0.0f;
    return staffY + staffSpace * static_cast<float>(steps);
}

void LMImage::setY1FromSteps(int32_t steps)
{
    sety1(yOfSteps(steps));
}

void LMImage::transposeSteps(int32_t count)
{
    // The move starts from the stored steps, so m_steps must match y1 beforehand or the object
    // jumps.
    m_steps += count;
    setY1FromSteps(m_steps);
}

// Adds the staff's x1, the beat's position from the measure's spine and the object's own offset:
// 100, 40 and -3 give 137. A missing staff or spine counts as 0.
float LMImage::spineX() const
{
    const MSpine* spine = m_score != nullptr ? m_score->spineFromMeasure(m_measureNum) : nullptr;
    const float staffX = m_staffAssoc != nullptr ? m_staffAssoc->x1() : 0.0f;
    const float beatX = spine != nullptr ? spine->getBeatPos(m_beatPos) : 0.0f;
    return staffX + beatX + m_xOffset;
}

void LMImage::adjustToSpine()
{
    setx1(spineX());
    // The bounds come after the move because the base getEraseRect reads x1.
    getExtendedEraseRect();
}

// Only the four coordinates change, so m_imageBounds describes the old place until
// getExtendedEraseRect runs.
void LMImage::setCoords(float x1, float y1, float x2, float y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

// A NaN position fails both comparisons and so compares equal to everything, which would upset a
// sort; isSoundRecord turns such positions away.
int LMImage::compareByBeatPos(const LMImage& other) const
{
    if (m_beatPos < other.m_beatPos) {
        return -1;
    }
    if (m_beatPos > other.m_beatPos) {
        return 1;
    }
    return 0;
}

// ---- Soundness -----------------------------------------------------------------------

bool LMImage::isSoundRecord() const
{
    auto inside = [](float value) {
        return std::isfinite(value) && value > -coordinateLimit && value < coordinateLimit;
    };
    // The negated comparison also rejects NaN, which fails every ordering test; the second test is
    // there for infinity.
    if (!(m_pointSize > 1.0f) || !std::isfinite(m_pointSize)) {
        return false;
    }
    if (!inside(m_x1) || !inside(m_x2) || !inside(m_y1) || !inside(m_y2)) {
        return false;
    }
    if (!std::isfinite(m_xOffset) || !std::isfinite(m_beatPos) || !std::isfinite(m_pasteOffset)) {
        return false;
    }
    if (m_numCP < 0 || m_measureNum < 0) {
        return false;
    }
    // Valid voices run from 0 to maxStaves * voicesPerStaff - 1, counted through the whole score
    // and not per staff.
    if (m_voiceNum < 0 || m_voiceNum >= Score::maxStaves * Score::voicesPerStaff) {
        return false;
    }
    // The value -1 is accepted besides the staff numbers 0 to maxStaves - 1.
    return m_saveStaffNum >= -1 && m_saveStaffNum < Score::maxStaves;
}

}  // namespace tessarel
