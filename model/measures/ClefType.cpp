/*
 * Defines how a staff's clef code is archived, through a one-field table that encoding and
 * decoding share.
 */
#include "model/measures/ClefType.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void ClefType::registerClass(ClassRegistry& registry)
{
    registry.registerClass<ClefType>("ClefType", 0, "NSObject");
    registry.setFieldLayout("ClefType", [] { return archiveFields().layout(); });
}

// A new member needs a row here to be archived; the table is built once, on the first call.
const FieldTable<ClefType>& ClefType::archiveFields()
{
    using F = FieldsOf<ClefType>;
    static const FieldTable<ClefType> table {"clef type",
        {
            F::integer<&ClefType::m_cType>(0, "cType"),
        }};
    return table;
}

void ClefType::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void ClefType::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
