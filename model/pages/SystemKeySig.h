#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/measures/MeasureInfo.h"
#include "model/pages/System.h"
#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class ClassRegistry;
class LMKeySig;
template <class Owner>
class FieldTable;

// The key signatures a measure shows: one LMKeySig per visible staff of its
// system, index-parallel to the system's staff list. Held by the measure's
// MeasureInfo while the measure shows its key signature.
class SystemKeySig : public Archivable {
public:
    using KeySigList = std::vector<std::shared_ptr<LMKeySig>>;

    bool mustDraw() const { return m_mustDraw; }
    void setMustDraw(bool draw) { m_mustDraw = draw; }
    const KeySigList& keySigList() const { return m_keySigList; }
    // The measure's clef data per global staff (not owned).
    std::shared_ptr<MeasureInfo::ClefDataList> clefDataList() const { return m_clefDataList.lock(); }
    void setClefDataList(const std::shared_ptr<MeasureInfo::ClefDataList>& list) { m_clefDataList = list; }
    // The staff list of the system the entries were made for (not owned).
    const System::StaffList* staffList() const { return m_staffList; }
    void setStaffList(const System::StaffList* staves) { m_staffList = staves; }
    Score* score() const { return m_score; }
    void setScore(Score* score) { m_score = score; }
    MSpine* mSpine() const { return m_mSpine; }
    void setMSpine(MSpine* spine) { m_mSpine = spine; }

    // One key signature of the key type for every staff, in order.
    void createImages(int32_t measure, int32_t key);
    // Makes the key signature of the staff at an index and inserts it there.
    void insertKeySigAt(int32_t index, int32_t measure, int32_t key);
    void removeKeySigAt(int32_t index);
    // Re-attaches the signatures to a system's staves, pairing them in order.
    void recalcAllKS(System& system, MSpine* spine, int32_t measure);
    // Re-attaches the signatures to the staves of the system the measure moved
    // to, matched by global staff number: a staff the old system showed keeps its
    // signature, a staff the new one lacks loses it, and a staff new to the
    // measure gets one of its own key from the measure info.
    void repositionKeySig(System& system, MSpine* spine, int32_t measure, const MeasureInfo& info);
    void recalcKSClefs();
    void adjustPositions();
    // The signatures stand after the barline (or brace set) their measure now
    // begins with, at the distance and with the room that place gives them:
    // after formatting moved the barlines, and for signatures laid out before
    // the white after the start clef was counted.
    void followBarline(const System& system, int32_t measure);
    void resetMeasureNumbers(int32_t measure);
    // The widest visible signature; 0 when none is visible.
    float width() const;
    float x1() const;
    float startPos() const;
    Rect getEraseRect() const { return {}; }
    void linkObjects(Score* score);

    // Its own copies of the key signatures, the same staves, spine, score and
    // clef data (a copying measure info hands it the copy's clef data).
    std::shared_ptr<SystemKeySig> copyWithZone() const;

    std::string_view archiveClassName() const override { return "SystemKeySig"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<SystemKeySig>& archiveFields();
    void releaseReferences() override { m_keySigList.clear(); }
    static void registerClass(ClassRegistry& registry);

private:
    std::shared_ptr<LMKeySig> makeKeySig(const LMStaff& staff, int32_t measure, int32_t key) const;
    // Gives a signature its staff, clef, spine and barline and places it.
    void attach(LMKeySig& signature, LMStaff& staff, LMImage* barline) const;
    LMImage* barlineBefore(int32_t measure) const;
    int32_t firstClefOf(int32_t gStaffNum) const;

    bool m_mustDraw = false;
    KeySigList m_keySigList;
    std::weak_ptr<MeasureInfo::ClefDataList> m_clefDataList;
    const System::StaffList* m_staffList = nullptr;
    Score* m_score = nullptr;
    MSpine* m_mSpine = nullptr;
};

}  // namespace tessarel
