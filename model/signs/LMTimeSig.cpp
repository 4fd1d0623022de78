#include "model/signs/LMTimeSig.h"

#include "model/staves/LMStaff.h"
#include "model/signs/Signatures.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void LMTimeSig::setOffset(const System* system)
{
    (void)system;
    LMSignature::setOffset();
}

float LMTimeSig::timeSigWidth() const
{
    return signatures::timeSigWidth(m_num, m_type, pointSize());
}

Rect LMTimeSig::getEraseRect() const
{
    const float size = pointSize();
    return {x1() - 0.1f * size, y1() - 0.55f * size, timeSigWidth() + 0.2f * size, 1.1f * size};
}

std::shared_ptr<LMImage> LMTimeSig::copyWithZone() const
{
    auto copy = std::make_shared<LMTimeSig>();
    copyDataTo(*copy);
    return copy;
}

void LMTimeSig::copyDataTo(LMImage& target) const
{
    LMSignature::copyDataTo(target);
    if (auto* signature = dynamic_cast<LMTimeSig*>(&target)) {
        archiveFields().copy(*this, *signature);
    }
}

void LMTimeSig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTimeSig>("LMTimeSig", 0, "LMImage");
    registry.setFieldLayout("LMTimeSig", archiveFields().layout());
}

const FieldTable<LMTimeSig>& LMTimeSig::archiveFields()
{
    using F = FieldsOf<LMTimeSig>;
    static const FieldTable<LMTimeSig> table {"time signature",
        {
            F::integer<&LMTimeSig::m_num>(0, "num"),
            F::integer<&LMTimeSig::m_type>(0, "type"),
        }};
    return table;
}

void LMTimeSig::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMTimeSig::initWithCoder(Coder& coder)
{
    LMSignature::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
