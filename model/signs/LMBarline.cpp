/*
 * Finds where one span of a system barline stands and carries its state through copies and
 * archives. The ends are computed on request: the owner leads to its System, the System gives the
 * staves at both ends of the range, and the owner's measure number picks their height. A decoded
 * span has no owner, so both ends read 0 until setSystemBarline links it.
 */
#include "model/signs/LMBarline.h"

#include <algorithm>
#include <utility>

#include "model/core/ArchiveContext.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

// With 28 current and 19 saved, one call makes the span 19 and saves 28; a second call restores
// both.
void LMBarline::setFromPrevType()
{
    const int32_t kind = routineCode();
    setRoutineCode(m_prevType);
    m_prevType = kind;
}

LMStaff* LMBarline::upperStaff() const
{
    const System* system = m_systemBarline != nullptr ? m_systemBarline->system() : nullptr;
    return system != nullptr ? system->staffAt(startStaff()) : nullptr;
}

LMStaff* LMBarline::lowerStaff() const
{
    const System* system = m_systemBarline != nullptr ? m_systemBarline->system() : nullptr;
    return system != nullptr ? system->staffAt(endStaff()) : nullptr;
}

float LMBarline::spanTop() const
{
    const LMStaff* staff = upperStaff();
    // A staff can only be found through the owner, so a non-null staff also proves m_systemBarline
    // non-null.
    return staff != nullptr ? staff->topAt(m_systemBarline->measureNum()) : 0.0f;
}

float LMBarline::spanBottom() const
{
    const LMStaff* staff = lowerStaff();
    return staff != nullptr ? staff->bottomAt(m_systemBarline->measureNum()) : 0.0f;
}

Rect LMBarline::getEraseRect() const
{
    const float size = pointSize();
    const float x = m_systemBarline != nullptr ? m_systemBarline->x1() : x1();
    const float top = spanTop();
    const float bottom = spanBottom();
    // Sorted because top is the larger value and the height must not turn negative. Point size 24,
    // x 100, top 300 and bottom 200 give {94, 194, 12, 112}.
    const float low = std::min(top, bottom);
    const float high = std::max(top, bottom);
    return {x - 0.25f * size, low - 0.25f * size, 0.5f * size, high - low + 0.5f * size};
}

std::shared_ptr<LMImage> LMBarline::copyWithZone() const
{
    auto copy = std::make_shared<LMBarline>();
    copyDataTo(*copy);
    return copy;
}

void LMBarline::copyDataTo(LMImage& target) const
{
    LMStaffSpan::copyDataTo(target);
    if (auto* span = dynamic_cast<LMBarline*>(&target)) {
        // Only the pointer is copied: the clone refers to the same system barline as the source.
        span->m_systemBarline = m_systemBarline;
        archiveFields().copy(*this, *span);
        // Not in the field table, so it has to be copied by hand.
        span->m_prevType = m_prevType;
    }
}

void LMBarline::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMBarline>("LMBarline", 0, "LMImage");
    registry.setFieldLayout("LMBarline", [] { return archiveFields().layout(); });
}

const FieldTable<LMBarline>& LMBarline::archiveFields()
{
    using F = FieldsOf<LMBarline>;
    static const FieldTable<LMBarline> table {"barline",
        {
            // The range is copied with the span.
            F::integer<&LMBarline::m_range, &StaffRange::startStaff>(0, "startStaff").notCopied(),
            F::integer<&LMBarline::m_range, &StaffRange::endStaff>(0, "endStaff").notCopied(),
            // Score files up to version 88 have no hidden flag.
            F::flag<&LMBarline::m_isHidden>(0, "isHidden").addedIn(firstVersionWithHiddenFlag),
        }};
    return table;
}

void LMBarline::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMBarline::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    m_systemBarline = nullptr;
    const ArchiveContext& context = ArchiveContext::current();
    // Lets the table ask the current archive context about a field's first version, which matters
    // for isHidden.
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    m_prevType = singleCode;
    // Has to follow decode, which fills the range from the file.
    orderRange();
}

}  // namespace tessarel
