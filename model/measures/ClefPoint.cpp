/*
 * Defines how a clef change is archived: its code and beat position are listed in one table that
 * encoding and decoding share.
 */
#include "model/measures/ClefPoint.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void ClefPoint::registerClass(ClassRegistry& registry)
{
    registry.registerClass<ClefPoint>("ClefPoint", 0, "NSObject");
    registry.setFieldLayout("ClefPoint", [] { return archiveFields().layout(); });
}

// A member left out of this table is neither written nor read; the static table is built once, on
// the first call.
const FieldTable<ClefPoint>& ClefPoint::archiveFields()
{
    using F = FieldsOf<ClefPoint>;
    static const FieldTable<ClefPoint> table {"clef point",
        {
            F::integer<&ClefPoint::m_cType>(0, "cType"),
            F::real<&ClefPoint::m_beatPos>(0, "beatPos"),
        }};
    return table;
}

void ClefPoint::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void ClefPoint::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
