/*
 * Turns a staff's kind into page positions and keeps the list of kind changes along the staff. A
 * question about a measure first goes through kindAt, which walks the change list to find the kind
 * in force, and then through linesOf, which scales that kind's geometry and adds y1. The walk
 * relies on the list being in time order, which insertTypeChange keeps. The coordinate setters
 * refresh the image bounds from getEraseRect, which itself depends on the staff's lines and on the
 * next staff.
 */
#include "model/staves/LMStaff.h"

#include <algorithm>
#include <typeinfo>

#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/CustomStaff.h"
#include "model/staves/StaffKinds.h"
#include "model/staves/StaffSwitch.h"

namespace tessarel {

StaffKindGeometry LMStaff::linesOf(int32_t kind) const
{
    const float base = y1();
    const int32_t custom = customStaffNumberOf(kind);
    // A custom kind without a score, or whose score has no such custom staff, falls through to the
    // table and gets the five-line row.
    if (custom != 0 && score() != nullptr) {
        if (const auto staff = score()->customStaff(custom)) {
            // Custom lines are counted in staffLine() steps from y1, not in staff heights like the
            // table, and the area and braces end exactly at the outer lines.
            const float topY = base + staffLine() * staff->getTopLine();
            const float bottomY = base + staffLine() * staff->getBottomLine();
            const float midY = base + staffLine() * (staff->getTopLine() + staff->getBottomLine()) / 2.0f;
            return {topY, bottomY, midY, topY, bottomY, topY, bottomY};
        }
    }
    const StaffKindGeometry row = staffKindGeometry(kind);
    const float size = pointSize();
    // With y1 at 100 and a point size of 32, kind 260 has its line at 116 and its area from 108 to
    // 124.
    return {base + row.topLine * size, base + row.bottomLine * size, base + row.midLine * size,
        base + row.top * size, base + row.bottom * size, base + row.braceTop * size,
        base + row.braceBottom * size};
}

float LMStaff::midLine() const
{
    // A plain staff works out its middle line alone: setting a stem asks it, and
    // an unbeam sets every note's. A kind that reads its lines otherwise answers
    // through them.
    if (typeid(*this) != typeid(LMStaff))
        return linesOf(routineCode()).midLine;
    // These are the same two formulas that linesOf uses for midLine. A change there must be made
    // here too, or a plain staff would disagree with its own linesOf.
    const int32_t kind = routineCode();
    const float base = y1();
    const int32_t custom = customStaffNumberOf(kind);
    if (custom != 0 && score() != nullptr) {
        if (const auto staff = score()->customStaff(custom))
            return base + staffLine() * (staff->getTopLine() + staff->getBottomLine()) / 2.0f;
    }
    return base + staffKindGeometry(kind).midLine * pointSize();
}
float LMStaff::braceTop() const { return linesOf(routineCode()).braceTop; }
float LMStaff::braceBottom() const { return linesOf(routineCode()).braceBottom; }
float LMStaff::topLineWith(int32_t kind) const { return linesOf(kind).topLine; }
float LMStaff::bottomLineWith(int32_t kind) const { return linesOf(kind).bottomLine; }
float LMStaff::topWith(int32_t kind) const { return linesOf(kind).top; }
float LMStaff::bottomWith(int32_t kind) const { return linesOf(kind).bottom; }

// Starts from the staff's own kind and takes over each change until the first later one. With one
// change to 260 at measure 3, beat 2, beat 1 of that measure still has the staff's own kind and
// beat 2 has 260. With wholeMeasure the beat is ignored, so all of measure 3 answers 260.
int32_t LMStaff::kindAt(int32_t measure, float beatPosition, bool wholeMeasure) const
{
    int32_t kind = routineCode();
    if (!m_switchList) {
        return kind;
    }
    for (const auto& change : *m_switchList) {
        const bool later = measure < change->switchMNum()
            || (!wholeMeasure && measure == change->switchMNum() && beatPosition < change->switchBPos());
        if (later) {
            break;
        }
        kind = change->switchType();
    }
    return kind;
}

float LMStaff::topLineAt(int32_t measure, float beatPosition) const
{
    return topLineWith(kindAt(measure, beatPosition, false));
}

float LMStaff::bottomLineAt(int32_t measure, float beatPosition) const
{
    return bottomLineWith(kindAt(measure, beatPosition, false));
}

// The 0.0 is not used, because wholeMeasure is set: the area is that of the last change in the
// measure, wherever its beat lies.
float LMStaff::topAt(int32_t measure) const { return topWith(kindAt(measure, 0.0f, true)); }
float LMStaff::bottomAt(int32_t measure) const { return bottomWith(kindAt(measure, 0.0f, true)); }

int32_t LMStaff::lastStaffType() const
{
    if (!m_switchList || m_switchList->empty()) {
        return routineCode();
    }
    return m_switchList->back()->switchType();
}

// Keeps the list in time order with one entry per position given here: an equal measure and beat
// only gets the new kind and keeps its x, otherwise the change goes before the first later one or
// at the end. With changes at measure 2 beat 0 and measure 5 beat 1, one at measure 5 beat 0 lands
// between them.
void LMStaff::insertTypeChange(int32_t kind, int32_t measure, float beatPosition)
{
    const float x = score() != nullptr ? score()->vAPosX() : 0.0f;
    if (!m_switchList) {
        m_switchList.emplace();
        m_switchList->reserve(2);
    }
    auto& switches = *m_switchList;
    for (auto it = switches.begin(); it != switches.end(); ++it) {
        const auto& change = **it;
        if (change.switchMNum() == measure && change.switchBPos() == beatPosition) {
            (*it)->setSwitchType(kind);
            return;
        }
        if (measure < change.switchMNum() || (measure == change.switchMNum() && beatPosition < change.switchBPos())) {
            auto added = std::make_shared<StaffSwitch>();
            added->setSwitch(kind, measure, beatPosition, x);
            // Inserting invalidates the iterator, so the loop must not go on after this.
            switches.insert(it, std::move(added));
            return;
        }
    }
    auto added = std::make_shared<StaffSwitch>();
    added->setSwitch(kind, measure, beatPosition, x);
    switches.push_back(std::move(added));
}

void LMStaff::checkSwitchIn(int32_t measure, const MSpine& spine)
{
    if (!m_switchList) {
        return;
    }
    const auto beats = static_cast<float>(spine.numBeats());
    for (const auto& change : *m_switchList) {
        if (change->switchMNum() != measure) {
            continue;
        }
        // A change past the end of the measure moves back to its last position: beat 4 in a
        // measure of 3 beats becomes 3. Clamping cannot reverse the order, but two changes may end
        // on the same beat, and kindAt then answers the later entry.
        if (change->switchBPos() > beats) {
            change->setSwitchBPos(beats);
        }
        // The x follows from the beat, so it is worked out after the clamp.
        change->setSwitchXPos(x1() + spine.getStaffBeatPos(change->switchBPos()));
    }
}

// Each change is copied, so editing one staff's changes leaves the other's alone. A missing list
// stays missing rather than becoming an empty one.
void LMStaff::copySwitchList(const std::optional<SwitchList>& switches)
{
    if (!switches) {
        m_switchList.reset();
        return;
    }
    SwitchList copies;
    copies.reserve(switches->size());
    for (const auto& change : *switches) {
        copies.push_back(change->copyWithZone());
    }
    m_switchList = std::move(copies);
}

// ---- Bounds --------------------------------------------------------------------------

void LMStaff::setx1(float x)
{
    LMImage::setx1(x);
    setImageBounds(getEraseRect());
}

void LMStaff::setx2(float x)
{
    LMImage::setx2(x);
    setImageBounds(getEraseRect());
}

void LMStaff::sety1(float y)
{
    LMImage::sety1(y);
    setImageBounds(getEraseRect());
}

void LMStaff::sety2(float y)
{
    // The base class goes first, because getEraseRect reads the staff's current coordinates.
    LMImage::sety2(y);
    setImageBounds(getEraseRect());
}

void LMStaff::setCoords(float x1, float y1, float x2, float y2)
{
    LMImage::setCoords(x1, y1, x2, y2);
    setImageBounds(getEraseRect());
}

// Reaches from the page's left edge to one staff height past x2, with 4 points to spare above and
// below. A second label can push the lower edge further down.
Rect LMStaff::getEraseRect() const
{
    float low = bottom() - 4.0f;
    // The second label stands between this staff and the next, as low as its lines
    // reach.
    if (!m_secondString.empty() && m_system != nullptr && m_staffNum + 1 < m_system->staffCount()) {
        if (const LMStaff* next = m_system->staffAt(m_staffNum + 1)) {
            const float size = m_secondFont ? m_secondFont->size : defaultLabelFontSize;
            std::size_t lines = 1;
            for (const char c : m_secondString) {
                // Each backslash in the label starts another line.
                lines += c == '\\' ? 1 : 0;
            }
            const float middle = (midLine() + next->midLine()) / 2.0f;
            // Two lines of size 12 around a middle of 200 reach down to 200 - 12 * 2.5 = 170.
            low = std::min(low, middle - size * (static_cast<float>(lines) + 0.5f));
        }
    }
    // The height is measured from low, so the upper edge stays at top() + 4 however far the label
    // reaches.
    return {0.0, low, x2() + pointSize(), top() + 4.0f - low};
}

}  // namespace tessarel
