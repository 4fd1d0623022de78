// The key and time signatures a measure shows on the staves of its system.
#include "model/MeasureInfo.h"

#include "document/ScoreView.h"
#include "model/LMStaff.h"
#include "model/System.h"
#include "model/SystemKeySig.h"
#include "model/SystemTimeSig.h"

namespace tessarel {

// Takes effect only when the measure displays a key signature, the signature object exists and
// index lies within staves; otherwise nothing changes.
void MeasureInfo::insertKeySigOnStaff(
    int32_t index, const std::vector<std::shared_ptr<LMStaff>>& staves, int32_t measure)
{
    if (!m_displayKeySig || !m_keySigObj || index < 0 || index >= static_cast<int32_t>(staves.size())) {
        return;
    }
    // Two numberings meet here: index is the place in staves, while the key is looked up by the
    // staff's number in the whole score.
    const int32_t key = keySigOn(staves[static_cast<std::size_t>(index)]->gStaffNum());
    m_keySigObj->setStaffList(&staves);
    m_keySigObj->insertKeySigAt(index, measure, key);
    m_keySigObj->recalcKSClefs();
}

// Works under the same display and object conditions as the insertion, but needs no key; the clefs
// are recalculated once the entry is gone.
void MeasureInfo::removeKeySigOnStaff(int32_t index, const std::vector<std::shared_ptr<LMStaff>>& staves)
{
    if (!m_displayKeySig || !m_keySigObj) {
        return;
    }
    m_keySigObj->setStaffList(&staves);
    m_keySigObj->removeKeySigAt(index);
    m_keySigObj->recalcKSClefs();
}

void MeasureInfo::linkSignatures()
{
    // Without a score, or when no system holds the measure, staves and spine stay null and the
    // signatures are given null, which replaces pointers from an earlier link.
    System* system = m_score != nullptr ? m_score->findSystemFromMeasure(m_measureNum) : nullptr;
    const System::StaffList* staves = system != nullptr ? &system->staffList() : nullptr;
    MSpine* spine = system != nullptr ? system->spineOfMeasure(m_measureNum) : nullptr;
    if (m_timeSig) {
        m_timeSig->setScore(m_score);
        m_timeSig->setStaffList(staves);
        m_timeSig->setMSpine(spine);
        m_timeSig->linkObjects(m_score);
    }
    // The key signature also needs the clef data and this measure's number; as with the time
    // signature, linkObjects runs last, after the setters.
    if (m_keySigObj) {
        m_keySigObj->setScore(m_score);
        m_keySigObj->setClefDataList(m_clefDataList);
        m_keySigObj->setStaffList(staves);
        m_keySigObj->setMSpine(spine);
        m_keySigObj->resetMeasureNumbers(m_measureNum);
        m_keySigObj->linkObjects(m_score);
    }
}

}  // namespace tessarel
