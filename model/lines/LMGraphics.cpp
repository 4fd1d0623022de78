// Fields, anchoring, point dragging, hit tests and bounds of the two-point graphics.
#include "model/lines/LMGraphics.h"

#include <algorithm>
#include <cmath>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The system of a page whose staves lie nearest to y.
const System* graphicsSystemNearestY(const Page& page, float y)
{
    // Distance is taken to y1 plus half a point size of each staff. Middles at 110 and 210 with y
    // 150 give 40 and 60, so the first system wins. A tie keeps the earlier one, and a page
    // without staves gives null.
    const System* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& system : page.systemList()) {
        for (const auto& staff : system->staffList()) {
            const float mid = staff->y1() + staff->pointSize() / 2.0f;
            const float distance = std::fabs(mid - y);
            if (best == nullptr || distance < bestDistance) {
                best = system.get();
                bestDistance = distance;
            }
        }
    }
    return best;
}

// Two rectangles meet when they share area, as the base's handle tests count it.
bool graphicsRectsMeet(const Rect& a, const Rect& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The comparisons are strict, so touching edges do not count: spans 0 to 10 and 10 to 20 do
    // not meet.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

LMGraphics::LMGraphics()
{
    setNumCP(2);
}

// Also records the present width, so the coordinates must be up to date when this is called.
void LMGraphics::setDeltaBeat2(float beats)
{
    m_deltaBeat2 = beats;
    m_savedWidth = x2() - x1();
}

// Looks at the line type alone; calcOffsets and calcOffsets2 combine it with a check that the
// object is a line or horizontal line.
bool LMGraphics::hasSystemBoundLineType() const
{
    switch (m_lineType) {
    case 9:
    case 10:
    case 11:
    case 15:
    case 24:
    case 25:
        return true;
    default:
        return false;
    }
}

// For these kinds setx1 and setx2 keep both ends on one x unless the other handle is held.
bool LMGraphics::isVerticalKind() const
{
    const int32_t code = routineCode();
    return code == braceCode || code == pianoBraceCode || code == arpeggioCode || code == pianoBraceEndCode
        || code == braceEndCode;
}

// Point 2's conversions between steps or beats and page positions go through this staff. It falls
// back to the first staff when the graphic is not split or has no second staff yet, and can still
// be null.
LMStaff* LMGraphics::secondStaff() const
{
    return isSplitGraphic() && m_staffAssoc2 != nullptr ? m_staffAssoc2 : staffAssoc();
}

// ---- Coordinate setters -------------------------------------------------------------------------

void LMGraphics::setx1(float x)
{
    const float oldX2 = x2();
    setCoords(x, y1(), oldX2, y2());
    if (isVerticalKind()) {
        if (!gotSecondCP())
            setCoords(x, y1(), x, y2());
        return;
    }
    const int32_t code = routineCode();
    // Keeps point 1 on the left: with x1 30 and x2 80, setting x1 to 100 ends as 80 and 100. An x2
    // of zero counts as not yet set and prevents the swap; lines, hairpins and split lines may run
    // right to left.
    if (x > oldX2 && oldX2 != 0.0f && code != lineCode && code != hairpinCode && !isSplitLineKind())
        swapX();
}

// Does not swap the ends, so x2 can end up left of x1.
void LMGraphics::setx2(float x)
{
    setCoords(x1(), y1(), x, y2());
    if (isVerticalKind() && !gotFirstCP())
        setCoords(x, y1(), x, y2());
}

void LMGraphics::sety1(float y)
{
    // The shift must be taken before setCoords overwrites y1.
    const float d = y - y1();
    const int32_t code = routineCode();
    const bool levelKind = code == horizontalLineCode || code == trillCode || code == octavaCode
        || code == octavaBassoCode || code == pedalLineCode;
    if (levelKind && isSplitLineKind()) {
        // The ends of a split line may stand at different heights, so point 2 moves by the same
        // distance instead of taking the same y: y1 from 100 to 110 takes y2 from 300 to 310. A
        // held second point stays put.
        setCoords(x1(), y, x2(), gotSecondCP() ? y2() : y2() + d);
    } else if (levelKind || code == measureRestCode || code == systemDividerCode || code == fixedMeasureRestCode
               || (code == lineCode && hasLevelLineType())) {
        setCoords(x1(), y, x2(), y);
    } else if (code == hairpinCode) {
        // Point 2 and the middle height move along so that the hairpin keeps its opening, except
        // for handles that are held themselves.
        setCoords(x1(), y, x2(), gotSecondCP() ? y2() : y2() + d);
        if (!gotThirdCP())
            m_crescMidY += d;
    } else {
        setCoords(x1(), y, x2(), y2());
    }
}

void LMGraphics::sety2(float y)
{
    const int32_t code = routineCode();
    const bool levelKind = code == horizontalLineCode || code == trillCode || code == octavaCode
        || code == octavaBassoCode || code == pedalLineCode;
    if (levelKind && isSplitLineKind()) {
        setCoords(x1(), y1(), x2(), y);
    } else if (levelKind) {
        // Point 1 follows to keep the line level unless it is held.
        setCoords(x1(), gotFirstCP() ? y1() : y, x2(), y);
    } else if (code == lineCode) {
        if (!gotFirstCP() && hasLevelLineType())
            setCoords(x1(), y, x2(), y);
        else
            setCoords(x1(), y1(), x2(), y);
    } else if (code == measureRestCode || code == systemDividerCode || code == fixedMeasureRestCode) {
        // With the first point held the call changes nothing, because sety1 already sets both ends
        // for these kinds.
        if (!gotFirstCP())
            setCoords(x1(), y, x2(), y);
    } else {
        setCoords(x1(), y1(), x2(), y);
    }
}

// Exchanges the x values only; the heights and the measure and beat anchors are left as they were.
void LMGraphics::swapX()
{
    setCoords(x2(), y1(), x1(), y2());
}

// ---- Anchors --------------------------------------------------------------------------------------

void LMGraphics::countSteps2()
{
    const LMStaff* staff = secondStaff();
    if (staff == nullptr || !(staff->pointSize() > 0.0f))
        return;
    m_steps2 = iRound((y2() - staff->y1()) / (staff->pointSize() * 0.125f));
}

// Moves point 2 without storing the steps; callers keep m_steps2 themselves.
void LMGraphics::setY2FromSteps(int32_t steps)
{
    // Remembers how far the middle lies from y2 so that it can follow: y2 200 and middle 190 give
    // 10, and a new y2 of 220 puts the middle at 210. A middle of zero counts as unset and gets
    // the default.
    const float d = y2() - m_crescMidY;
    const LMStaff* staff = secondStaff();
    if (staff == nullptr)
        return;
    setCoords(x1(), y1(), x2(), staff->y1() + staff->staffSpace() * static_cast<float>(steps));
    if (routineCode() == hairpinCode) {
        if (m_crescMidY == 0.0f)
            calcDefaultMid();
        else
            m_crescMidY = y2() - d;
    }
}

void LMGraphics::adjustToStaff()
{
    // Read before the setters run, since sety1 on a hairpin can shift both y2 and the middle.
    const float d = m_crescMidY - y2();
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + staff->staffSpace() * static_cast<float>(steps()));
    // Point 2 comes second because sety1 may have carried y2 along. For an unsplit level line
    // whose first point is not held, this call sets both ends, so m_steps2 decides the final
    // height.
    if (const LMStaff* staff = secondStaff())
        sety2(staff->y1() + staff->staffSpace() * static_cast<float>(m_steps2));
    if (routineCode() == hairpinCode) {
        if (m_crescMidY == 0.0f)
            calcDefaultMid();
        else
            m_crescMidY = y2() + d;
    }
    getExtendedEraseRect();
}

// Moves the whole graphic to the anchor of point 1 and keeps its width: x1 150 with width 40 gives
// x2 190. It uses setCoords because setx1 could swap the ends.
void LMGraphics::setX1FromSpine()
{
    const float width = x2() - x1();
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    const float x = staffX + (spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f);
    setCoords(x, y1(), x + width, y2());
}

void LMGraphics::adjustToSpine()
{
    // Taken before setx1 changes x1, for the forced size below.
    const float width = x2() - x1();
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    setx1(staffX + (spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f));
    const int32_t code = routineCode();
    // An oval or rectangle of forced size keeps its page width and has its second anchor
    // recomputed from it; everything else lets the second anchor decide x2.
    if ((code == ovalCode || code == rectangleCode) && m_forceSize)
        forceWidth(width);
    else
        setX2FromBeatPos();
    getExtendedEraseRect();
}

// Goes from anchor to position, the reverse of setBeatPosFromX2. Without a spine point 2 lands at
// the staff's x1.
void LMGraphics::setX2FromBeatPos()
{
    const LMStaff* staff = secondStaff();
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(m_measureNum2) : nullptr;
    const float staffX = staff != nullptr ? staff->x1() : 0.0f;
    setx2(staffX + (spine != nullptr ? spine->getBeatPos(m_beatPos2) : 0.0f));
    checkSecondPoint();
}

void LMGraphics::setBeatPosFromX2()
{
    if (score() == nullptr)
        return;
    const System* system = score()->findSystemFromMeasure(m_measureNum2);
    // If the second measure belongs to no system, the search starts from the system of point 1; if
    // that fails too, the old anchor stays.
    if (system == nullptr)
        system = score()->findSystemFromMeasure(measureNum());
    if (system == nullptr)
        return;
    // The height of point 2 chooses the system, so dragging it to another system of the same page
    // anchors it there. The page is the one of the old anchor.
    if (const Page* page = score()->findPageOfSystem(system)) {
        if (const System* nearest = graphicsSystemNearestY(*page, y2()))
            system = nearest;
    }
    // Any measure of the chosen system would name it for the search; the first one is used.
    m_measureNum2 = score()->findMeasureSameSystemFromCoords(system->firstMeasure(), x2(), y2());
    if (const MSpine* spine = score()->spineFromMeasure(m_measureNum2))
        m_beatPos2 = spine->calBeatPos(x2());
}

void LMGraphics::forceWidth(float width)
{
    setCoords(x1(), y1(), x1() + width, y2());
    setBeatPosFromX2();
}

// Here x2 travels with point 1 and its anchor is recomputed from the page, whereas adjustToSpine
// normally derives x2 from the anchor.
void LMGraphics::forceX2()
{
    setX1FromSpine();
    setBeatPosFromX2();
}

void LMGraphics::transposeSteps(int32_t count)
{
    setSteps(steps() + count);
    m_steps2 += count;
    // Written with setCoords because sety1 could also move y2 and a hairpin's middle, which
    // setY2FromSteps adjusts below. Two steps at a staff space of 3 add 6 to both heights.
    if (const LMStaff* staff = staffAssoc())
        setCoords(x1(), staff->y1() + staff->staffSpace() * static_cast<float>(steps()), x2(), y2());
    setY2FromSteps(m_steps2);
}

// ---- Dragging points --------------------------------------------------------------------------------

void LMGraphics::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMGraphics::adjustToNewPoint2(const Point& point)
{
    // Uses the stored anchors, which still describe the line before this drag.
    const int32_t stepsApart = std::abs(m_steps2 - steps());
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
    const int32_t code = routineCode();
    // When both handles move together and the ends were at most one step apart, the line is made
    // level at the height of point 1.
    if ((code == horizontalLineCode || code == lineCode) && !isSplitLine() && gotFirstCP() && gotSecondCP()
        && stepsApart <= 1)
        setCoords(x1(), y1(), x2(), y1());
    // A split line takes only the x of the drag; its height returns to the stored step.
    if (isSplitLineKind())
        setY2FromSteps(m_steps2);
    // Split graphics are anchored again at once; for others the anchor is left to a later
    // calcOffsets.
    if (isSplitGraphic())
        calcOffsets2();
}

// Moves y2 by the same distance unless the second handle is held, which keeps the opening: middle
// 100 and y2 90 dragged to middle 110 give y2 100, and the arms stay 20 apart.
void LMGraphics::adjustToNewPoint3(const Point& point)
{
    const float y = static_cast<float>(point.y);
    const float d = y - m_crescMidY;
    m_crescMidY = y;
    if (!gotSecondCP()) {
        setCoords(x1(), y1(), x2(), y2() + d);
        countSteps2();
    }
}

void LMGraphics::calcOffsets()
{
    const LMStaff* before = staffAssoc();
    // Taken before the score files the object again, which can change its staff; -1 stands for no
    // staff.
    const int32_t k = before != nullptr ? before->gStaffNum() : -1;
    // The score files the object again under the measure (and staff) its first
    // point moved into; lines bound to their system and split pieces stay on
    // their system, hairpins also take the staff they now stand under there.
    if (score() != nullptr) {
        const bool systemBound = (routineCode() == horizontalLineCode || routineCode() == lineCode)
            && hasSystemBoundLineType();
        if (systemBound || isSplitGraphic())
            score()->checkInSameMeasureRestrictSystem(*this);
        else if (routineCode() == hairpinCode)
            score()->checkInSameMeasureRestrictSystemNotStaff(*this);
        else
            score()->checkInSameMeasure(*this);
        // Must come after the filing above, because the beat is looked up in the measure the
        // object now has.
        setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    }
    if (isSplitGraphic() && score() != nullptr && staffAssoc() != nullptr && staffAssoc()->gStaffNum() != k) {
        if (const System* system = score()->findSystemFromMeasure(m_measureNum2))
            m_staffAssoc2 = system->findGlobalStaff(k);
    }
    countSteps();
    if (isSplitLineKind() && m_staffAssoc2 != nullptr && m_staffAssoc2->gStaffNum() != k && score() != nullptr) {
        if (const System* system = score()->findSystemFromMeasure(m_measureNum2))
            m_staffAssoc2 = system->findGlobalStaff(k);
        m_steps2 = steps();
        setY2FromSteps(m_steps2);
    }
    // Runs last because the second staff may have been replaced above, and the steps of point 2
    // are counted from it.
    calcOffsets2();
}

void LMGraphics::calcOffsets2()
{
    if (score() != nullptr) {
        const bool sameSystem = isSplitGraphic() || routineCode() == hairpinCode
            || ((routineCode() == horizontalLineCode || routineCode() == lineCode) && hasSystemBoundLineType());
        if (sameSystem) {
            // The old second measure names the system, so these kinds stay on it whatever y2 is;
            // the others let y2 choose the system in setBeatPosFromX2.
            m_measureNum2 = score()->findMeasureSameSystemFromCoords(m_measureNum2, x2(), y2());
            if (const MSpine* spine = score()->spineFromMeasure(m_measureNum2))
                m_beatPos2 = spine->calBeatPos(x2());
        } else {
            setBeatPosFromX2();
        }
    }
    countSteps2();
    // Comes after the anchoring, when the second measure number is up to date.
    if (routineCode() == measureRestCode)
        countMeasures();
}

// Pedal lines are registered with the score even when they are not split. A null score gets only
// the base linking.
void LMGraphics::linkObjects(Score* score)
{
    LMImage::linkObjects(score);
    if (score != nullptr && (m_isSplit != NotSplit || routineCode() == pedalLineCode))
        score->addSplitGraphic(*this);
}

// ---- Hit tests ---------------------------------------------------------------------------------------

Rect LMGraphics::getControlRect3() const
{
    const float side = pointSize() * 2.0f / 5.0f;
    return {x2() - side / 2.0f, m_crescMidY - side / 2.0f, side, side};
}

// Relies on m_hitPage naming the page being tested. Without a score every measure counts as on the
// page.
bool LMGraphics::pointOnPage(int32_t measure) const
{
    return score() == nullptr || score()->measureIsOnPage(measure, m_hitPage);
}

// The ends of a split hairpin can lie on different pages, so each handle is tested by its own
// measure. Handle 3 sits at x2 and so shares the measure of point 2; it exists only for hairpins
// that are not locked.
bool LMGraphics::testsHandle(int32_t point) const
{
    switch (point) {
    case 1: return pointOnPage(measureNum());
    case 2: return pointOnPage(m_measureNum2);
    default:
        return routineCode() == hairpinCode && !hairpinsLocked() && pointOnPage(m_measureNum2);
    }
}

LMImage* LMGraphics::checkCPAgainstRect(const Rect& rect)
{
    if (!isSplitCresc())
        return LMImage::checkCPAgainstRect(rect);
    // Clearing first starts a new selection, while checkCPAgainstNextRect by itself builds on the
    // handles already selected.
    setSelectedCP(0);
    return checkCPAgainstNextRect(rect);
}

LMImage* LMGraphics::checkCPAgainstNextRect(const Rect& rect)
{
    if (!isSplitCresc())
        return LMImage::checkCPAgainstNextRect(rect);
    const Rect squares[] = {getControlRect1(), getControlRect2(), getControlRect3()};
    for (int32_t point = 1; point <= 3; ++point) {
        if (!testsHandle(point) || !graphicsRectsMeet(squares[point - 1], rect))
            continue;
        // Point 1 replaces the selection and the others add to it. As the loop begins with point
        // 1, a rectangle over all three handles still selects all three.
        if (point == 1)
            setSelectedCP(1);
        else
            addSelectedCP(maskBitForPoint(point));
    }
    // Judges the whole selection, so handles chosen by an earlier rectangle give a non-null result
    // even if this one hits nothing.
    return selectedCP() != 0 ? this : nullptr;
}

LMImage* LMGraphics::checkCPAgainstRects(std::span<const Rect> rects)
{
    if (!isSplitCresc())
        return LMImage::checkCPAgainstRects(rects);
    setSelectedCP(0);
    const Rect squares[] = {getControlRect1(), getControlRect2(), getControlRect3()};
    for (int32_t point = 1; point <= 3; ++point) {
        if (!testsHandle(point))
            continue;
        // A handle is added once if any rectangle meets it, so the order of the rectangles does
        // not matter.
        if (std::any_of(rects.begin(), rects.end(),
                [&](const Rect& rect) { return graphicsRectsMeet(squares[point - 1], rect); }))
            addSelectedCP(maskBitForPoint(point));
    }
    return selectedCP() != 0 ? this : nullptr;
}

LMImage* LMGraphics::checkCPAgainstPt(const Point& point)
{
    if (!isSplitCresc())
        return LMImage::checkCPAgainstPt(point);
    setSelectedCP(0);
    const Rect squares[] = {getControlRect1(), getControlRect2(), getControlRect3()};
    for (int32_t n = 1; n <= 3; ++n) {
        if (testsHandle(n) && squares[n - 1].contains(point)) {
            // The first hit ends the search, so where handles overlap the lower number wins and
            // only one is selected.
            setSelectedCP(maskBitForPoint(n));
            return this;
        }
    }
    return nullptr;
}

// ---- Erase rectangle ------------------------------------------------------------------------------------

Rect LMGraphics::getEraseRect() const
{
    const float ps = pointSize();
    const float ax1 = x1();
    const float ay1 = y1();
    const float ax2 = x2();
    const float ay2 = y2();
    const auto box = [&]() -> Rect {
        return {std::min(ax1, ax2), std::min(ay1, ay2), std::fabs(ax2 - ax1), std::fabs(ay2 - ay1)};
    };
    Rect r;
    switch (routineCode()) {
    case braceCode:
    case pianoBraceCode:
    case arpeggioCode:
    case pianoBraceEndCode:
    case braceEndCode:
        r = {ax1 - 5.0f, std::min(ay1, ay2), 10.0f, std::fabs(ay2 - ay1)};
        break;
    case horizontalLineCode:
        if (isSplitLine() && m_staffAssoc2 != nullptr)
            r = calcSplitEraseRect();
        else
            r = {ax1 - ps / 4.0f, ay1 - ps / 2.0f, ax2 - ax1 + ps / 2.0f, ps};
        break;
    case lineCode:
    case ovalCode:
    case rectangleCode:
        r = box();
        break;
    case hairpinCode:
        if (m_isSplit == SplitDecresc && m_staffAssoc2 != nullptr) {
            r = calcSplitDecrescEraseRect();
        } else if (m_isSplit == SplitCresc && m_staffAssoc2 != nullptr) {
            r = calcSplitCrescEraseRect();
        } else {
            // The second arm mirrors y2 about the middle: y2 90 and middle 100 give 110. The
            // rectangle must hold y1 and both arm ends, so all three heights are compared.
            const float mirrored = 2.0f * m_crescMidY - ay2;
            const float low = min3(ay1, ay2, mirrored);
            r = {std::min(ax1, ax2), low, std::fabs(ax2 - ax1), max3(ay1, ay2, mirrored) - low};
        }
        break;
    case trillCode:
        if (isSplitTrill() && m_staffAssoc2 != nullptr)
            r = calcSplitEraseRect();
        else
            r = {ax1, ay1 - ps / 4.0f, ax2 - ax1 + ps / 2.0f, ps / 2.0f};
        break;
    case measureRestCode:
    case fixedMeasureRestCode:
        // This strip has a fixed height of 10 around y1, independent of the point size.
        r = {ax1, ay1 - 5.0f, ax2 - ax1, 10.0f};
        break;
    case octavaCode:
    case octavaBassoCode:
        if ((m_isSplit == SplitOctava || m_isSplit == SplitOctavaBasso) && m_staffAssoc2 != nullptr)
            r = calcSplitEraseRect();
        else
            r = {ax1, ay1 - ps / 4.0f, ax2 - ax1 + ps / 2.0f, ps / 2.0f};
        break;
    case systemDividerCode:
        r = {ax1, ay1 - 12.0f, ax2 - ax1, 24.0f};
        break;
    default:
        // Other kinds start from an empty rectangle at point 1, which the widening below turns
        // into a square one point size wide.
        r = {ax1, ay1, 0.0, 0.0};
        break;
    }
    // Turns a negative height into the same area measured from its smaller y, before widening: y
    // 50 with height -20 becomes y 30 with height 20.
    if (r.height < 0.0) {
        r.y += r.height;
        r.height = -r.height;
    }
    const double grow = ps / 2.0;
    return {r.x - grow, r.y - grow, r.width + 2.0 * grow, r.height + 2.0 * grow};
}

}  // namespace tessarel
