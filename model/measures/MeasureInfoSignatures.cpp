// The key and time signatures a measure shows on the staves of its system.
#include "model/measures/MeasureInfo.h"

#include "model/core/Score.h"
#include "model/measures/KeySigType.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMKeySig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

// Replaces m_keySigObj with a fresh object and returns a reference to it, which is good until the
// member is replaced again. Without a score or a system the staff list is null, and createKeySig
// then inserts nothing.
SystemKeySig& MeasureInfo::newSystemKeySig()
{
    System* system = m_score != nullptr ? m_score->findSystemFromMeasure(m_measureNum) : nullptr;
    auto keys = std::make_shared<SystemKeySig>();
    keys->setStaffList(system != nullptr ? &system->staffList() : nullptr);
    keys->setClefDataList(m_clefDataList);
    keys->setMSpine(m_score != nullptr ? m_score->spineFromMeasure(m_measureNum) : nullptr);
    keys->setScore(m_score);
    m_keySigObj = std::move(keys);
    return *m_keySigObj;
}

// Shows one key for the measure: the images are made from it and the same key is recorded in the
// measure's own key list.
std::shared_ptr<SystemKeySig> MeasureInfo::buildNewKeySig(int32_t key)
{
    newSystemKeySig().createImages(m_measureNum, key);
    changeKeySigType(key);
    m_displayKeySig = true;
    return m_keySigObj;
}

// Builds the signatures from the keys the measure already records, so a change of key has to be
// recorded before this is called.
std::shared_ptr<SystemKeySig> MeasureInfo::createKeySig()
{
    SystemKeySig& keys = newSystemKeySig();
    if (const System::StaffList* staves = keys.staffList()) {
        for (std::size_t i = 0; i < staves->size(); ++i) {
            const int32_t gStaffNum = (*staves)[i]->gStaffNum();
            // A staff the key list does not know yet gets no key signature.
            if (gStaffNum >= 0 && gStaffNum < static_cast<int32_t>(m_keySigTypeList->size())) {
                // Two numberings meet here: i is the place in the system, gStaffNum the place in
                // the key list. A system whose first staff has number 2 reads key 2 and inserts it
                // at place 0.
                keys.insertKeySigAt(static_cast<int32_t>(i), m_measureNum, keySigOn(gStaffNum));
            }
        }
    }
    m_displayKeySig = true;
    return m_keySigObj;
}

// The keys are recorded first because createKeySig reads them back from the measure. An empty
// entry leaves that staff's recorded key as it was.
std::shared_ptr<SystemKeySig> MeasureInfo::rebuildKeySig(const KeySigTypeList& keys)
{
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i]) {
            changeSingleKeySigType(keys[i]->kType(), static_cast<int32_t>(i));
        }
    }
    return createKeySig();
}

void MeasureInfo::recalcKeySig()
{
    System* system = m_score != nullptr ? m_score->findSystemFromMeasure(m_measureNum) : nullptr;
    // A system is found only through a score, so m_score needs no check of its own inside the
    // branch.
    if (m_keySigObj && system != nullptr) {
        m_keySigObj->recalcAllKS(*system, m_score->spineFromMeasure(m_measureNum), m_measureNum);
    }
}

void MeasureInfo::adjustKeySig()
{
    if (m_displayKeySig && m_keySigObj) {
        m_keySigObj->adjustPositions();
    }
}

void MeasureInfo::refreshKeySigClefs()
{
    if (m_displayKeySig && m_keySigObj) {
        m_keySigObj->recalcKSClefs();
    }
}

// Changes the key of one staff, given by its global number. The key is recorded even if the staff
// is not in this measure's system; the drawn signature changes only if it is.
void MeasureInfo::alterKeySig(int32_t key, int32_t staff)
{
    System* system = m_score != nullptr ? m_score->findSystemFromMeasure(m_measureNum) : nullptr;
    const int32_t index = system != nullptr ? system->findStaffWithGNum(staff) : -1;
    changeSingleKeySigType(key, staff);
    if (index < 0) {
        return;
    }
    // Reads m_keySigObj when called, not when defined, so the same lambda also serves the object
    // that rebuildKeySig makes further down.
    const auto setKeyOfStaff = [this, key, index] {
        const auto& list = m_keySigObj->keySigList();
        if (index >= static_cast<int32_t>(list.size())) {
            return;
        }
        LMKeySig& signature = *list[static_cast<std::size_t>(index)];
        signature.setKeySig(key);
        signature.setVisible(true);
        // The room the measure makes for it depends on the new key's accidentals.
        signature.countSteps();
        signature.calcWidth();
    };
    // A signature already on show is altered in place: the other staves keep their visibility and
    // the spine start is not moved.
    if (m_displayKeySig && m_keySigObj) {
        setKeyOfStaff();
        return;
    }
    // m_score cannot be null here, since an index of 0 or more came from a system found through
    // it.
    const KeySigTypeList* previous = m_score->previousKeySig(m_measureNum);
    // Copied first: rebuilding writes into this measure's own list, which is the
    // previous list of measure 0.
    rebuildKeySig(previous != nullptr ? KeySigTypeList(*previous) : KeySigTypeList(*m_keySigTypeList));
    setKeyOfStaff();
    // The rebuild recorded the previous keys for all staves it had an entry for, this one
    // included, so the new key is recorded a second time.
    changeSingleKeySigType(key, staff);
    // The other staves got signatures only to fill their places in the list; just the altered
    // staff shows one.
    hideAllKSExcept(index);
    if (MSpine* spine = m_keySigObj->mSpine()) {
        // The measure had no signature on show before, so its spine start moves by the full width
        // of the new one.
        spine->shiftSpineStartBy(m_keySigObj->width());
    }
}

void MeasureInfo::hideAllKSExcept(int32_t index)
{
    if (!m_keySigObj) {
        return;
    }
    const auto& list = m_keySigObj->keySigList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (static_cast<int32_t>(i) != index) {
            list[i]->setVisible(false);
        }
    }
}

void MeasureInfo::showAllKS()
{
    if (m_keySigObj) {
        for (const auto& signature : m_keySigObj->keySigList()) {
            signature->setVisible(true);
        }
    }
}

void MeasureInfo::hideAllKS()
{
    // No place in the list is -1, so none is spared.
    hideAllKSExcept(-1);
}

void MeasureInfo::insertKeySigOnStaff(
    int32_t index, const std::vector<std::shared_ptr<LMStaff>>& staves, int32_t measure)
{
    if (!m_displayKeySig || !m_keySigObj || index < 0 || index >= static_cast<int32_t>(staves.size())) {
        return;
    }
    const int32_t key = keySigOn(staves[static_cast<std::size_t>(index)]->gStaffNum());
    // The address of the caller's list is passed on, not a copy. It is set before the insertion so
    // that index refers to the new staff order.
    m_keySigObj->setStaffList(&staves);
    m_keySigObj->insertKeySigAt(index, measure, key);
    m_keySigObj->recalcKSClefs();
}

void MeasureInfo::removeKeySigOnStaff(int32_t index, const std::vector<std::shared_ptr<LMStaff>>& staves)
{
    if (!m_displayKeySig || !m_keySigObj) {
        return;
    }
    m_keySigObj->setStaffList(&staves);
    m_keySigObj->removeKeySigAt(index);
    m_keySigObj->recalcKSClefs();
}

float MeasureInfo::keySigWidth() const
{
    return m_displayKeySig && m_keySigObj ? m_keySigObj->width() : 0.0f;
}

// Adds the parts that are on show, a hidden or absent one counting 0: a key signature of 20 and a
// time signature of 12 without a begin repeat give 32.
float MeasureInfo::signatureWidth() const
{
    const float timeSig = m_displayTimeSig && m_timeSig ? m_timeSig->width() : 0.0f;
    return keySigWidth() + timeSig + (displayBeginRepeat() ? beginRepeatWidth() : 0.0f);
}

bool MeasureInfo::displayBeginRepeat() const
{
    const MSpine* spine = m_score != nullptr ? m_score->spineFromMeasure(m_measureNum) : nullptr;
    return spine != nullptr && spine->barline() && spine->barline()->hasBeginRepeat();
}

// Three quarters of the barline's point size, so 30 for a size of 40. Whether there is a begin
// repeat is not asked here; signatureWidth checks that first.
float MeasureInfo::beginRepeatWidth() const
{
    const MSpine* spine = m_score != nullptr ? m_score->spineFromMeasure(m_measureNum) : nullptr;
    return spine != nullptr && spine->barline() ? 0.75f * spine->barline()->pointSize() : 0.0f;
}

// Gives both signatures their score, staves and spine before their own linkObjects runs. Staves
// and spine are null when the measure has no system.
void MeasureInfo::linkSignatures()
{
    System* system = m_score != nullptr ? m_score->findSystemFromMeasure(m_measureNum) : nullptr;
    const System::StaffList* staves = system != nullptr ? &system->staffList() : nullptr;
    MSpine* spine = system != nullptr ? system->spineOfMeasure(m_measureNum) : nullptr;
    if (m_timeSig) {
        m_timeSig->setScore(m_score);
        m_timeSig->setStaffList(staves);
        m_timeSig->setMSpine(spine);
        m_timeSig->linkObjects(m_score);
    }
    if (m_keySigObj) {
        m_keySigObj->setScore(m_score);
        m_keySigObj->setClefDataList(m_clefDataList);
        m_keySigObj->setStaffList(staves);
        m_keySigObj->setMSpine(spine);
        m_keySigObj->resetMeasureNumbers(m_measureNum);
        m_keySigObj->linkObjects(m_score);
    }
}

int32_t MeasureInfo::getBarlineAt(int32_t gStaffNum) const
{
    const MSpine* spine = m_score != nullptr ? m_score->spineFromMeasure(m_measureNum) : nullptr;
    // A measure without a spine or barline answers as if it had a single barline.
    if (spine == nullptr || !spine->barline())
        return LMBarline::singleCode;
    return spine->barline()->barlineTypeAt(gStaffNum);
}

// Answers for a time signature that exists even if it is not displayed; 0 means there is none.
float MeasureInfo::getTimeSignatureSizeOnStaff(int32_t gStaffNum) const
{
    return m_timeSig ? m_timeSig->getTSSizeAt(gStaffNum) : 0.0f;
}

}  // namespace tessarel
