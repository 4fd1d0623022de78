#include "model/signs/LMMoveableKeySig.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

std::shared_ptr<LMImage> LMMoveableKeySig::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableKeySig>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableKeySig::copyDataTo(LMImage& target) const
{
    LMKeySig::copyDataTo(target);
    if (auto* signature = dynamic_cast<LMMoveableKeySig*>(&target)) {
        archiveFields().copy(*this, *signature);
    }
}

void LMMoveableKeySig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableKeySig>("LMMoveableKeySig", 0, "LMKeySig");
    registry.setFieldLayout("LMMoveableKeySig", archiveFields().layout());
}

const FieldTable<LMMoveableKeySig>& LMMoveableKeySig::archiveFields()
{
    using F = FieldsOf<LMMoveableKeySig>;
    static const FieldTable<LMMoveableKeySig> table {"moveable key signature",
        {
            F::integer<&LMMoveableKeySig::m_previousKey>(0, "previousKey"),
        }};
    return table;
}

void LMMoveableKeySig::encodeWithCoder(Coder& coder)
{
    LMKeySig::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMMoveableKeySig::initWithCoder(Coder& coder)
{
    LMKeySig::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
