#include "model/signs/LMBarline.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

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
        span->m_systemBarline = m_systemBarline;
        archiveFields().copy(*this, *span);
    }
}

void LMBarline::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMBarline>("LMBarline", 0, "LMImage");
    registry.setFieldLayout("LMBarline", archiveFields().layout());
}

const FieldTable<LMBarline>& LMBarline::archiveFields()
{
    using F = FieldsOf<LMBarline>;
    static const FieldTable<LMBarline> table {"barline",
        {
            // The range is copied with the span.
            F::integer<&LMBarline::m_range, &StaffRange::startStaff>(0, "startStaff").notCopied(),
            F::integer<&LMBarline::m_range, &StaffRange::endStaff>(0, "endStaff").notCopied(),
            F::flag<&LMBarline::m_isHidden>(0, "isHidden"),
            F::integer<&LMBarline::m_prevType>(0, "prevType"),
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
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
