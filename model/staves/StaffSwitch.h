#pragma once

#include <cstdint>
#include <memory>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// A change of a staff's kind at a measure and beat within a system; each staff
// keeps a list of them in time order.
class StaffSwitch : public Archivable {
public:
    void setSwitch(int32_t type, int32_t measure, float beatPosition, float x);
    int32_t switchType() const { return m_switchType; }
    int32_t switchMNum() const { return m_switchMNum; }
    float switchBPos() const { return m_switchBPos; }
    float switchXPos() const { return m_switchXPos; }
    void setSwitchType(int32_t type) { m_switchType = type; }
    void setSwitchBPos(float beatPosition) { m_switchBPos = beatPosition; }
    void setSwitchXPos(float x) { m_switchXPos = x; }

    std::shared_ptr<StaffSwitch> copyWithZone() const;

    std::string_view archiveClassName() const override { return "StaffSwitch"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<StaffSwitch>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_switchType = 0;   // the staff kind that starts here
    int32_t m_switchMNum = 0;   // measure index
    float m_switchBPos = 0.0f;  // beat position in that measure
    float m_switchXPos = 0.0f;  // x of the change on the page, in points
};

}  // namespace tessarel
