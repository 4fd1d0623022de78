// Where a tuplet puts its bracket and number: the two ends from the first and
// last events, the side, clearing the events between, and the nested levels.
#include "model/beams/LMTuplet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/beams/LMBeam.h"
#include "model/beams/TupletData.h"
#include "model/beams/TupletMember.h"
#include "model/core/Utilities.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The more outward of two heights on a side (1 above, -1 below).
float outward(int32_t direction, float a, float b)
{
    return direction == 1 ? std::max(a, b) : std::min(a, b);
}

bool isRestEvent(const LMImage* event)
{
    return event != nullptr && isAnyRest(event->routineCode());
}

// The side a tuplet within one beam group takes when the group's members stand
// on two staves and its beam runs between them: towards the middle of the
// room there, so that the number reaches neither staff. On the stems' side, a
// beam near the lower staff whose first stem points down would put the number
// on that staff's lines. 0 when the beam runs elsewhere (over or under both
// staves, or on one staff): the number then follows the first stem.
int32_t sideBetweenStaves(const LMBeam& beam, const LMImage& start, const LMImage& end)
{
    if (!beam.crossesStaves())
        return 0;
    const auto [upper, lower] = LMBeam::outerStavesOf(beam.noteList());
    if (upper == nullptr || lower == nullptr || upper == lower)
        return 0;
    const float floor = lower->topLine();
    const float ceiling = upper->bottomLine();
    const float level = (start.y2() + end.y2()) / 2.0f;
    if (level <= floor || level >= ceiling)
        return 0;
    return level < (floor + ceiling) / 2.0f ? 1 : -1;
}

// How far past an event's stem end the beams of its group reach on a side:
// nothing on the stem's own side, the beams stacked towards the head on the
// other.
float beamsBeyondStemEnd(const LMBeam& beam, const LMImage& event, int32_t side)
{
    if (TupletMember(&event).direction() == side)
        return 0.0f;
    return static_cast<float>(side) * static_cast<float>(beam.findMaxBeamsAround(&event) - 1) * beam.beamSpacing();
}

// Whether the tuplet lies within one beam group that runs between two staves,
// its number beside the beam whichever way the stems point.
bool besideBeamBetweenStaves(const LMImage* start, const LMImage* end)
{
    if (start == nullptr || end == nullptr)
        return false;
    const TupletMember first(start);
    const TupletMember last(end);
    return first.isBeamed() && first.beam() && last.beam() == first.beam()
        && sideBetweenStaves(*first.beam(), *start, *end) != 0;
}

}  // namespace

float LMTuplet::calcX1() const
{
    if (startNote() == nullptr)
        return x1();
    const TupletMember start(startNote());
    if (start.beam() && (start.direction() == m_direction || besideBeamBetweenStaves(startNote(), endNote())))
        return start.stemPos(m_musicFont);
    return start.leftEdge();
}

float LMTuplet::calcX2() const
{
    if (endNote() == nullptr)
        return x2();
    const TupletMember end(endNote());
    if (end.beam() && (end.direction() == m_direction || besideBeamBetweenStaves(startNote(), endNote())))
        return end.stemPos(m_musicFont);
    float x = end.rightEdge();
    if (!end.beam() && startNote() != nullptr && end.noteDuration() > TupletMember(startNote()).noteDuration())
        x += 0.14f * pointSize();
    return x;
}

float LMTuplet::endHeight(const LMImage* event)
{
    const TupletMember member(event);
    const float ps = pointSize();
    const auto side = static_cast<float>(m_direction);
    if (!member.isNoteLike())
        return event->y1() + side * 0.5f * ps;
    const float r = m_direction == 1 ? std::max(event->y1(), event->y2()) : std::min(event->y1(), event->y2());
    // Beyond the head a little more room than beyond the stem end.
    return r == event->y1() ? r + side * 0.65f * ps : r + side * 0.35f * ps;
}

float LMTuplet::calcY1()
{
    LMImage* start = startNote();
    LMImage* end = endNote();
    if (start == nullptr || end == nullptr)
        return y1();
    const int32_t atEntry = m_direction;
    const TupletMember first(start);
    const TupletMember last(end);
    if (m_forceDirection == 0)
        m_direction = first.direction() != last.direction() ? 1 : first.direction();
    float h = endHeight(start);
    // Within one beam group the number follows the beam.
    if (m_forceDirection == 0 && first.isBeamed() && first.beam() && last.beam() == first.beam()) {
        const int32_t between = sideBetweenStaves(*first.beam(), *start, *end);
        m_direction = between != 0 ? between : first.direction();
        h = start->y2() + static_cast<float>(m_direction) * 0.35f * pointSize();
        if (between != 0)
            h += beamsBeyondStemEnd(*first.beam(), *start, m_direction);
    }
    if (isRestEvent(start) && !isRestEvent(end)) {
        sety1(h);
        const float level = outward(m_direction, h, calcY2());
        sety1(level);
        sety2(level);
        h = level;
    }
    if (m_direction != atEntry)
        adjustForNestedTuplets();
    return h;
}

float LMTuplet::calcY2()
{
    LMImage* start = startNote();
    LMImage* end = endNote();
    if (start == nullptr || end == nullptr)
        return y2();
    const TupletMember first(start);
    const TupletMember last(end);
    float h = endHeight(end);
    if (m_forceDirection == 0 && first.isBeamed() && first.beam() && last.beam() == first.beam()) {
        const int32_t between = sideBetweenStaves(*first.beam(), *start, *end);
        m_direction = between != 0 ? between : first.direction();
        h = end->y2() + static_cast<float>(m_direction) * 0.35f * pointSize();
        if (between != 0)
            h += beamsBeyondStemEnd(*first.beam(), *end, m_direction);
    }
    if (isRestEvent(end) && !isRestEvent(start)) {
        h = outward(m_direction, h, y1());
        sety2(h);
    }
    return h;
}

void LMTuplet::checkNoteOverlaps()
{
    if (noteList().empty())
        return;
    const TupletMember first(noteList().front());
    const TupletMember last(noteList().back());
    if (first.isBeamed() && first.beam() && last.beam() == first.beam())
        return;
    const float ps = pointSize();
    const auto side = static_cast<float>(m_direction);
    const float width = x2() - x1();
    for (auto it = noteList().begin() + 1; it != noteList().end(); ++it) {
        LMImage* event = *it;
        const TupletMember member(event);
        if (!member.isNoteLike() || event == endNote())
            continue;
        float p = member.direction() == m_direction ? event->y2() : event->y1();
        p += side * 0.35f * ps;
        // A bracket with no width (both ends at one x) is level at its left end.
        const float line = std::fabs(width) > 1.0e-4f ? y1() + (y2() - y1()) * (event->x1() - x1()) / width : y1();
        const float overlap = p - line;
        if ((m_direction == 1 && overlap > 0.0f) || (m_direction == -1 && overlap < 0.0f)) {
            sety1(y1() + overlap);
            sety2(y2() + overlap);
        }
    }
}

void LMTuplet::placeEnds()
{
    if (startNote() == nullptr || endNote() == nullptr)
        return;
    const float left = calcY1();
    // A rest's end goes out as far as the left end at least: it measures
    // against this placing's left end, not the one a former placing left.
    sety1(left + m_yOffset1);
    const float right = calcY2();
    // A tuplet from a rest to a note lies level at the more outward height.
    const bool level = isRestEvent(startNote()) && !isRestEvent(endNote());
    sety2((level ? left : right) + m_yOffset2);
    setx1(calcX1() + m_xOffset1);
    setx2(calcX2() + m_xOffset2);
    if (m_yOffset1 == 0.0f && m_yOffset2 == 0.0f)
        checkNoteOverlaps();
    clearInnerTuplets();
}

void LMTuplet::clearInnerTuplets()
{
    if (m_isNested)
        return;
    // The nesting offset moves the outer bracket past its own ends only; inner
    // brackets that stand further out (over a beam, say) would still meet it, and
    // the two numbers would print over each other.
    const float clearance = static_cast<float>(m_direction) * 0.5f * pointSize();
    const float width = x2() - x1();
    for (LMImage* event : noteList()) {
        const TupletMember member(event);
        LMTuplet* inner = member.drawsTuplet(2) ? member.tupletImage(2).get() : nullptr;
        if (inner == nullptr || inner == this || inner->startNote() == nullptr || inner->endNote() == nullptr)
            continue;
        inner->placeEnds();
        for (const auto& [x, y] : {std::pair {inner->x1(), inner->y1()}, std::pair {inner->x2(), inner->y2()}}) {
            const float line = std::fabs(width) > 1.0e-4f ? y1() + (y2() - y1()) * (x - x1()) / width : y1();
            const float overlap = y + clearance - line;
            if ((m_direction == 1 && overlap > 0.0f) || (m_direction == -1 && overlap < 0.0f)) {
                sety1(y1() + overlap);
                sety2(y2() + overlap);
            }
        }
    }
}

void LMTuplet::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
    m_yOffset1 = y1() - calcY1();
    m_xOffset1 = x1() - calcX1();
}

void LMTuplet::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
    m_yOffset2 = y2() - calcY2();
    m_xOffset2 = x2() - calcX2();
}

void LMTuplet::straightenTuplet()
{
    if (startNote() == nullptr || endNote() == nullptr)
        return;
    const TupletMember start(startNote());
    if (start.beam() && start.direction() == m_direction) {
        m_yOffset1 = 0.0f;
        m_yOffset2 = 0.0f;
        sety1(calcY1());
        sety2(calcY2());
    } else {
        m_yOffset2 = 0.0f;
        sety1(calcY1());
        sety2(calcY2());
        m_yOffset2 = y1() - y2() + m_yOffset1;
    }
    adjustForNestedTuplets();
}

void LMTuplet::flipTuplet()
{
    m_direction = m_direction == 1 ? -1 : 1;
    m_forceDirection = m_direction;
    m_yOffset1 = -m_yOffset1;
    m_yOffset2 = -m_yOffset2;
}

void LMTuplet::takeLookOf(const TupletData& data)
{
    if (data.hasBracket() != 0)
        setHasBracket(data.hasBracket() == 2);
    if (data.hasRatio() != 0)
        setShowRatio(data.hasRatio() == 2);
    if (data.aboveOrBelow() == 1 || data.aboveOrBelow() == 2) {
        m_direction = data.aboveOrBelow() == 1 ? 1 : -1;
        m_forceDirection = m_direction;
    }
}

void LMTuplet::setInnerTupletLocation()
{
    calcY1();
    m_yOffset1 = 0.0f;
    m_yOffset2 = 0.0f;
}

void LMTuplet::setOuterTupletLocation()
{
    calcY1();
    const float shift = (m_direction == 1 ? 1.0f : -1.0f) * pointSize() / 3.5f;
    m_yOffset1 = shift;
    m_yOffset2 = shift;
}

void LMTuplet::adjustForNestedTuplets()
{
    if (m_isNested)
        return;
    const bool holdsInner = std::any_of(noteList().begin(), noteList().end(), [](LMImage* event) {
        const TupletMember member(event);
        return member.drawsTuplet(2) && member.tupletImage(2);
    });
    if (!holdsInner)
        return;
    // Not through setOuterTupletLocation: its side is the one just chosen.
    const float shift = (m_direction == 1 ? 1.0f : -1.0f) * pointSize() / 3.5f;
    m_yOffset1 = shift;
    m_yOffset2 = shift;
}

Rect LMTuplet::getEraseRect() const
{
    const double ps = pointSize();
    return {x1() - 0.125 * ps, std::min(y1(), y2()) - 0.25 * ps, (x2() - x1()) + 0.25 * ps,
        std::fabs(y2() - y1()) + 0.5 * ps};
}

Rect LMTuplet::getExtendedEraseRect()
{
    placeEnds();
    Rect bounds = getEraseRect();
    if (!noteList().empty())
        bounds = bounds.united(noteList().front()->getExtendedEraseRect());
    setImageBounds(bounds);
    return bounds;
}

}  // namespace tessarel
