#include "model/signs/LMKeySig.h"

#include "model/staves/LMStaff.h"
#include "model/signs/Signatures.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

Rect LMKeySig::getEraseRect() const
{
    const float size = pointSize();
    const LMStaff* staff = staffAssoc();
    const float middle = staff != nullptr ? staff->midLine() : y1();
    return {x1() - 0.1f * size, middle - 0.9f * size, m_width + 0.2f * size, 1.8f * size};
}

void LMKeySig::calcWidth()
{
    const float size = staffAssoc() != nullptr ? staffAssoc()->pointSize() : pointSize();
    m_width = static_cast<float>(signatures::countAccidentals(m_keySig, score())) * signatures::accidentalShare * size;
}

std::shared_ptr<LMImage> LMKeySig::copyWithZone() const
{
    auto copy = std::make_shared<LMKeySig>();
    copyDataTo(*copy);
    return copy;
}

void LMKeySig::copyDataTo(LMImage& target) const
{
    LMSignature::copyDataTo(target);
    if (auto* signature = dynamic_cast<LMKeySig*>(&target)) {
        archiveFields().copy(*this, *signature);
        signature->m_visible = m_visible;
        signature->m_spine = m_spine;
        signature->m_width = m_width;
    }
}

void LMKeySig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMKeySig>("LMKeySig", 0, "LMImage");
    registry.setFieldLayout("LMKeySig", archiveFields().layout());
}

const FieldTable<LMKeySig>& LMKeySig::archiveFields()
{
    using F = FieldsOf<LMKeySig>;
    static const FieldTable<LMKeySig> table {"key signature",
        {
            F::integer<&LMKeySig::m_keySig>(0, "keySig"),
            F::integer<&LMKeySig::m_ksClefType>(0, "ksClefType"),
            F::flag<&LMKeySig::m_useNaturals>(0, "useNaturals"),
        }};
    return table;
}

void LMKeySig::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMKeySig::initWithCoder(Coder& coder)
{
    LMSignature::initWithCoder(coder);
    m_spine = nullptr;
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
