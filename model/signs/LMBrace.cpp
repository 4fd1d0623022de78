/*
 * Works out where a brace stands beside its system and carries its state through copies and
 * archives. placement() derives the position from the owning brace set and changes nothing;
 * placeOnSystem() stores that result. getEraseRect() reads only the stored values, so it fits the
 * brace only once placeOnSystem() has run after a move.
 */
#include "model/signs/LMBrace.h"

#include <algorithm>

#include "model/pages/LMSystemBrace.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

// For a brace on staves 2 to 4, 0 to 1 gives false, 1 to 3 true, and 5 to 6 false because 4 < 5.
// Expects start not to exceed end.
bool LMBrace::overlaps(int32_t start, int32_t end) const
{
    if (start < m_range.startStaff && end < m_range.startStaff) {
        return false;
    }
    return m_range.endStaff >= start;
}

LMBrace::Placement LMBrace::placement() const
{
    // Starts from the stored values, so an end whose staff is not found keeps its old height.
    Placement place {x1(), y1(), y2(), nullptr};
    if (m_systemBrace == nullptr)
        return place;
    // Owner x1 50, point size 24 and offset 2 give 50 - 14.4 = 35.6.
    place.x = m_systemBrace->x1() - 0.3f * pointSize() * static_cast<float>(m_offset);
    const System* system = m_systemBrace->system();
    place.upper = system != nullptr ? system->staffAt(startStaff()) : nullptr;
    const LMStaff* lower = system != nullptr ? system->staffAt(endStaff()) : nullptr;
    if (place.upper != nullptr)
        place.top = place.upper->braceTop();
    if (lower != nullptr)
        place.bottom = lower->braceBottom();
    return place;
}

void LMBrace::placeOnSystem()
{
    // Without an owner placement() has no upper staff, and going on would clear the staff
    // association.
    if (m_systemBrace == nullptr)
        return;
    const Placement place = placement();
    setx1(place.x);
    setStaffAssocOnly(place.upper);
    sety1(place.top);
    sety2(place.bottom);
}

Rect LMBrace::getEraseRect() const
{
    const float size = pointSize();
    const float low = std::min(y1(), y2());
    const float high = std::max(y1(), y2());
    return {x1() - 0.5f * size, low - 0.25f * size, size, high - low + 0.5f * size};
}

std::shared_ptr<LMImage> LMBrace::copyWithZone() const
{
    auto copy = std::make_shared<LMBrace>();
    copyDataTo(*copy);
    return copy;
}

void LMBrace::copyDataTo(LMImage& target) const
{
    LMStaffSpan::copyDataTo(target);
    if (auto* brace = dynamic_cast<LMBrace*>(&target)) {
        archiveFields().copy(*this, *brace);
        // The clone refers to the same brace set; the set itself is not copied.
        brace->m_systemBrace = m_systemBrace;
    }
}

void LMBrace::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMBrace>("LMBrace", 0, "LMImage");
    registry.setFieldLayout("LMBrace", [] { return archiveFields().layout(); });
}

const FieldTable<LMBrace>& LMBrace::archiveFields()
{
    using F = FieldsOf<LMBrace>;
    static const FieldTable<LMBrace> table {"brace",
        {
            // The range is copied with the span.
            F::integer<&LMBrace::m_range, &StaffRange::startStaff>(0, "startStaff").notCopied(),
            F::integer<&LMBrace::m_range, &StaffRange::endStaff>(0, "endStaff").notCopied(),
            F::integer<&LMBrace::m_offset>(0, "offset"),
        }};
    return table;
}

void LMBrace::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMBrace::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    // The owner is not archived. Until it is linked again, placement() returns the stored
    // coordinates.
    m_systemBrace = nullptr;
    archiveFields().decode(*this, coder);
    orderRange();
}

}  // namespace tessarel
