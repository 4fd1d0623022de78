// Note extents: the erase rectangle grown by everything the note draws and owns,
// the cached bounds its drawing pass is culled against, and the head rectangle.
#include "model/notes/LMNote.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// Rect::united, kept in line here: the compiler calls it out of line, and a
// select-all's command and undo measure every note several times.
[[gnu::always_inline]] inline Rect unitedWith(const Rect& a, const Rect& b)
{
    if (a == Rect {})
        return b;
    if (b == Rect {})
        return a;
    const double left = std::min(a.x, b.x);
    const double bottom = std::min(a.y, b.y);
    return {left, bottom, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - bottom};
}

Rect joined(const Rect& a, const Rect& b)
{
    if (b.isEmpty()) {
        return a;
    }
    return unitedWith(a, b);
}

}  // namespace

float LMNote::accidentalWidth() const
{
    return m_accOn ? 0.125f * pointSize() * static_cast<float>(m_accPos) : 0.0f;
}

float LMNote::inkLeft() const
{
    const float size = pointSize();
    const bool ledgers = m_ledgersOn && (steps() <= -2 || steps() >= 10);
    const float head = leftEdge() - (ledgers ? 0.1f * size : 0.0f);
    if (!m_accOn || m_isFicta) {
        return head;
    }
    // Where the accidental is drawn: its column before the head, shifted as asked,
    // further left of a whole note's wider head and of ledger lines.
    float accidental = static_cast<float>(getImageRect().x) - 0.15f * size;
    accidental += m_shiftFlag == -1 ? 0.28f * size : m_shiftFlag == 1 ? -0.28f * size : 0.0f;
    if (isAWholeOrDoubleWholeNote(routineCode())) {
        accidental -= 0.0875f * size;
    }
    if (ledgers) {
        accidental -= 0.125f * size;
    }
    return std::min(head, accidental);
}

Rect LMNote::getImageRect() const
{
    const float size = pointSize();
    const float c = m_accOn ? 0.0625f * size + 0.125f * size * static_cast<float>(m_accPos) : 0.0f;
    return {x1() - c, y1() - 0.375f * size, c + 0.3f * size, 0.75f * size};
}

Rect LMNote::getTieEraseRect() const
{
    if (!m_tie.to) {
        return {};
    }
    const float size = pointSize();
    const LMNote& to = *m_tie.to;
    if (to.x1() > x1()) {
        return {x1(), y1() - 0.5f * size, to.x1() - x1(), size};
    }
    // The tie continues on a later system: from the next staff's start to the end
    // of this note's staff.
    const float toStart = to.staffAssoc() != nullptr ? to.staffAssoc()->x1() : to.x1();
    const float ownEnd = staffAssoc() != nullptr ? staffAssoc()->x2() : x1();
    // From the lower of the two heads to the higher: a partner above this note
    // would otherwise give a band of negative height, which no redraw covers.
    const float low = std::min(y1(), to.y1());
    return {toStart, low - 0.5f * size, ownEnd - toStart, std::abs(y1() - to.y1()) + size};
}

Rect LMNote::getDurationEraseRect() const
{
    const float size = pointSize();
    Rect rect {x1(), y1(), size, 0.5f * size};
    if (!m_drawsDuration) {
        return rect;
    }
    const System* start = score() != nullptr ? score()->findSystemFromMeasure(measureNum()) : nullptr;
    const System* end = score() != nullptr ? score()->findSystemFromMeasure(m_measureNum2) : nullptr;
    if (start == end || start == nullptr || end == nullptr) {
        if (m_xBarEnd - x1() > size) {
            rect.width = m_xBarEnd - x1();
        }
        // The bar is centred on the head.
        return rect.offsetBy(0.0, -0.25 * size);
    }
    const float left = end->leftEdgeAfterClef();
    if (score()->findPageOfSystem(start) == score()->findPageOfSystem(end)) {
        const float low = m_yBarEnd - 0.5f * size;
        return {left, low, start->rightEdge() - left, (y1() + size) - low};
    }
    const Page* page = score()->findPageOfSystem(start);
    const LMStaff* topStaff =
        page != nullptr && !page->systemList().empty() ? page->systemList().front()->topStaff() : nullptr;
    return {left, 0.0, start->rightEdge() - left, (topStaff != nullptr ? topStaff->y1() : y1()) + 48.0f};
}

Rect LMNote::getEraseRect() const
{
    const float size = pointSize();
    float d = m_accOn ? 0.0625f * size + 0.125f * size * static_cast<float>(m_accPos) : 0.1f * size;
    if (m_accBracket) {
        d += 0.2f * size;
    }
    Rect rect {x1() - (size / 10.0f + d), std::min(y1(), y2()) - 0.5f * size, d + 0.3f * size + size / 5.0f,
        std::fabs(y2() - y1()) + 0.25f * size + size / 5.0f + 0.25f * size};
    // Dots run right of the head: up to four dots past the widest dot distance.
    if (m_dotted > 0) {
        const float dotsEnd = x1() + 0.35f * size + 0.14f * size * static_cast<float>(std::max(m_dotHor, 0)) +
                              static_cast<float>(m_dotted) * size / 7.0f + 0.15f * size;
        rect = unitedWith(rect, {rect.x, rect.y, dotsEnd - rect.x, rect.height});
    }
    // Flags hang right of the stem.
    if (m_stemOn && routineCode() >= eighthCode && routineCode() <= hundredTwentyEighthCode && !m_isBeamed) {
        rect = unitedWith(rect, {x1(), std::min(y1(), y2()) - 0.5f * size, 0.6f * size, std::fabs(y2() - y1()) + size});
    }
    // Ledger lines stick out on both sides of the head.
    rect = unitedWith(rect, {x1() - 0.45f * size, y1() - 0.25f * size, 0.9f * size, 0.5f * size});
    if (m_hasArticulation && m_articulation) {
        rect = joined(rect, m_articulation->getEraseRect());
    }
    if (m_hasFermata && m_fermata) {
        rect = joined(rect, m_fermata->getEraseRect());
    }
    if (m_tupletImage) {
        rect = joined(rect, m_tupletImage->getEraseRect());
    }
    if (m_tupletImage2) {
        rect = joined(rect, m_tupletImage2->getEraseRect());
    }
    if (m_tie.to) {
        // The tie curve bulges up to about half a staff beyond its ends.
        Rect tie = getTieEraseRect();
        tie.y -= 0.25f * size;
        tie.height += 0.5f * size;
        rect = joined(rect, tie);
    }
    if (m_gliss.to) {
        rect = joined(rect, getGlissToEraseRect());
    }
    if (m_gliss.from != nullptr) {
        rect = joined(rect, getGlissFromEraseRect());
    }
    // A glissando split at a system's end runs to this staff's end, or arrives
    // from this staff's start, somewhere between the two pitches.
    if (const LMStaff* staff = staffAssoc(); staff != nullptr) {
        const auto pitchBand = [&](const LMNote& other) {
            const float otherY = staff->y1() + static_cast<float>(other.steps()) * staff->staffSpace();
            return std::pair {std::min(y1(), otherY) - size, std::fabs(otherY - y1()) + 2.0f * size};
        };
        if (m_gliss.to && m_gliss.to->x1() <= x1()) {
            const auto [low, height] = pitchBand(*m_gliss.to);
            rect = joined(rect, {x1(), low, staff->x2() - x1(), height});
        }
        if (m_gliss.from != nullptr && m_gliss.from->x1() >= x1()) {
            const auto [low, height] = pitchBand(*m_gliss.from);
            rect = joined(rect, {staff->x1(), low, x1() - staff->x1(), height});
        }
    }
    if (m_endsTie && m_tie.from != nullptr && m_tie.from->x1() > x1()) {
        // The arriving half of a tie from the previous system runs from the start
        // of this staff.
        const float start = staffAssoc() != nullptr ? staffAssoc()->x1() : x1() - size;
        rect = joined(rect, {start, y1() - 0.75f * size, x1() - start, 1.5f * size});
    }
    if (m_drawsDuration) {
        rect = joined(rect, getDurationEraseRect());
    }
    if (m_startsTremoloBeam && m_tremoloBeam) {
        rect = joined(rect, m_tremoloBeam->getEraseRect());
    }
    if (m_endsTremoloBeam && m_tremoloPartner.from != nullptr && m_tremoloPartner.from->tremoloBeam()) {
        rect = joined(rect, m_tremoloPartner.from->tremoloBeam()->getEraseRect());
    }
    if (const LMStaff* staff = staffAssoc(); staff != nullptr && m_beamFlag != 0) {
        if (m_beamFlag > 0) {
            rect = joined(rect, {x1(), y2() - 0.5f * size, staff->x2() - x1(), size});
        } else {
            rect = joined(rect, {staff->x1(), y2() - 0.5f * size, x1() - staff->x1(), size});
        }
    }
    if (m_headType >= 16 && m_headType <= 255) {
        rect = rect.insetBy(-1.5 * size, -1.5 * size);
    }
    return rect.insetBy(-4.0, -4.0);
}

Rect LMNote::getExtendedEraseRect()
{
    Rect bounds;
    if (m_chord != nullptr) {
        bounds = m_chord->getExtendedEraseRect();
    } else if (m_beam) {
        bounds = m_beam->getGroupEraseRect().insetBy(-4.0, -4.0);
    } else {
        bounds = getEraseRect();
    }
    setImageBounds(bounds);
    return bounds;
}

}  // namespace tessarel
