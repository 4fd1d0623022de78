/*
 * Copies, saves and loads one ornament figure through a single field table, which also gives the
 * class registry its layout. A member left out of that table would be skipped by all four.
 */
#include "model/notes/OrnStruct.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

std::shared_ptr<OrnStruct> OrnStruct::copyWithZone() const
{
    auto copy = std::make_shared<OrnStruct>();
    archiveFields().copy(*this, *copy);
    return copy;
}

const FieldTable<OrnStruct>& OrnStruct::archiveFields()
{
    using F = FieldsOf<OrnStruct>;
    using O = OrnStruct;
    // Built on the first call and shared from then on. The rows do not follow the order of the
    // members: pitch stands before cypherAccidental, and the order has to stay.
    static const FieldTable<OrnStruct> table {"ornament",
        {
            F::integer<&O::m_scaleDegree>(0, "scaleDegree"),
            F::integer<&O::m_octave>(0, "octave"),
            F::integer<&O::m_hookType>(0, "hookType"),
            F::integer<&O::m_pitch>(0, "pitch"),
            F::integer<&O::m_cypherAccidental>(0, "cypherAccidental"),
            F::flag<&O::m_accBracketOn>(0, "accBracketOn"),
        }};
    return table;
}

void OrnStruct::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void OrnStruct::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

void OrnStruct::registerClass(ClassRegistry& registry)
{
    registry.registerClass<OrnStruct>("OrnStruct", 0, "NSObject");
    registry.setFieldLayout("OrnStruct", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
