/*
 * Defines how a staff's key is archived, through a one-field table that encoding and decoding
 * share.
 */
#include "model/measures/KeySigType.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void KeySigType::registerClass(ClassRegistry& registry)
{
    registry.registerClass<KeySigType>("KeySigType", 0, "NSObject");
    registry.setFieldLayout("KeySigType", [] { return archiveFields().layout(); });
}

// A new member needs a row here to be archived; the table is built once, on the first call.
const FieldTable<KeySigType>& KeySigType::archiveFields()
{
    using F = FieldsOf<KeySigType>;
    static const FieldTable<KeySigType> table {"key type",
        {
            F::integer<&KeySigType::m_kType>(0, "kType"),
        }};
    return table;
}

void KeySigType::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void KeySigType::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
