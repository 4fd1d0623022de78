// A break-point function on the page: its ends as control points, its place
// kept through layout changes, its lock button and the dragging of its
// markers, which stretches the curves between the neighbouring markers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/RBMarker.h"
#include "model/pages/MiniLockButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Keeps two descriptions of a placed function in step: its page coordinates and its musical
// position in measures, beats and staff steps. Edits set coordinates first, and calcOffsets() then
// derives the position from them; layout changes run the other way, through adjustToStaff() and
// adjustToSpine(). Both ways share m_bpfHeight, and y grows upwards, with y1 at the box's bottom
// and y2 at its top. Marker edits leave the box alone: they rewrite marker positions and point x
// values on the axis, turning beats into axis units by m_bpfDuration, which must therefore be
// current.
float bpfStaffStep(const LMStaff* staff)
{
    // A missing staff gives a step of 0, which countSteps2() and sety2() test before they divide
    // or snap.
    return staff != nullptr ? staff->staffSpace() : 0.0f;
}

}  // namespace

// ---- Ends ----------------------------------------------------------------------------------------

Rect LMImportBPF::getControlRect1() const
{
    return {x1() - 8.0f, y1(), 8.0f, m_bpfHeight};
}

Rect LMImportBPF::getControlRect2() const
{
    // y2 is the top of the box at its end, so the handle starts one height below it.
    return {x2(), y2() - m_bpfHeight, 8.0f, m_bpfHeight};
}

bool LMImportBPF::sameSystemEnds() const
{
    const Score* owner = score();
    // Without a score the ends count as being on one system, so the smallest extent still applies.
    if (owner == nullptr)
        return true;
    return owner->findSystemFromMeasure(measureNum()) == owner->findSystemFromMeasure(measureNum2());
}

void LMImportBPF::adjustToNewPoint(const Point& point)
{
    if (m_isLocked)
        return;
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMImportBPF::adjustToNewPoint2(const Point& point)
{
    // The lock guards the coordinates only. They are set before calcOffsets(), which reads the
    // measure, beat and height back from them.
    if (!m_isLocked) {
        setx2(static_cast<float>(point.x));
        sety2(static_cast<float>(point.y));
    }
    calcOffsets();
}

// The order matters: the start's beat is read in the measure left by the check, and calcOffsets2()
// needs the new steps() for the height and both beats for the duration.
void LMImportBPF::calcOffsets()
{
    if (Score* owner = score()) {
        owner->checkInSameMeasureRestrictSystem(*this);
        setBeatPos(owner->getBeatPosFromXInMeasure(x1(), measureNum()));
    }
    countSteps();
    calcOffsets2();
    moveLockButton();
    getExtendedEraseRect();
}

void LMImportBPF::calcOffsets2()
{
    if (const Score* owner = score()) {
        // The measure comes first, because the beat is counted within it and the end staff depends
        // on it.
        setMeasureNum2(owner->findMeasureSameSystemFromCoords(measureNum2(), x2(), y2()));
        setBeatPos2(endBeatOf(x2(), measureNum2()));
    }
    countSteps2();
    // The height the box has: a dropped box keeps its 32 points, a dragged
    // end stands on a staff step already.
    if (const LMStaff* end = endStaff())
        m_bpfHeight = y2() - (end->y1() + static_cast<float>(steps()) * bpfStaffStep(staffAssoc()));
    else
        m_bpfHeight = bpfStaffStep(staffAssoc()) * static_cast<float>(steps2() - steps());
    if (score() != nullptr)
        m_bpfDuration = calcBeatDuration();
}

void LMImportBPF::countSteps2()
{
    const LMStaff* end = endStaff();
    const float step = bpfStaffStep(staffAssoc());
    // Without a usable step the old steps2() stays, rather than the result of a division by zero.
    if (end == nullptr || !(step > 0.0f))
        return;
    setSteps2(iRound((y2() - end->y1()) / step));
}

void LMImportBPF::setx1(float x)
{
    LMImage::setx1(x);
    moveLockButton();
}

void LMImportBPF::sety1(float y)
{
    // y2 moves first, while y1() still holds the old value: with y1 100, y2 132 and y 110, y2
    // becomes 142. The base setter is called because this class's sety2() would snap the top and
    // change the height.
    LMImage::sety2(y2() + (y - y1()));
    LMImage::sety1(y);
    // The button's place is worked out from steps(), so they are counted before it moves.
    countSteps();
    moveLockButton();
}

void LMImportBPF::setx2(float x)
{
    // With x1 at 200, an x of 210 becomes 224. Across systems x2 may well lie left of x1, so no
    // limit applies there.
    if (sameSystemEnds() && x - x1() < smallestExtent)
        x = x1() + smallestExtent;
    LMImage::setx2(x);
}

void LMImportBPF::sety2(float y)
{
    if (sameSystemEnds() && y - y1() < smallestExtent)
        y = y1() + smallestExtent;
    LMImage::sety2(y);
    countSteps2();
    // A dragged top snaps to the nearest staff step.
    const float step = bpfStaffStep(staffAssoc());
    // With the staff at 100 and a step of 4, a top at 133 is 8.25 steps up, is counted as 8 and
    // lands on 132.
    if (const LMStaff* end = endStaff(); end != nullptr && step > 0.0f)
        LMImage::sety2(end->y1() + static_cast<float>(steps2()) * step);
    // Each end counts steps from its own staff, so the difference is the height even when the ends
    // stand on different systems.
    m_bpfHeight = step * static_cast<float>(steps2() - steps());
    moveLockButton();
}

void LMImportBPF::adjustToStaff()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr)
        return;
    sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
    // sety1() has only shifted y2 by the start's movement; an end on another system may have moved
    // differently, so y2 is derived afresh.
    setY2FromHeight();
    getExtendedEraseRect();
}

void LMImportBPF::adjustToSpine()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr || score() == nullptr)
        return;
    const MSpine* spine = score()->spineFromMeasure(measureNum());
    // Without a spine the start falls back to the staff's left edge.
    setx1(staff->x1() + (spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f));
    setX2FromBeatPos();
    setY2FromHeight();
    getExtendedEraseRect();
}

// Tries the given page first and then the others in order, taking the first system found at the
// point's height. A negative page means the page of the start measure.
int32_t LMImportBPF::measureUnder(const Point& point, int32_t page) const
{
    const Score* owner = score();
    if (owner == nullptr)
        return measureNum();
    if (page < 0)
        page = owner->pageIndexOfMeasure(measureNum());
    const auto& pages = owner->pageList();
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    // The page of the start first, then the others, for the system under the point.
    std::vector<std::size_t> order;
    if (page >= 0 && static_cast<std::size_t>(page) < pages.size())
        order.push_back(static_cast<std::size_t>(page));
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (static_cast<int32_t>(i) != page)
            order.push_back(i);
    for (const std::size_t index : order) {
        if (!pages[index])
            continue;
        if (const System* system = pages[index]->findSystemFromY(y))
            return owner->findMeasureSameSystemFromCoords(system->firstMeasure(), x, y);
    }
    // No page has a system at that height, so the search stays on the system of the current end
    // measure.
    return owner->findMeasureSameSystemFromCoords(measureNum2(), x, y);
}

void LMImportBPF::setBeatPosFromX2()
{
    if (score() == nullptr)
        return;
    setMeasureNum2(measureUnder({x2(), y2()}, score()->pageIndexOfMeasure(measureNum2())));
    setBeatPos2(endBeatOf(x2(), measureNum2()));
}

Rect LMImportBPF::getEraseRect() const
{
    const LMStaff* staff = staffAssoc();
    const float h = m_bpfHeight;
    float left = x1() - 8.0f;
    float right = x2() + 8.0f;
    float top = y1() + h + 12.0f;
    float bottom = y1() - 12.0f;
    // The connector runs to the staff, on whichever side the box stands.
    const auto reachStaff = [&]() {
        if (staff == nullptr)
            return;
        // Both staff lines enter both comparisons, so the result does not depend on which of them
        // is higher.
        top = std::max({top, staff->bottomLine(), staff->topLine()});
        bottom = std::min({bottom, staff->topLine(), staff->bottomLine()});
    };
    const Score* owner = score();
    if (owner == nullptr || sameSystemEnds()) {
        reachStaff();
    } else {
        const System* start = owner->findSystemFromMeasure(measureNum());
        const System* end = owner->findSystemFromMeasure(measureNum2());
        // Across systems the box runs to the right edge of the start's system and resumes at the
        // left edge of the end's, so the rectangle spans from one edge to the other.
        if (end != nullptr)
            left = end->leftEdge();
        if (start != nullptr)
            right = start->rightEdge();
        if (owner->pageIndexOfMeasure(measureNum()) == owner->pageIndexOfMeasure(measureNum2())) {
            top = y1() + h + 24.0f;
            // y2 is the top of the end's box: one height lower is its bottom, and 12 more is the
            // margin.
            bottom = y2() - (h + 12.0f);
            reachStaff();
        } else {
            // The rest lies on another page: everything below the start.
            bottom = 0.0f;
            top = y1() + h + 24.0f;
            if (const Page* page = owner->findPageOfMeasure(measureNum()); page != nullptr && !page->systemList().empty())
                if (const LMStaff* topStaff = page->systemList().front()->topStaff())
                    top = std::max(top, topStaff->y1() + h + 24.0f);
        }
        // Keeps the 8-point handles inside even where they stand out beyond the system edges.
        left = std::min(left, x1() - 8.0f);
        right = std::max(right, x2() + 8.0f);
    }
    // Negative insets enlarge the rectangle by 4 on each side. On one system with no staff, x 100
    // to 200, y1 300 and height 32 give 88 to 212 across and 284 to 348 up.
    return Rect {left, bottom, right - left, top - bottom}.insetBy(-4.0, -4.0);
}

// ---- Lock ----------------------------------------------------------------------------------------

Point LMImportBPF::lockButtonOrigin() const
{
    const LMStaff* staff = staffAssoc();
    const float bottom = staff != nullptr ? staff->y1() + static_cast<float>(steps()) * staff->staffSpace() : y1();
    return {x1(), bottom + m_bpfHeight};
}

void LMImportBPF::moveLockButton()
{
    if (!m_lockButton)
        return;
    m_lockButton->setFrameOrigin(lockButtonOrigin());
    m_lockButton->setButtonRect();
}

void LMImportBPF::initLockButton()
{
    auto button = std::make_shared<MiniLockButton>(lockButtonOrigin());
    button->setButtonRect();
    button->setState(m_isLocked);
    // The action holds a plain pointer to this function, so the button must not be pressed after
    // the function is gone.
    button->setAction([this](MiniLockButton&) { toggleLock(); });
    // The old button leaves its page before the pointer to it is replaced; afterwards
    // detachButton() could no longer reach it.
    if (m_lockButton)
        detachButton();
    m_lockButton = std::move(button);
    attachButton();
}

void LMImportBPF::toggleLock()
{
    m_isLocked = !m_isLocked;
    if (m_lockButton) {
        m_lockButton->setState(m_isLocked);
        m_lockButton->setNeedsDisplay(true);
    }
}

void LMImportBPF::attachButton()
{
    if (!m_lockButton || score() == nullptr || m_lost)
        return;
    // The start may have moved to another place or page since the button was last shown, so both
    // are set again.
    moveLockButton();
    m_lockButton->putOnPage(score()->pageIndexOfMeasure(measureNum()));
}

void LMImportBPF::detachButton()
{
    // The button itself is kept, so attachButton() can put it back.
    if (m_lockButton && m_lockButton->isOnView())
        m_lockButton->removeFromView();
}

// ---- Markers -------------------------------------------------------------------------------------

bool LMImportBPF::markIsOnPage(const RBMarker& marker, int32_t page) const
{
    const Score* owner = score();
    if (owner == nullptr || !isUsable())
        return false;
    const float p = marker.startPos();
    int32_t home = -1;
    if (measureNum2() > measureNum()) {
        // Adds up the share of the duration passed at each barline. With 4-beat measures, a start
        // on beat 2 of measure 5, 8 beats and a domain of 100, the barlines lie at 25 and 75, so a
        // marker at 30 belongs to measure 6.
        float reached = 0.0f;
        float s = beatPos();
        for (int32_t i = measureNum(); i < measureNum2(); ++i) {
            const MeasureInfo* info = owner->measureInfo(i);
            reached += ((info != nullptr ? info->fullMeasureDur() : 0.0f) - s) / m_bpfDuration;
            s = 0.0f;
            if (reached * m_domain > p) {
                home = i;
                break;
            }
        }
        // What remains belongs to the end measure, up to but not including the end: in that
        // example 75 is still in measure 7, while 100 is on no page.
        if (home < 0 && p < (beatPos2() / m_bpfDuration + reached) * m_domain)
            home = measureNum2();
    } else if (p < beatPos2() / m_bpfDuration * m_domain) {
        home = measureNum();
    }
    return home >= 0 && owner->pageIndexOfMeasure(home) == page;
}

std::optional<LMImportBPF::MarkerDrag> LMImportBPF::beginMarkerDrag(const Point& point, int32_t page)
{
    if (score() == nullptr || m_lost)
        return std::nullopt;
    for (std::size_t k = 0; k < m_markers.size(); ++k) {
        const RBMarker* marker = m_markers[k].get();
        if (marker == nullptr)
            continue;
        const Point at = marker->coord();
        const bool hit = std::abs(point.x - at.x) <= 2.0 && std::abs(point.y - at.y) <= 2.0;
        // Coordinates alone do not tell pages apart, so a marker at the same place on another page
        // is passed over and the search goes on.
        if (hit && markIsOnPage(*marker, page)) {
            MarkerDrag drag;
            drag.index = k;
            drag.last = point;
            drag.page = page;
            drag.lastMeasure = measureUnder(point, page);
            drag.lastBeat = score()->getBeatPosFromXInMeasure(static_cast<float>(point.x), drag.lastMeasure);
            return drag;
        }
    }
    return std::nullopt;
}

void LMImportBPF::continueMarkerDrag(MarkerDrag& drag, const Point& point)
{
    Score* owner = score();
    // A purely vertical move changes nothing, not even the stored last point.
    if (owner == nullptr || drag.index >= m_markers.size() || !m_markers[drag.index] || point.x == drag.last.x)
        return;
    // The system is sought at the previous point's height, so a vertical slip within this step
    // does not change it.
    const int32_t m = measureUnder({point.x, drag.last.y}, drag.page);
    float b = owner->getBeatPosFromXInMeasure(static_cast<float>(point.x), m);
    // The last beat is counted again from the new measure, so that a drag
    // across a barline moves by the beats between the two points.
    if (m < drag.lastMeasure)
        if (const MeasureInfo* info = owner->measureInfo(m))
            drag.lastBeat += info->fullMeasureDur();
    b = std::max(b, 0.0f);
    if (m > drag.lastMeasure)
        if (const MeasureInfo* info = owner->measureInfo(drag.lastMeasure))
            drag.lastBeat -= info->fullMeasureDur();
    const Rect before = getEraseRect();
    doMarkerAdjust(*m_markers[drag.index], drag.index, b - drag.lastBeat);
    owner->setNeedsDisplayInRect(before.united(getEraseRect()));
    // The step is recorded even when doMarkerAdjust() refused it, so a marker stopped near a
    // neighbour can follow again once the pointer turns back.
    drag.lastMeasure = m;
    drag.last = point;
    drag.lastBeat = b;
}

bool LMImportBPF::findAndAdjustMarkerOnPage(const Point& point, const DragSource& drag, int32_t page)
{
    std::optional<MarkerDrag> hit = beginMarkerDrag(point, page);
    if (!hit)
        return false;
    // Runs the whole drag before returning; true means a marker was hit, not that it moved.
    adjustTheMarker2(*m_markers[hit->index], hit->index, point, drag, hit->lastBeat, hit->lastMeasure);
    return true;
}

void LMImportBPF::adjustTheMarker2(
    RBMarker& marker, std::size_t index, const Point& point, const DragSource& drag, float beat, int32_t measure)
{
    // The later steps find the marker by index, so the reference must be the marker at that index.
    if (score() == nullptr || !drag || index >= m_markers.size() || m_markers[index].get() != &marker)
        return;
    MarkerDrag state {index, point, beat, measure, score()->pageIndexOfMeasure(measure)};
    // A drag that never ends still stops: a person's drag is far shorter.
    for (int32_t step = 0; step < 1000000; ++step) {
        const std::optional<Point> next = drag();
        if (!next)
            return;
        continueMarkerDrag(state, *next);
    }
}

bool LMImportBPF::doMarkerAdjust(RBMarker& marker, std::size_t index, float beats)
{
    if (!isUsable() || index >= m_markers.size() || !std::isfinite(beats))
        return false;
    const float h = marker.startPos();
    // The first marker is bounded by the start of the axis, the last by the domain or by the last
    // point of layer 1 if that comes earlier.
    const float prev = index > 0 && m_markers[index - 1] ? m_markers[index - 1]->startPos() : 0.0f;
    float next = index + 1 < m_markers.size() && m_markers[index + 1] ? m_markers[index + 1]->startPos() : m_domain;
    if (!m_layers[0].empty())
        next = std::min(next, m_layers[0].back().getX());
    // With 8 beats over a domain of 100, one beat is 12.5 axis units.
    const float dx = beats / m_bpfDuration * m_domain;
    const float n = h + dx;
    // Written as a negated test so that a NaN position is refused as well.
    if (!(n >= prev + markerGap && n <= next - markerGap))
        return false;
    if (n > prev + markerGap && n < next - markerGap) {
        // Each layer shares the axis, so all are stretched alike. With neighbours at 20 and 80 and
        // the marker going from 40 to 52.5, a point at 30 goes to 36.25 and one at 60 to 66.25.
        // Points at the neighbours stay, the order is kept, and the conditions ensure that neither
        // divisor is zero.
        for (std::vector<BreakPoint>& layer : m_layers)
            for (BreakPoint& point : layer) {
                const float v = point.getX();
                if (prev < v && v <= h)
                    point.setX(v + (v - prev) / (h - prev) * dx);
                else if (h < v && v < next)
                    point.setX(v + (next - v) / (next - h) * dx);
            }
    }
    marker.setStartPos(n);
    return true;
}

void LMImportBPF::adjustMarkerAtFromToUsing(
    RBMarker& marker, std::size_t index, float from, float to, float origin, float width)
{
    if (!(width != 0.0f) || !std::isfinite(width))
        return;
    // With origin 10, width 200 and a domain of 100, a view x of 50 is 20 on the axis.
    const float a = (from - origin) / width * m_domain;
    const float b = (to - origin) / width * m_domain;
    // Unlike doMarkerAdjust(), nothing here checks markerGap: the caller must keep the target
    // between the neighbours, or stretched points could pass them.
    adjustBeatPointsFromToWithMarker(a, b, index);
    marker.setStartPos(b);
}

void LMImportBPF::adjustBeatPointsFromToWithMarker(float from, float to, std::size_t index)
{
    // An index one past the list is accepted too: the last marker is then the left neighbour.
    const float prev = index > 0 && index - 1 < m_markers.size() && m_markers[index - 1] ? m_markers[index - 1]->startPos() : 0.0f;
    float next = index + 1 < m_markers.size() && m_markers[index + 1] ? m_markers[index + 1]->startPos() : m_domain;
    if (!m_layers[0].empty())
        next = std::min(next, m_layers[0].back().getX());
    const float dx = to - from;
    if (dx == 0.0f)
        return;
    // The old place `from` divides the two sides. Moving from 20 to 30 between 0 and 100 takes a
    // point at 10 to 15 and one at 60 to 65.
    for (std::vector<BreakPoint>& layer : m_layers)
        for (BreakPoint& point : layer) {
            const float v = point.getX();
            if (prev < v && v <= from)
                point.setX(v + (v - prev) / (from - prev) * dx);
            else if (from < v && v < next)
                point.setX(v + (next - v) / (next - from) * dx);
        }
}

}  // namespace tessarel
