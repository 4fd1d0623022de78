#pragma once

#include <cstdint>
#include <memory>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;
class LMStaff;
class Score;

// The score-wide record of one global staff: a template staff holding its
// settings (kind, size, labels, clef), its number, MIDI channel and visibility.
// The score keeps one per global staff, in order.
class StaffData : public Archivable {
public:
    const std::shared_ptr<LMStaff>& sTemplate() const { return m_sTemplate; }
    void setStaffTemplate(std::shared_ptr<LMStaff> staff) { m_sTemplate = std::move(staff); }
    int32_t globalNum() const { return m_globalNum; }
    void setGlobalNum(int32_t number) { m_globalNum = number; }
    int32_t midiChannel() const { return m_midiChannel; }
    void setMidiChannel(int32_t channel) { m_midiChannel = channel; }
    // 1 when the staff is shown, 0 when hidden.
    int32_t visible() const { return m_visible; }
    void setVisible(int32_t visible) { m_visible = visible; }

    // After loading: the template staff belongs to the score and, as its system,
    // to the system that holds the first measure.
    void linkObjects(Score* score);

    std::string_view archiveClassName() const override { return "StaffData"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override { m_sTemplate.reset(); }
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<StaffData>& archiveFields();

private:
    std::shared_ptr<LMStaff> m_sTemplate;
    int32_t m_globalNum = 0;
    int32_t m_midiChannel = 0;
    int32_t m_visible = 0;
};

}  // namespace tessarel
