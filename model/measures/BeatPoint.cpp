/*
 * Defines how a beat's spacing point is archived: one table lists its fields, and encoding and
 * decoding both run through it.
 */
#include "model/measures/BeatPoint.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void BeatPoint::registerClass(ClassRegistry& registry)
{
    registry.registerClass<BeatPoint>("BeatPoint", 0, "NSObject");
    registry.setFieldLayout("BeatPoint", [] { return archiveFields().layout(); });
}

// A member left out of this table is neither written nor read; the table is built once, on the
// first call.
const FieldTable<BeatPoint>& BeatPoint::archiveFields()
{
    using F = FieldsOf<BeatPoint>;
    static const FieldTable<BeatPoint> table {"beat point",
        {
            F::integer<&BeatPoint::m_units>(0, "units"),
            F::real<&BeatPoint::m_beatPoint>(0, "bp"),
        }};
    return table;
}

void BeatPoint::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void BeatPoint::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
