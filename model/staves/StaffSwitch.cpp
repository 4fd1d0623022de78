/*
 * Holds one change of staff kind, copies it and archives it. The archive calls and the registered
 * layout share the table in archiveFields, while copying goes through setSwitch.
 */
#include "model/staves/StaffSwitch.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void StaffSwitch::setSwitch(int32_t type, int32_t measure, float beatPosition, float x)
{
    m_switchType = type;
    m_switchMNum = measure;
    m_switchBPos = beatPosition;
    m_switchXPos = x;
}

std::shared_ptr<StaffSwitch> StaffSwitch::copyWithZone() const
{
    auto copy = std::make_shared<StaffSwitch>();
    // The copy carries just what setSwitch takes, so a new field must be passed on here as well as
    // listed in the table.
    copy->setSwitch(m_switchType, m_switchMNum, m_switchBPos, m_switchXPos);
    return copy;
}

void StaffSwitch::registerClass(ClassRegistry& registry)
{
    registry.registerClass<StaffSwitch>("StaffSwitch", 0, "NSObject");
    registry.setFieldLayout("StaffSwitch", [] { return archiveFields().layout(); });
}

const FieldTable<StaffSwitch>& StaffSwitch::archiveFields()
{
    using F = FieldsOf<StaffSwitch>;
    // The table is built on the first call and shared by all later ones, which is why a reference
    // to it can be returned.
    static const FieldTable<StaffSwitch> table {"staff switch",
        {
            F::integer<&StaffSwitch::m_switchType>(0, "switchType"),
            F::integer<&StaffSwitch::m_switchMNum>(0, "switchMNum"),
            F::real<&StaffSwitch::m_switchBPos>(0, "switchBPos"),
            F::real<&StaffSwitch::m_switchXPos>(0, "switchXPos"),
        }};
    return table;
}

void StaffSwitch::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void StaffSwitch::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
