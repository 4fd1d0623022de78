// Head shifts, accidental columns, dots, rectangles and harmonics of a chord.
#include "model/notes/LMChord.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/beams/LMTremoloBeam.h"
#include "model/core/Utilities.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

constexpr float headShift = 0.28f;
constexpr int32_t accidentalFollowsKey = 3;

bool isOnLine(const LMNote& note)
{
    return note.steps() % 2 == 0;
}

// The dot column of a head with the shift flag, given the chord's stem
// direction and which shifts its heads show.
int32_t dotColumn(int32_t direction, int32_t shiftFlag, bool anyShiftedLeft, bool anyShiftedRight)
{
    if (direction == -1)
        return anyShiftedLeft && shiftFlag == -1 ? 2 : 0;
    return anyShiftedRight && shiftFlag != 1 ? 2 : 0;
}

// How far a member's dot moves down from its head: a dot that would meet the
// dot of the member before it (in the chord's order) moves below it.
// `previous` is that member's dot step; the first member's dot stays.
int32_t dotDrop(const LMNote& member, bool first, int32_t previous)
{
    if (first)
        return 0;
    const int32_t step = member.steps() + (isOnLine(member) ? 1 : 0);
    return step >= previous ? previous - step - 2 : 0;
}

int32_t dotStep(const LMNote& member)
{
    return member.steps() + member.dotVert() + (isOnLine(member) ? 1 : 0);
}

// The dots follow the heads' shifts: placed with them, so the members' areas
// measured after an arrangement cover the dots where they are drawn. One pass
// in the chord's order, each member after the one it may have to clear.
void placeChordDots(const LMChord& chord)
{
    const auto& members = chord.noteList();
    const auto shifted = [&members](int32_t flag) {
        return std::any_of(members.begin(), members.end(), [flag](const auto& m) { return m->shiftFlag() == flag; });
    };
    const bool left = shifted(-1);
    const bool right = shifted(1);
    int32_t previous = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        LMNote& member = *members[i];
        if (!member.manualDot()) {
            member.setDotHor(dotColumn(chord.direction(), member.shiftFlag(), left, right));
            member.setDotVert(dotDrop(member, i == 0, previous));
        }
        previous = dotStep(member);
    }
}

// The first accidental column of a member: clear of the heads shifted left
// (their steps, sorted, given).
int32_t firstAccidentalColumn(const LMNote& member, const std::vector<int32_t>& leftShiftedSteps)
{
    if (member.shiftFlag() == -1)
        return 4;
    // A flat's sign reaches four steps up and one down, others four either way.
    const int32_t low = member.steps() - (member.accidental() == -1 ? 1 : 4);
    const int32_t high = member.steps() + 4;
    const auto found = std::lower_bound(leftShiftedSteps.begin(), leftShiftedSteps.end(), low);
    return found != leftShiftedSteps.end() && *found <= high ? 4 : 2;
}

}  // namespace

// ---- Head shifts ----------------------------------------------------------------------------------

void LMChord::neutralizeShifts()
{
    if (!m_mainNote && m_noteList.empty())
        return;
    const float x = m_mainNote ? m_mainNote->x1() : x1();
    for (const auto& member : m_noteList) {
        member->setShiftFlag(0);
        member->setx1(x);
    }
}

int32_t LMChord::spaces(float a, float b) const
{
    return static_cast<int32_t>((a - b) / staffSpaceOrFallback());
}

void LMChord::calcShiftsNoAcc()
{
    if (m_noteList.empty())
        return;
    neutralizeShifts();
    const float x = m_mainNote ? m_mainNote->x1() : x1();
    const float stemEnd = m_mainNote ? m_mainNote->y2() : y2();
    auto shift = [x](LMNote& member, int32_t flag) {
        member.setShiftFlag(flag);
        member.setx1(x);
    };

    std::vector<LMNote*> above;
    std::vector<LMNote*> below;
    for (const auto& member : m_noteList)
        (member->y1() >= stemEnd ? above : below).push_back(member.get());
    const auto countAbove = static_cast<int32_t>(above.size());
    const auto countBelow = static_cast<int32_t>(below.size());

    if (LMNote::direction() == -1) {
        for (int32_t i = 0; i < countAbove - 1;) {
            if (spaces(above[i]->y1(), above[i + 1]->y1()) <= 1) {
                shift(*above[i + 1], -1);
                i += 2;
            } else {
                i += 1;
            }
        }
        if (countBelow > 0) {
            for (LMNote* member : below)
                shift(*member, -1);
            for (int32_t n = countBelow - 1; n > 0;) {
                if (spaces(below[n]->y1(), below[n - 1]->y1()) >= -1) {
                    shift(*below[n - 1], 0);
                    n -= 2;
                } else {
                    n -= 1;
                }
            }
        }
        placeChordDots(*this);
        return;
    }
    if (countAbove > 0) {
        for (LMNote* member : above)
            shift(*member, 1);
        for (int32_t i = 0; i < countAbove - 1;) {
            if (spaces(above[i]->y1(), above[i + 1]->y1()) <= 1) {
                shift(*above[i], 0);
                i += 2;
            } else {
                i += 1;
            }
        }
    }
    for (int32_t n = countBelow - 1; n > 0;) {
        if (spaces(below[n]->y1(), below[n - 1]->y1()) >= -1) {
            shift(*below[n - 1], 1);
            n -= 2;
        } else {
            n -= 1;
        }
    }
    placeChordDots(*this);
}

void LMChord::calcShifts()
{
    if (m_noteList.empty())
        return;
    calcShiftsNoAcc();
    calcAccidentalPos();
}

bool LMChord::isFirstOrLast(const LMNote& member) const
{
    if (m_noteList.empty() || &member == m_mainNote.get())
        return false;
    return &member == m_noteList.front().get() || &member == m_noteList.back().get();
}

// ---- Dots ----------------------------------------------------------------------------------------

int32_t LMChord::findVerticalDotPositionFor(const LMNote& member) const
{
    for (std::size_t i = 0; i < m_noteList.size(); ++i) {
        if (m_noteList[i].get() == &member)
            return dotDrop(member, i == 0, i == 0 ? 0 : dotStep(*m_noteList[i - 1]));
    }
    return 0;
}

int32_t LMChord::getDotPos(int32_t shiftFlag) const
{
    auto anyShifted = [this](int32_t flag) {
        return std::any_of(m_noteList.begin(), m_noteList.end(),
            [flag](const auto& member) { return member->shiftFlag() == flag; });
    };
    return dotColumn(direction(), shiftFlag, anyShifted(-1), anyShifted(1));
}

int32_t LMChord::checkForSecondBelow(const LMNote& member) const
{
    for (std::size_t i = 1; i < m_noteList.size(); ++i) {
        if (m_noteList[i].get() == &member)
            return m_noteList[i - 1]->shiftFlag() == 1 ? -2 : 0;
    }
    return 0;
}

// ---- Accidentals -----------------------------------------------------------------------------------

void LMChord::calcAccidental(int32_t keySig, const MeasureCheck& measureCheck)
{
    for (const auto& member : m_noteList)
        member->calcAccidental(keySig, measureCheck);
    calcAccidentalPos();
}

void LMChord::calcAccidentalPos()
{
    if (isAccAdjusted())
        return;
    std::vector<LMNote*> shown;
    for (const auto& member : m_noteList) {
        if (member->accOn())
            shown.push_back(member.get());
    }
    if (shown.size() == 1)
        shown.front()->setAccPos(setFirstAcc(*shown.front()));
    else if (shown.size() > 1)
        adjustAllAcc(shown);
}

std::vector<int32_t> LMChord::leftShiftedSteps() const
{
    std::vector<int32_t> steps;
    for (const auto& other : m_noteList)
        if (other->shiftFlag() == -1)
            steps.push_back(other->steps());
    std::sort(steps.begin(), steps.end());
    return steps;
}

int32_t LMChord::setFirstAcc(const LMNote& member) const
{
    return firstAccidentalColumn(member, leftShiftedSteps());
}

bool LMChord::checkDistance(const LMNote& a, const LMNote& b)
{
    if (a.staffAssoc() != b.staffAssoc())
        return false;
    const int32_t distance = std::abs(a.steps() - b.steps());
    if (distance < 5)
        return true;
    if (distance > 5)
        return false;
    // Flat-shaped signs leave room below them at a distance of five steps.
    switch (a.accidental()) {
    case -1:
    case -2:
    case 4:
    case 5:
        return false;
    default:
        return true;
    }
}

int32_t LMChord::findNextAlignedNote(std::span<LMNote* const> list, int32_t start)
{
    const auto count = static_cast<int32_t>(list.size());
    if (start < 0 || start >= count)
        return -1;
    for (int32_t j = start + 1; j < count; ++j) {
        if (!checkDistance(*list[start], *list[j]))
            return j;
    }
    return -1;
}

std::array<int32_t, LMChord::maxPlacedAccidentals> LMChord::orderAccidentalArray(std::span<LMNote* const> list)
{
    std::array<int32_t, maxPlacedAccidentals> order {};
    const auto count = static_cast<int32_t>(list.size());
    const auto limit = std::min(count, maxPlacedAccidentals);
    int32_t written = 0;
    const int32_t aligned = count >= 4 ? findNextAlignedNote(list, 0) : -1;
    if (aligned == -1) {
        for (int32_t low = 0, high = count - 1; written < limit && low <= high; ++low, --high) {
            order[written++] = low;
            if (written < limit && high != low)
                order[written++] = high;
        }
        return order;
    }
    order[written++] = 0;
    order[written++] = aligned;
    int32_t low = 1;
    int32_t high = count - 1;
    auto used = [&order, &written](int32_t index) {
        return std::find(order.begin(), order.begin() + written, index) != order.begin() + written;
    };
    while (written < limit) {
        while (low < count && used(low))
            ++low;
        if (low < count)
            order[written++] = low;
        if (written >= limit)
            break;
        while (high > 0 && used(high))
            --high;
        if (high > 0)
            order[written++] = high;
    }
    return order;
}

void LMChord::adjustAllAcc(std::span<LMNote* const> list)
{
    if (list.empty())
        return;
    // The shifted heads are gathered once: a chord of many accidentals asks for each.
    const std::vector<int32_t> shifted = leftShiftedSteps();
    const auto firstColumn = [&shifted](const LMNote& member) { return firstAccidentalColumn(member, shifted); };
    list.front()->setAccPos(firstColumn(*list.front()));
    const auto order = orderAccidentalArray(list);
    const auto placed = std::min(static_cast<int32_t>(list.size()), maxPlacedAccidentals);
    for (int32_t k = 1; k < placed; ++k) {
        LMNote& current = *list[order[k]];
        int32_t column = firstColumn(current);
        for (int32_t j = 0; j < k; ++j) {
            const LMNote& before = *list[order[j]];
            if (before.accPos() == column && checkDistance(before, current))
                column += 2;
        }
        current.setAccPos(column);
    }
    // An accidental beyond the placement order takes its first column.
    for (int32_t index = 0; index < static_cast<int32_t>(list.size()); ++index) {
        if (std::find(order.begin(), order.begin() + placed, index) == order.begin() + placed)
            list[index]->setAccPos(firstColumn(*list[index]));
    }
}

bool LMChord::isAccAdjusted() const
{
    return std::any_of(
        m_noteList.begin(), m_noteList.end(), [](const auto& member) { return member->accAdjusted(); });
}

void LMChord::resetAccAdjust(bool adjusted)
{
    setAccAdjusted(adjusted);
    for (const auto& member : m_noteList)
        member->setAccAdjusted(adjusted);
}

float LMChord::furthestLeftPosition() const
{
    const float size = pointSize();
    float leftmost = m_mainNote ? m_mainNote->x1() : x1();
    for (const auto& member : m_noteList) {
        float left = member->x1() - 0.15f * size;
        if (member->accOn() && member->accidental() != accidentalFollowsKey) {
            left -= size * (0.0625f + 0.125f * static_cast<float>(member->accPos()));
            if (member->shiftFlag() == 1)
                left -= headShift * size;
            else if (member->shiftFlag() == -1)
                left += headShift * size;
            const int32_t code = member->routineCode();
            if (isAWholeOrDoubleWholeNote(code))
                left -= 0.0875f * size;
        }
        leftmost = std::min(leftmost, left);
    }
    return leftmost;
}

float LMChord::getTieStartX() const
{
    float x = m_mainNote ? m_mainNote->x1() : x1();
    for (const auto& member : m_noteList)
        x = std::max(x, member->x1());
    return x;
}

float LMChord::getTieEndX() const
{
    float x = m_mainNote ? m_mainNote->x1() : x1();
    for (const auto& member : m_noteList)
        x = std::min(x, member->x1());
    return x;
}

// ---- Rectangles ------------------------------------------------------------------------------------

Rect LMChord::getImageRect() const
{
    Rect bounds;
    for (const auto& member : m_noteList)
        bounds = bounds.united(member->getImageRect());
    return bounds;
}

float LMChord::inkLeft() const
{
    float left = m_noteList.empty() ? LMNote::inkLeft() : m_noteList.front()->inkLeft();
    for (const auto& member : m_noteList)
        left = std::min(left, member->inkLeft());
    return left;
}

namespace {

Rect joined(const Rect& a, const Rect& b)
{
    if (b.isEmpty())
        return a;
    return a.isEmpty() ? b : a.united(b);
}

}  // namespace

Rect LMChord::membersEraseRect() const
{
    Rect bounds;
    for (const auto& member : m_noteList)
        bounds = bounds.united(member->getEraseRect());
    return bounds;
}

Rect LMChord::tremoloBeamRects(Rect bounds) const
{
    if (startsTremoloBeam() && tremoloBeam())
        bounds = joined(bounds, tremoloBeam()->getEraseRect());
    if (endsTremoloBeam() && tremoloBeamFrom() != nullptr && tremoloBeamFrom()->tremoloBeam())
        bounds = joined(bounds, tremoloBeamFrom()->tremoloBeam()->getEraseRect());
    return bounds;
}

Rect LMChord::getEraseRect() const
{
    Rect bounds = membersEraseRect();
    if (hasArticulation() && articulation())
        bounds = joined(bounds, articulation()->getEraseRect());
    if (hasFermata() && fermata())
        bounds = joined(bounds, fermata()->getEraseRect());
    return tremoloBeamRects(bounds);
}

Rect LMChord::getExtendedEraseRect()
{
    if (beam()) {
        // The note's own form gives the whole beam group.
        const Rect group = LMNote::getExtendedEraseRect();
        for (const auto& member : m_noteList)
            member->setImageBounds(group);
        return group;
    }
    if (m_noteList.empty())
        return imageBounds();
    Rect bounds = membersEraseRect();
    if (hasFermata() && fermata())
        bounds = joined(bounds, fermata()->getEraseRect());
    for (const auto& member : m_noteList)
        member->setImageBounds(bounds);
    bounds = tremoloBeamRects(bounds);
    setImageBounds(bounds);
    return bounds;
}

float LMChord::accidentalWidth() const
{
    float widest = 0.0f;
    for (const auto& member : m_noteList)
        widest = std::max(widest, member->accidentalWidth());
    return widest;
}

// ---- Artificial harmonics -------------------------------------------------------------------------

namespace {

// The touched note of a harmonic by the two notes' distance in steps, the
// interval the other one then sounds and the note that must not sound
// another pitch yet.
struct LMChordHarmonicRow {
    int32_t distance;
    bool firstTouched;
    int32_t interval;
    bool guardFirst;
};
constexpr LMChordHarmonicRow lmChordHarmonicRows[] = {
    {4, true, 19, true},
    {3, true, 24, false},
    {2, true, 28, true},
    {-2, false, 28, true},
    {-3, false, 24, true},
    {-4, false, 19, true},
};

const LMChordHarmonicRow* lmChordHarmonicRow(const LMNote& first, const LMNote& second)
{
    const int32_t distance = first.steps() - second.steps();
    for (const LMChordHarmonicRow& row : lmChordHarmonicRows) {
        if (row.distance != distance)
            continue;
        const LMNote& guard = row.guardFirst ? first : second;
        return guard.transInterval() != 0 ? nullptr : &row;
    }
    return nullptr;
}

}  // namespace

bool LMChord::canSetArtificialHarmonic() const
{
    return m_noteList.size() == 2 && lmChordHarmonicRow(*m_noteList[0], *m_noteList[1]) != nullptr;
}

void LMChord::setArtificialHarmonic()
{
    if (m_noteList.size() != 2)
        return;
    LMNote& first = *m_noteList[0];
    LMNote& second = *m_noteList[1];
    const LMChordHarmonicRow* row = lmChordHarmonicRow(first, second);
    if (row == nullptr)
        return;
    LMNote& touched = row->firstTouched ? first : second;
    LMNote& sounding = row->firstTouched ? second : first;
    touched.setIsMuted(true);
    touched.setHeadType(1);
    sounding.setTransInterval(row->interval);
}

bool LMChord::hasArtificialHarmonic() const
{
    if (m_noteList.size() != 2)
        return false;
    const int32_t distance = m_noteList[0]->steps() - m_noteList[1]->steps();
    return (distance >= 3 && m_noteList[1]->transInterval() != 0)
        || (distance <= -3 && m_noteList[0]->transInterval() != 0);
}

void LMChord::removeArtificialHarmonic()
{
    if (m_noteList.size() != 2)
        return;
    LMNote& first = *m_noteList[0];
    LMNote& second = *m_noteList[1];
    const int32_t distance = first.steps() - second.steps();
    if (!hasArtificialHarmonic())
        return;
    if (distance >= 3) {
        first.setIsMuted(false);
        first.setHeadType(0);
        second.setTransInterval(0);
    } else {
        second.setIsMuted(false);
        second.setHeadType(0);
        first.setTransInterval(0);
    }
}

}  // namespace tessarel
