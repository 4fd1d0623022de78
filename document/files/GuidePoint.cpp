/*
 * Archives a ruler guide through a field table: encoding, decoding and the registered layout all
 * take their description from archiveFields(), so a change there reaches all three.
 */
#include "document/files/GuidePoint.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

const FieldTable<GuidePoint>& GuidePoint::archiveFields()
{
    using F = FieldsOf<GuidePoint>;
    // Built on the first call and shared by later ones.
    static const FieldTable<GuidePoint> table {"guide point", {F::real<&GuidePoint::m_position>(0, "position")}};
    return table;
}

void GuidePoint::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void GuidePoint::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

void GuidePoint::registerClass(ClassRegistry& registry)
{
    registry.registerClass<GuidePoint>("GuidePoint", 0, "NSObject");
    registry.setFieldLayout("GuidePoint", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
