/*
 * Ties a staff record's template to its score and archives the record. Encoding, decoding and the
 * registered layout all go through the one table in archiveFields, so a field listed there reaches
 * all three.
 */
#include "model/staves/StaffData.h"

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void StaffData::linkObjects(Score* score)
{
    if (m_sTemplate) {
        m_sTemplate->setQVScore(score);
        // Without a score the template's system is cleared too, so it keeps no link to an earlier
        // one.
        m_sTemplate->setSystem(score != nullptr ? score->findSystemFromMeasure(0) : nullptr);
    }
}

void StaffData::registerClass(ClassRegistry& registry)
{
    // The record archives its template as an object, so the staff class is registered along with
    // it.
    LMStaff::registerClass(registry);
    registry.registerClass<StaffData>("StaffData", 0, "NSObject");
    registry.setFieldLayout("StaffData", [] { return archiveFields().layout(); });
}

const FieldTable<StaffData>& StaffData::archiveFields()
{
    using F = FieldsOf<StaffData>;
    static const FieldTable<StaffData> table {"staff data",
        {
            F::integer<&StaffData::m_globalNum>(0, "globalNum"),
            F::integer<&StaffData::m_midiChannel>(0, "midiChannel"),
            F::integer<&StaffData::m_visible>(0, "visible"),
            F::object<&StaffData::m_sTemplate>(0, "sTemplate"),
        }};
    return table;
}

void StaffData::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void StaffData::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
