#include "model/signs/LMKeySig.h"

#include "model/staves/LMStaff.h"
#include "model/signs/Signatures.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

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
        signature->m_keySig = m_keySig;
        signature->m_ksClefType = m_ksClefType;
        signature->m_useNaturals = m_useNaturals;
        signature->m_visible = m_visible;
        signature->m_spine = m_spine;
        signature->m_width = m_width;
    }
}

void LMKeySig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMKeySig>("LMKeySig", 0, "LMImage");
}

void LMKeySig::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_keySig, "keySig");
        coder.encodeIntForKey(m_ksClefType, "ksClefType");
        coder.encodeBoolForKey(m_useNaturals, "useNaturals");
        return;
    }
    coder.encodeValuesOfObjCTypes("iic", m_keySig, m_ksClefType, static_cast<int8_t>(m_useNaturals ? 1 : 0));
}

void LMKeySig::initWithCoder(Coder& coder)
{
    LMSignature::initWithCoder(coder);
    m_spine = nullptr;
    if (coder.allowsKeyedCoding()) {
        m_keySig = coder.decodeIntForKey("keySig");
        m_ksClefType = coder.decodeIntForKey("ksClefType");
        m_useNaturals = coder.decodeBoolForKey("useNaturals");
        return;
    }
    int8_t naturals = 0;
    coder.decodeValuesOfObjCTypes("iic", m_keySig, m_ksClefType, naturals);
    m_useNaturals = naturals != 0;
}

}  // namespace tessarel
