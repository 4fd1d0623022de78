// A beam between the two staves of a part: each stem reaches it from its own
// staff, and it slants with its melody in the room between them.
#include "model/beams/LMBeam.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/beams/BeamMember.h"
#include "model/notes/LMChord.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The head of a member nearest its stem's end: a chord's outer note on its
// stem's side.
float headNearStemEnd(const BeamMember& member)
{
    if (const LMChord* chord = member.chord(); chord != nullptr)
        if (const LMNote* near = chord->lastNote(); near != nullptr)
            return near->y1();
    return member.image()->y1();
}

// What the beam's place asks of one stem: where its head stands, how far
// from the beam it may stand at least, where along the beam it meets it and
// how far past the first beam it reaches (to the last beam, coming through
// them from their other side).
struct StemNeed {
    int32_t direction = 0;
    float head = 0.0f;
    float shortest = 0.0f;
    float x = 0.0f;
    float beyond = 0.0f;
};

// The lowest and the highest place of the beam's first line at `centre`, for
// a beam of `slope`, that leave every stem its shortest length: empty (the
// first above the second) when none does.
std::pair<float, float> roomFor(const std::vector<StemNeed>& needs, float slope, float centre)
{
    float lowest = -std::numeric_limits<float>::infinity();
    float highest = std::numeric_limits<float>::infinity();
    for (const StemNeed& need : needs) {
        const float along = slope * (need.x - centre) + need.beyond;
        if (need.direction == 1)
            lowest = std::max(lowest, need.head + need.shortest - along);
        else
            highest = std::min(highest, need.head - need.shortest - along);
    }
    return {lowest, highest};
}

}  // namespace

bool LMBeam::standsBetweenStaves() const
{
    if (startNote() == nullptr || endNote() == nullptr || noteList().empty())
        return false;
    // Most beams stand on one staff: their members' own staff tells, without
    // asking each staff where its lines lie.
    const LMStaff* staff = noteList().front() != nullptr ? noteList().front()->staffAssoc() : nullptr;
    if (staff == nullptr || std::all_of(noteList().begin(), noteList().end(), [staff](const LMImage* member) {
            return member != nullptr && member->staffAssoc() == staff;
        }))
        return false;
    const auto [upper, lower] = outerStavesOf(noteList());
    if (upper == nullptr || lower == nullptr || upper == lower || upper->bottomLine() <= lower->topLine())
        return false;
    return std::all_of(noteList().begin(), noteList().end(), [upper = upper](const LMImage* member) {
        return isAnyNote(member->routineCode())
            && beamMemberDirection(*member) == (member->staffAssoc() == upper ? -1 : 1);
    });
}

void LMBeam::placeBetweenStaves(std::optional<float> height)
{
    if (!standsBetweenStaves())
        return;
    LMImage* start = startNote();
    LMImage* end = endNote();
    const auto [upper, lower] = outerStavesOf(noteList());
    const BeamMember first(start);
    const BeamMember last(end);
    const float xs = first.stemPos(m_musicFont);
    const float xe = last.stemPos(m_musicFont);
    const float step = start->staffAssoc()->staffSpace();
    if (!(xe > xs) || !(step > 0.0f))
        return;
    // The melody from the first head to the last, as the heads stand on the
    // page: two staves apart, the ordinary beam's steepest slant.
    const float dy = headNearStemEnd(first) - headNearStemEnd(last);
    const auto apart = static_cast<int32_t>(std::lround(std::fabs(dy) / step));
    const float fall = slantFor(dy, xe - xs, apart, step);
    const float fullSlope = (dy > 0.0f ? -fall : fall) / (xe - xs);
    const float centre = (xs + xe) / 2.0f;
    // The runs stack from the first line towards the side of the second
    // member's stem; the stack, not its first line, stands in the middle.
    const float stack = static_cast<float>(calcMinBeams() - 1) * beamSpacing() * static_cast<float>(startDirection());
    const bool heightBetween = height && *height < upper->bottomLine() && *height > lower->topLine();
    const float middle = (heightBetween ? *height : (upper->bottomLine() + lower->topLine()) / 2.0f) - stack / 2.0f;
    // How far the end stem reaches past the first line hangs on the stems'
    // sides and the runs alone: it is kept as the line moves.
    const float endBeyond = end->y2() - referenceEnd();
    const auto placeLine = [&](float at, float slope) {
        start->sety2(at + slope * (xs - centre));
        end->sety2(at + slope * (xe - centre) + endBeyond);
    };
    placeLine(middle, fullSlope);
    std::vector<StemNeed> needs;
    needs.reserve(noteList().size());
    for (LMImage* member : noteList()) {
        const BeamMember view(member);
        const float x = view.stemPos(m_musicFont);
        const float beyond = member == start ? 0.0f
            : member == end                  ? endBeyond
                                             : calcIntersection(member) - referenceLineAt(x, member->y2());
        const float memberStep = member->staffAssoc() != nullptr ? member->staffAssoc()->staffSpace() : step;
        needs.push_back({beamMemberDirection(*member), headNearStemEnd(view),
            static_cast<float>(view.minimumSteps()) * memberStep, x, beyond});
    }
    // The melody's slant, eased by quarters where the room between the heads
    // will not hold it; with no room even level, the shortfall is shared.
    for (int32_t quarters = 4; quarters >= 0; --quarters) {
        const float slope = fullSlope * static_cast<float>(quarters) / 4.0f;
        const auto [lowest, highest] = roomFor(needs, slope, centre);
        if (lowest <= highest || quarters == 0) {
            placeLine(lowest <= highest ? std::clamp(middle, lowest, highest) : (lowest + highest) / 2.0f, slope);
            break;
        }
    }
    clipInnerStems();
}

std::vector<float> LMBeam::stemEnds() const
{
    std::vector<float> ends;
    ends.reserve(noteList().size());
    for (const LMImage* member : noteList())
        ends.push_back(member->y2());
    return ends;
}

void LMBeam::giveStemEnds(std::span<const float> ends)
{
    if (ends.size() != noteList().size())
        return;
    for (std::size_t i = 0; i < ends.size(); ++i)
        noteList()[i]->sety2(ends[i]);
    measureMembers();
}

}  // namespace tessarel
