#include "model/signs/LMMoveableKeySig.h"

#include <cstdlib>

#include "model/core/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

Rect LMMoveableKeySig::getEraseRect() const
{
    const float p = pointSize();
    const auto signs = static_cast<float>(std::abs(keySig()) + 1);
    return {x1() - 0.2f * p, y1() - 0.75f * p, 0.27f * p * signs + 0.4f * p, 2.0f * p};
}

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
    registry.setFieldLayout("LMMoveableKeySig", [] { return archiveFields().layout(); });
}

const FieldTable<LMMoveableKeySig>& LMMoveableKeySig::archiveFields()
{
    using F = FieldsOf<LMMoveableKeySig>;
    static const FieldTable<LMMoveableKeySig> table {"moveable key signature",
        {
            F::integer<&LMMoveableKeySig::m_previousKey>(0, "previousKey"),
        },
        // Files of version 297 and older end with the key signature's groups.
        {298}};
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
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

}  // namespace tessarel
