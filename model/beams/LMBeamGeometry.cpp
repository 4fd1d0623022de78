// Beam geometry: the group's stem side, the slope from its outer members, stems
// lengthened and cut at the beam, straightening, flipping and the beam's area.
#include "model/beams/LMBeam.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <vector>

#include "model/beams/BeamMember.h"
#include "model/beams/LMSubBeam.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The test takes in both end codes, so it holds as long as the rest codes form one unbroken range
// from FirstRest to LastRest.
bool isRestCode(int32_t code)
{
    return code >= RoutineCode::FirstRest && code <= RoutineCode::LastRest;
}

// Without a staff the space is taken as an eighth of the member's point size: at 24 points that
// gives 3. Callers thus get a length to divide by or compare with even for a member that stands on
// no staff.
float staffSpaceOf(const LMImage& member)
{
    return member.staffAssoc() != nullptr ? member.staffAssoc()->staffSpace() : member.pointSize() * 0.125f;
}

}  // namespace

float LMBeam::beamSpacing() const
{
    return preferences().beamSpacing() * pointSize();
}

float LMBeam::beamThickness() const
{
    return preferences().beamThickness() * pointSize();
}

// ---- Direction and slope ---------------------------------------------------------------------------

int32_t LMBeam::getBeamDirection(std::span<LMImage* const> list) const
{
    // The order of the tests is the order of rank: no members gives -1, then a direction forced on
    // the first member wins over the heads, and the heads decide last. A direction forced on a
    // later member is not looked at.
    if (list.empty())
        return -1;
    const BeamMember first(list.front());
    if (first.forceDirection() != 0)
        return first.forceDirection();
    const float middle = list.front()->staffAssoc() != nullptr ? list.front()->staffAssoc()->midLine() : 0.0f;
    float furthest = 0.0f;
    // Starting below zero lets the first member in even when it stands right on the middle line,
    // at distance 0.
    float distance = -1.0f;
    for (LMImage* member : list) {
        const float y = BeamMember(member).furthestY1();
        // With >= the later of two equally distant heads decides. For a middle of 100 and heads at
        // 90 and then 110, both 10 away, 110 is kept and the answer is -1.
        if (std::fabs(y - middle) >= distance) {
            distance = std::fabs(y - middle);
            furthest = y;
        }
    }
    // Page heights grow upwards, so a furthest head below the middle line gives stems up (1). A
    // head exactly on the middle line gives -1.
    return furthest < middle ? 1 : -1;
}

void LMBeam::smartBeam(std::span<LMImage* const> list)
{
    if (list.empty())
        return;
    // The direction is settled once from the whole list before a member is touched, so that
    // turning one stem can't change the answer for the next.
    const int32_t direction = getBeamDirection(list);
    for (LMImage* member : list)
        BeamMember(member).checkStemFlip(direction);
    smartBeamWithDir(list, direction);
}

// Order matters here: the outer stem ends fix the line, the inner stems are then cut to it, and
// only then can short stems be measured. The members must already have their stems on the side
// given by `direction`, as this method turns none.
void LMBeam::smartBeamWithDir(std::span<LMImage* const> list, int32_t direction)
{
    if (list.empty())
        return;
    adjustBeamAngle(list, direction);
    for (std::size_t i = 1; i + 1 < list.size(); ++i)
        clipStem(list[i]);
    checkShortStems(list, direction);
}

void LMBeam::adjustBeamAngle(std::span<LMImage* const> list, int32_t direction)
{
    if (list.size() < 2)
        return;
    LMImage* f = list.front();
    LMImage* g = list.back();
    const BeamMember first(f);
    const BeamMember last(g);
    // Above 0 the first member stands higher than the last, so the beam falls to the right; below
    // 0 it rises.
    const float dy = first.beamNotePos() - last.beamNotePos();
    const float dx = g->x1() - f->x1();
    const float space = staffSpaceOf(*f);
    // Adds the distance between the two staves to the last member's steps, so that both are
    // counted from the first member's staff. A last staff 60 lower with a space of 6 gives -10; on
    // one staff it is 0.
    const float staffOffset = f->staffAssoc() != nullptr && g->staffAssoc() != nullptr && space > 0.0f
        ? std::trunc((g->staffAssoc()->y1() - f->staffAssoc()->y1()) / space)
        : 0.0f;
    const int32_t h = std::abs(last.steps() + static_cast<int32_t>(staffOffset) - first.steps());
    // A rest at an end gives no melody to slant with: it takes the other end's height and the beam
    // lies level. This comes before the slant, which would otherwise be reckoned from the rest's
    // position.
    if (isRestCode(f->routineCode())) {
        f->sety2(g->y2());
        return;
    }
    if (isRestCode(g->routineCode())) {
        g->sety2(f->y2());
        return;
    }
    const float fall = slantFor(dy, dx, h, space);
    // With no slant to give, both stem ends stay at the heights they came in with; they are not
    // made level here.
    if (fall == 0.0f)
        return;
    // The end that reaches furthest in the stems' direction stays and the other is set from it, by
    // `fall`. With stems up, the first end at 200 and a fall of 6, a falling melody puts the last
    // end at 194. Moving the further end instead would draw the beam in towards its own head.
    if (dy > 0.0f) {
        if (direction == -1)
            f->sety2(g->y2() + fall);
        else
            g->sety2(f->y2() - fall);
    } else {
        if (direction == -1)
            g->sety2(f->y2() + fall);
        else
            f->sety2(g->y2() - fall);
    }
}

// The fall is a fifth of the heads' distance, kept between one and three times `step`. With a step
// of 5, a distance of 30 gives 6, 10 gives 5 and 100 is held at 15. The result has no sign; the
// caller chooses which way it goes.
float LMBeam::slantFor(float dy, float dx, int32_t steps, float step)
{
    // A vertical group (both ends at one x) keeps its slope at 0.
    if (steps < 2 || dx == 0.0f || std::fabs(dy) / dx < 0.1f)
        return 0.0f;
    // Heads less than two steps apart, or rising less than a tenth of the width, were turned away
    // above: 5 over a width of 60 is about 0.08 and stays level. A negative width ends there too,
    // as the quotient is then not above 0.
    return std::min(3.0f * step, std::max(step, std::fabs(dy) / 5.0f));
}

void LMBeam::checkShortStems(std::span<LMImage* const> list, int32_t direction)
{
    // A member's view is made where it is asked, not kept in a list: a
    // whole-score flip would allocate one list a group.
    for (LMImage* member : list) {
        const BeamMember view(member);
        const int32_t height = view.stemHeightInSteps();
        const int32_t minimum = view.minimumSteps();
        // Multiplying by `direction` makes a stem on the right side count as positive, up or down.
        // For direction -1, height -4 and minimum 6, the stem counts as 4 and `by` becomes -2, two
        // steps further down.
        if (direction * height < minimum) {
            const int32_t by = (minimum - direction * height) * direction;
            // The whole group moves by the same amount, which keeps the slant and the cuts of the
            // inner stems. The move goes in the stems' direction, so members already checked don't
            // become short again, and later ones are measured from their new ends.
            for (LMImage* other : list)
                BeamMember(other).alterY2(by);
        }
    }
}

// ---- The reference line ---------------------------------------------------------------------------

float LMBeam::referenceStart() const
{
    return startNote() != nullptr ? startNote()->y2() : 0.0f;
}

// The end stem may run through the stacked beams to the last of them, so its y2 is not yet on the
// first line. This takes that reach off again: with two beams, a spacing of 3, both directions 1
// and y2 at 103, the line ends at 100.
float LMBeam::referenceEnd() const
{
    if (endNote() == nullptr)
        return 0.0f;
    const float s = beamSpacing();
    const int32_t m = calcMinBeams();
    const int32_t d0 = startDirection();
    const int32_t endDirection = beamMemberDirection(*endNote());
    float y = endNote()->y2();
    if (m >= 2 && endDirection == d0)
        y -= static_cast<float>(m - 1) * s * static_cast<float>(d0);
    // A last run with more beams than the minimum adds its surplus lines to the reach when it
    // stacks the way the end stem points. A third beam in the example above means 3 more to take
    // off.
    if (const LMSubBeam* last = lastSubBeam();
        last != nullptr && last->numBeams() > m && last->direction() == endDirection)
        y -= static_cast<float>(last->numBeams() - m) * s * static_cast<float>(last->direction());
    return y;
}

// The stack grows from the first line by startDirection(), so the first line is itself the top
// unless the stack goes upwards. Three beams at spacing 3 going up from 100 have their top at 106.
float LMBeam::getTopBeamStart() const
{
    const int32_t m = calcMinBeams();
    const int32_t d0 = startDirection();
    if (m >= 2 && d0 != -1)
        return referenceStart() + static_cast<float>(m - 1) * beamSpacing() * static_cast<float>(d0);
    return referenceStart();
}

// The mirror of getTopBeamStart: only a stack going downwards has its lowest line away from the
// first one, so three beams at spacing 3 from 100 reach 94.
float LMBeam::getBottomBeamStart() const
{
    const int32_t m = calcMinBeams();
    const int32_t d0 = startDirection();
    if (m >= 2 && d0 != 1)
        return referenceStart() + static_cast<float>(m - 1) * beamSpacing() * static_cast<float>(d0);
    return referenceStart();
}

float LMBeam::getTopBeamEnd() const
{
    return referenceEnd();
}

float LMBeam::getBottomBeamEnd() const
{
    return referenceEnd();
}

// Straight line through the two reference points, so an end stem's reach past the first beam does
// not tilt it. From (10, 100) to (50, 108), x = 20 gives 102. An x outside the ends is carried on
// along the line. The fallback covers a missing end and two stems at one x, where the division
// would be by zero.
float LMBeam::referenceLineAt(float x, float fallback) const
{
    if (startNote() == nullptr || endNote() == nullptr)
        return fallback;
    const float xs = BeamMember(startNote()).stemPos(m_musicFont);
    const float xe = BeamMember(endNote()).stemPos(m_musicFont);
    if (xs == xe)
        return fallback;
    const float rs = referenceStart();
    const float re = referenceEnd();
    return rs + (x - xs) * (re - rs) / (xe - xs);
}

// Runs through the bare stem ends, unlike referenceLineAt, so the two differ wherever the end stem
// reaches past the first line.
float LMBeam::getNewY(float x) const
{
    if (startNote() == nullptr || endNote() == nullptr)
        return 0.0f;
    const float xs = BeamMember(startNote()).stemPos(m_musicFont);
    const float xe = BeamMember(endNote()).stemPos(m_musicFont);
    if (xs == xe)
        return startNote()->y2();
    return startNote()->y2() + (x - xs) * (endNote()->y2() - startNote()->y2()) / (xe - xs);
}

// Works out where a stem should stop, without moving it. The result rests on the two outer stem
// ends and the runs' directions, so both must be settled first. The member's own y2 comes back
// where no line can be drawn.
float LMBeam::calcIntersection(const LMImage* member) const
{
    if (member == nullptr || startNote() == nullptr || endNote() == nullptr)
        return member != nullptr ? member->y2() : 0.0f;
    const BeamMember x(const_cast<LMImage*>(member));
    const float stem = x.stemPos(m_musicFont);
    if (m_subBeams.empty()) {
        const float xs = BeamMember(startNote()).stemPos(m_musicFont);
        const float xe = BeamMember(endNote()).stemPos(m_musicFont);
        if (xs == xe)
            return member->y2();
        return startNote()->y2() + (stem - xs) * (endNote()->y2() - startNote()->y2()) / (xe - xs);
    }
    float y = referenceLineAt(stem, member->y2());
    const float s = beamSpacing();
    const int32_t m = calcMinBeams();
    const int32_t d0 = startDirection();
    const float head = member->y1();
    // A stem meets the stack from the other side when its head lies opposite to where the stack
    // grows. It must then cross to the far line, or it would stop short of the outer beams.
    const auto fromOtherSide = [head](float line, int32_t side) {
        return (side == 1 && head <= line) || (side == -1 && head > line);
    };
    // For a line at 100, two beams, spacing 3 and a stack going up, a head at 70 has its stem end
    // at 103, while a head at 130 meets the first line and stays at 100.
    if (m >= 2 && fromOtherSide(y, d0))
        y += static_cast<float>(m - 1) * s * static_cast<float>(d0);
    // Only the beams beyond the minimum are added, as the others are already counted. The side is
    // judged again from the y just moved and from this run's own direction, which may differ from
    // the stack's. A third beam upwards takes 103 to 106.
    if (const LMSubBeam* run = locatedSubBeamWith(member);
        run != nullptr && run->numBeams() > m && fromOtherSide(y, run->direction()))
        y += static_cast<float>(run->numBeams() - m) * s * static_cast<float>(run->direction());
    return y;
}

// The outer members are left alone because the line is drawn through their stem ends: cutting one
// would move the line under the others. Cutting an inner stem twice gives the same result while
// the ends stay.
void LMBeam::clipStem(LMImage* member)
{
    if (member == nullptr || member == startNote() || member == endNote())
        return;
    member->sety2(calcIntersection(member));
}

// Here the run's direction decides whether the line is moved across the stack, not the side of the
// member's head as in calcIntersection. With two beams, spacing 3 and a stack going down from 100,
// a run directed upwards gets 97.
float LMBeam::calcMasterIntersectionWith(const LMImage* member, const LMSubBeam& run) const
{
    const float stem = BeamMember(const_cast<LMImage*>(member)).stemPos(m_musicFont);
    float y = referenceLineAt(stem, member->y2());
    const int32_t m = calcMinBeams();
    const int32_t d0 = startDirection();
    if (m >= 2 && run.direction() != d0)
        y += static_cast<float>(m - 1) * beamSpacing() * static_cast<float>(d0);
    return y;
}

// Carries a height along the beam's slope, for a piece that must lie parallel to it. On a line
// rising 8 over 40, going 10 to the right adds 2 to y1.
float LMBeam::calcShortBeamY(float x1, float x2, float y1) const
{
    if (startNote() == nullptr || endNote() == nullptr)
        return y1;
    const float xs = BeamMember(startNote()).stemPos(m_musicFont);
    const float xe = BeamMember(endNote()).stemPos(m_musicFont);
    if (xs == xe)
        return y1;
    return y1 + (x2 - x1) * (referenceEnd() - referenceStart()) / (xe - xs);
}

// ---- Straightening, flipping and re-placing ---------------------------------------------------------

void LMBeam::clipInnerStems()
{
    // Clipping moves stem ends, never the members: the list is read in place.
    const std::vector<LMImage*>& list = noteList();
    // Writing i + 1 < size() rather than i < size() - 1 matters for an empty list, where the
    // unsigned subtraction would wrap round.
    for (std::size_t i = 1; i + 1 < list.size(); ++i)
        clipStem(list[i]);
}

void LMBeam::checkChordDirections(bool adjustAccidentals) const
{
    for (LMImage* member : noteList())
        if (member->routineCode() == 73 || member->routineCode() == 173)
            BeamMember(member).checkDirection(adjustAccidentals);
}

// Levels the beam by moving one outer stem end to the other. `b` is how far the end stem reaches
// past the first line; it is added or taken off so that the line is level rather than the two stem
// ends.
void LMBeam::straightenBeam()
{
    LMImage* start = startNote();
    LMImage* end = endNote();
    if (start == nullptr || end == nullptr)
        return;
    const float s = beamSpacing();
    const int32_t m = calcMinBeams();
    const int32_t endDirection = beamMemberDirection(*end);
    float b = 0.0f;
    if (m >= 2 && beamMemberDirection(*start) != endDirection)
        b = static_cast<float>(m - 1) * s * static_cast<float>(endDirection);
    if (const LMSubBeam* last = lastSubBeam();
        last != nullptr && last->numBeams() > m && last->direction() == endDirection)
        b += static_cast<float>(last->numBeams() - m) * s * static_cast<float>(last->direction());
    const float ys = start->y2();
    const float ye = end->y2();
    // For a start direction of -1 the higher end stays, otherwise the lower. With -1 and ends at
    // 110 and 104, the end stem goes to 110 + b. Equal ends fall to the other branch, which sets
    // the start from the end.
    const bool startStays = startDirection() == -1 ? ys > ye : ys < ye;
    if (startStays)
        end->sety2(ys + b);
    else
        start->sety2(ye - b);
    clipInnerStems();
    checkChordDirections(true);
}

bool LMBeam::crossesStaves() const
{
    if (noteList().empty())
        return false;
    const LMStaff* staff = noteList().front()->staffAssoc();
    return std::any_of(
        noteList().begin(), noteList().end(), [staff](const LMImage* member) { return member->staffAssoc() != staff; });
}

LMBeam::OuterStaves LMBeam::outerStavesOf(std::span<LMImage* const> members)
{
    OuterStaves staves;
    for (const LMImage* member : members) {
        const LMStaff* staff = member != nullptr ? member->staffAssoc() : nullptr;
        // One member without a staff empties the whole answer, so callers must test for null
        // before using either staff. Members on a single staff give that staff as both upper and
        // lower.
        if (staff == nullptr)
            return {};
        if (staves.upper == nullptr || staff->bottomLine() > staves.upper->bottomLine())
            staves.upper = staff;
        if (staves.lower == nullptr || staff->topLine() < staves.lower->topLine())
            staves.lower = staff;
    }
    return staves;
}

void LMBeam::checkForStraightBeam()
{
    LMImage* first = noteList().empty() ? nullptr : noteList().front();
    LMImage* last = noteList().empty() ? nullptr : noteList().back();
    if (first == nullptr || !isAnyNote(first->routineCode()) || !isAnyNote(last->routineCode()))
        return;
    const int32_t firstDirection = beamMemberDirection(*first);
    // Only a beam whose outer stems point different ways, or one that crosses staves, is levelled
    // here. An ordinary beam keeps its slant.
    if (firstDirection == beamMemberDirection(*last) && !crossesStaves())
        return;
    if (std::fabs(first->y2() - last->y2()) > 3.0f * staffSpaceOf(*first))
        return;
    const float count = m_subBeams.empty() ? 1.0f : static_cast<float>(m_subBeams.front()->numBeams());
    // The common height lies beyond both ends in the first stem's direction, further out with more
    // beams. For direction -1, ends at 100 and 96 and a count of 2, it is 96 - 4 = 92.
    const float y = firstDirection == -1 ? std::min(first->y2(), last->y2()) - 2.0f * count
                                         : std::max(first->y2(), last->y2()) + 2.0f * count;
    first->sety2(y);
    last->sety2(y);
}

void LMBeam::flipBeam()
{
    // Flipping turns stems and keeps the members: the list is read in place.
    const std::vector<LMImage*>& list = noteList();
    if (list.empty())
        return;
    for (LMImage* member : list)
        BeamMember(member).flipStem();
    // Read after the flip, so this is the new side. The runs are then set to the opposite
    // direction, so that they stack back towards the heads.
    const int32_t first = beamMemberDirection(*list.front());
    smartBeamWithDir(list, first);
    for (const auto& run : m_subBeams)
        run->setBeamDirection(-first);
    // The inner stems were cut while the runs still stacked to the old side.
    clipInnerStems();
}

void LMBeam::setDefaultStems()
{
    for (LMImage* member : noteList())
        BeamMember(member).setDefaultStem();
}

void LMBeam::resetStems()
{
    // A beam between two staves keeps its stems' sides: turning them to one
    // side would draw it as on one staff, its notes on the other staff's lines.
    // It stands in the middle of the room again, as a new one does, so that
    // a command and its undo, each setting the stems again, give back what
    // they found.
    if (standsBetweenStaves()) {
        placeBetweenStaves();
        return;
    }
    const std::vector<LMImage*>& list = noteList();
    smartBeam(list);
    if (list.empty() || m_subBeams.empty())
        return;
    const int32_t first = beamMemberDirection(*list.front());
    // The sum is 0 when the first run already stacks against the stems, as 1 and -1 do, and the
    // runs are then left as they are. Only the first run is asked, and its answer stands for all.
    if (first + m_subBeams.front()->direction() != 0)
        for (const auto& run : m_subBeams)
            run->setBeamDirection(-first);
}

void LMBeam::adjustAllStems()
{
    adjustAllStemsMeasured();
}

std::optional<Rect> LMBeam::adjustAllStemsMeasured()
{
    // Each step builds on the one before: the slant starts from the default stem ends, resetting
    // may turn the runs, the inner stems are cut again to suit, and the areas are measured from
    // the final ends.
    setDefaultStems();
    resetStems();
    clipInnerStems();
    return measureMembers();
}

std::optional<Rect> LMBeam::measureMembers()
{
    const std::vector<LMImage*>& members = noteList();
    // Each lone note's area is the whole group's: measured once for all of
    // them rather than once a member. Chords and rests measure themselves.
    const bool loneNotes = std::all_of(members.begin(), members.end(), [this](const LMImage* member) {
        // A chord, a note within a chord or a note whose beam() is another beam makes the whole
        // group measure member by member. The cast below relies on this test having let only notes
        // through.
        if (member == nullptr || !isAnyNote(member->routineCode()) || isAChord(member->routineCode()))
            return false;
        const auto* note = static_cast<const LMNote*>(member);
        return note->chord() == nullptr && note->beam().get() == this;
    });
    // all_of is true for an empty list, so emptiness needs its own test. The empty optional tells
    // the caller that no single group area was worked out.
    if (!loneNotes || members.empty()) {
        for (LMImage* member : members)
            member->getExtendedEraseRect();
        return std::nullopt;
    }
    const Rect group = getGroupEraseRect();
    // A negative inset widens: the members' bounds reach 4 further on every side than the group
    // area that is returned.
    const Rect area = group.insetBy(-4.0, -4.0);
    for (LMImage* member : members)
        member->setImageBounds(area);
    return group;
}

void LMBeam::redrawBeam()
{
    adjustAllStems();
    drawBeamGroup();
}

void LMBeam::clipAllStems()
{
    if (noteList().size() < 2)
        return;
    // The direction is read off the first member's present stem, so the stems must already be on
    // their final side. Unlike smartBeamWithDir, no short stem is lengthened afterwards.
    const std::vector<LMImage*> list = noteList();
    // The slant between two staves is not an ordinary beam's: its ends stay.
    if (!standsBetweenStaves())
        adjustBeamAngle(list, list.front()->y2() > list.front()->y1() ? 1 : -1);
    clipInnerStems();
}

// Call this after the member's stem end has moved, with its height from before. Moving the start
// or an inner stem carries the beam along unslanted: from 100 to 106, the other outer ends go up
// by 6. Moving the end stem shifts no other end and so changes the slant.
void LMBeam::adjustBeamWith(LMImage* member, float previousStemEnd, bool adjustAccidentals)
{
    if (member == nullptr)
        return;
    const float delta = member->y2() - previousStemEnd;
    // The difference is taken from the note itself first; after that its chord stands in, as the
    // comparison with the start and end members needs the chord.
    if (const LMNote* note = BeamMember(member).note(); note != nullptr && note->chord() != nullptr)
        member = note->chord();
    if (member == startNote()) {
        if (endNote() != nullptr)
            endNote()->sety2(endNote()->y2() + delta);
    } else if (member != endNote()) {
        if (startNote() != nullptr)
            startNote()->sety2(startNote()->y2() + delta);
        if (endNote() != nullptr)
            endNote()->sety2(endNote()->y2() + delta);
    }
    // The runs' directions come before the cutting, since calcIntersection reads them.
    for (const auto& run : m_subBeams)
        run->calcDirection();
    clipInnerStems();
    checkChordDirections(adjustAccidentals);
}

void LMBeam::adjustBeam(LMImage* member, float previousStemEnd)
{
    adjustBeamWith(member, previousStemEnd, true);
}

void LMBeam::adjustBeamNoAccAdjust(LMImage* member, float previousStemEnd)
{
    adjustBeamWith(member, previousStemEnd, false);
}

// The given height lasts for an outer stem, which then moves the line. An inner stem is cut back
// to the line straight away.
void LMBeam::adjustTo(LMImage* member, float y)
{
    if (member == nullptr)
        return;
    member->sety2(y);
    clipInnerStems();
    checkChordDirections(true);
}

// Stores the outer stem ends in the beam's own y1 and y2; adjustToPoints is the way back.
void LMBeam::savePositions()
{
    if (startNote() != nullptr)
        sety1(startNote()->y2());
    if (endNote() != nullptr)
        sety2(endNote()->y2());
}

// Changes the stored heights alone; the stems follow when adjustToPoints is called.
void LMBeam::setStartYEndY(float startY, float endY)
{
    sety1(startY);
    sety2(endY);
}

// The start is set directly and the end through adjustTo, so the inner stems are cut once, with
// both ends in place.
void LMBeam::adjustToPoints()
{
    if (startNote() != nullptr)
        startNote()->sety2(y1());
    if (endNote() != nullptr)
        adjustTo(endNote(), y2());
}

void LMBeam::resetBeam()
{
    if (noteList().empty())
        return;
    sety1(noteList().front()->y2());
    sety2(noteList().back()->y2());
    adjustToPoints();
    clipAllStems();
}

float LMBeam::startY() const
{
    return startNote() != nullptr ? startNote()->y2() : 0.0f;
}

float LMBeam::endY() const
{
    return endNote() != nullptr ? endNote()->y2() : 0.0f;
}

// ---- Areas ---------------------------------------------------------------------------------------------

Rect LMBeam::getEraseRect() const
{
    if (startNote() == nullptr || endNote() == nullptr)
        return {};
    const float xs = BeamMember(startNote()).stemPos(m_musicFont);
    const float xe = BeamMember(endNote()).stemPos(m_musicFont);
    const float low = std::min(startNote()->y2(), endNote()->y2());
    const float high = std::max(startNote()->y2(), endNote()->y2());
    double left = xs;
    double right = xe;
    const LMStaff* staff = startNote()->staffAssoc();
    if (m_beamExtensionRight > 0 && staff != nullptr)
        right = staff->x2();
    if (m_beamExtensionLeft > 0 && staff != nullptr) {
        left = staff->x1();
        right = xe;
    }
    // The margin is a quarter of the point size, 6 at 24 points. Without it a level beam would
    // have an area of height 0.
    const double margin = pointSize() / 4.0;
    return Rect {left, low, right - left, high - low}.insetBy(-margin, -margin);
}

Rect LMBeam::getGroupEraseRect() const
{
    Rect rect = getEraseRect();
    for (const LMImage* member : noteList()) {
        if (member == nullptr)
            continue;
        const Rect own = member->getEraseRect();
        // Empty areas are left out of the union, so that a member with nothing to show can't
        // stretch the result.
        rect = rect.isEmpty() ? own : own.isEmpty() ? rect : rect.united(own);
    }
    return rect;
}

// The area comes from the present stem ends, so call this before moving them to have the old place
// redrawn; drawBeamGroup makes the same request for the new place.
void LMBeam::undrawBeamGroup() const
{
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(getGroupEraseRect());
}

void LMBeam::drawBeamGroup() const
{
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(getGroupEraseRect());
}

void LMBeam::forceSelected(bool selected) const
{
    for (LMImage* member : noteList())
        member->forceSelected(selected);
}

}  // namespace tessarel
