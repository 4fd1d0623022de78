#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/pages/System.h"
#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class ClassRegistry;
class LMTimeSig;
template <class Owner>
class FieldTable;

// The time signatures a measure shows: one LMTimeSig per visible staff of its
// system, index-parallel to the system's staff list. Each is also an object of
// the measure in its staff's first voice. Held by the measure's MeasureInfo
// while the measure shows its time signature.
class SystemTimeSig : public Archivable {
public:
    using TimeSigList = std::vector<std::shared_ptr<LMTimeSig>>;
    // The size answered for a staff without a time signature in the measure.
    static constexpr float defaultSize = 24.0f;

    int32_t num() const { return m_num; }
    void setNum(int32_t code) { m_num = code; }
    int32_t type() const { return m_type; }
    void setSTSType(int32_t code) { m_type = code; }
    const TimeSigList& timeSigList() const { return m_timeSigList; }
    const System::StaffList* staffList() const { return m_staffList; }
    void setStaffList(const System::StaffList* staves) { m_staffList = staves; }
    Score* score() const { return m_score; }
    void setScore(Score* score) { m_score = score; }
    MSpine* mSpine() const { return m_mSpine; }
    void setMSpine(MSpine* spine) { m_mSpine = spine; }

    void createImages(int32_t measure);
    // Makes the time signature of the staff at an index and inserts it there;
    // putting it into its measure is the caller's step. Answers it.
    std::shared_ptr<LMTimeSig> insertTimeSigAt(int32_t index, int32_t measure, const System::StaffList* staves);
    // Takes the entry at the index out (the caller takes it out of its measure);
    // answers it.
    std::shared_ptr<LMTimeSig> removeTimeSigAt(int32_t index, const System::StaffList* staves);
    void removeTimeSig(const LMTimeSig& signature);
    // The time signature of a global staff, or nullptr.
    LMTimeSig* getTSAt(int32_t gStaffNum) const;
    float getTSSizeAt(int32_t gStaffNum) const;
    static bool check(int32_t gStaffNum, const System::StaffList& staves);

    // The signatures a move to another system took out of the measure's voices
    // and put into them.
    struct Rematch {
        TimeSigList removed;
        TimeSigList added;
    };
    // Re-attaches the signatures to the staves of the system the measure moved
    // to, matched by global staff number (also when the staff counts are equal):
    // entries of staves the new system lacks leave their voice, staves new to the
    // measure get a signature in their first voice at beat 0.
    Rematch repositionTimeSig(System& system, MSpine* spine, int32_t measure);

    float width() const;
    float x1() const;
    float y1() const;
    Rect getEraseRect() const { return {}; }
    void linkObjects(Score* score);
    void resetMeasureNumbers(int32_t measure);

    // Its own copies of the time signatures (outside any voice), the same
    // staves, spine and score.
    std::shared_ptr<SystemTimeSig> copyWithZone() const;

    std::string_view archiveClassName() const override { return "SystemTimeSig"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<SystemTimeSig>& archiveFields();
    void releaseReferences() override { m_timeSigList.clear(); }
    static void registerClass(ClassRegistry& registry);

private:
    std::shared_ptr<LMTimeSig> makeTimeSig(LMStaff& staff, int32_t measure) const;

    int32_t m_num = 0;
    int32_t m_type = 0;
    TimeSigList m_timeSigList;
    const System::StaffList* m_staffList = nullptr;
    Score* m_score = nullptr;
    MSpine* m_mSpine = nullptr;
};

}  // namespace tessarel
