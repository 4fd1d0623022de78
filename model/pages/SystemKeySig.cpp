/*
 * Builds one key signature for each staff of a system and keeps them tied to the right staff,
 * clef, spine and barline. Entries and staves pair by index, so both lists must keep the same
 * order. New entries come from createImages() or insertKeySigAt(); when layout changes, the
 * recalc, reposition and follow methods renew the ties without rebuilding entries that still fit.
 * Staff list, spine and score are borrowed pointers left out of the archive, so after decoding
 * they have to be set again before linkObjects() can restore the ties.
 */
#include "model/pages/SystemKeySig.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/measures/ClefData.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/Signatures.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"
#include "settings/Preferences.h"

namespace tessarel {

// Clef data is held weakly, so it may be gone by now. That case, a staff number out of range and
// an empty entry all give 0.
int32_t SystemKeySig::firstClefOf(int32_t gStaffNum) const
{
    const auto clefs = m_clefDataList.lock();
    if (!clefs || gStaffNum < 0 || gStaffNum >= static_cast<int32_t>(clefs->size())) {
        return 0;
    }
    const auto& data = (*clefs)[static_cast<std::size_t>(gStaffNum)];
    return data ? data->firstClef() : 0;
}

// The spine comes from m_mSpine, so callers that change spines must set that member first. Offset
// and width are worked out after the barline is in place, an order followBarline() keeps as well.
void SystemKeySig::attach(LMKeySig& signature, LMStaff& staff, LMImage* barline) const
{
    signature.setStaffAssoc(&staff);
    signature.setKSClefType(firstClefOf(staff.gStaffNum()));
    signature.setSpine(m_mSpine);
    signature.setBarline(barline);
    signature.setOffset();
    signature.setx1(0.0f);
    signature.sety1(staff.midLine());
    signature.calcWidth();
}

LMImage* SystemKeySig::barlineBefore(int32_t measure) const
{
    return m_score != nullptr ? m_score->barlineBeforeMeasure(measure) : nullptr;
}

// Without a score the signature gets no image ID and uses naturals. The result has no staff, clef
// or barline until attach() is called on it.
std::shared_ptr<LMKeySig> SystemKeySig::makeKeySig(const LMStaff& staff, int32_t measure, int32_t key) const
{
    auto signature = std::make_shared<LMKeySig>();
    signature->setQVScore(m_score);
    if (m_score != nullptr) {
        signature->setImageID(m_score->nextID());
    }
    signature->setPointSize(staff.pointSize());
    signature->setKeySig(key);
    signature->setMeasureNum(measure);
    // This is the first voice of the staff: staff 0 gets voice 0, staff 1 gets
    // Score::voicesPerStaff.
    signature->setVoiceNum(staff.gStaffNum() * Score::voicesPerStaff);
    signature->setUseNaturals(m_score == nullptr || m_score->preferences().useNaturals());
    return signature;
}

// Entries already in the list are not cleared but pushed behind the new ones, so the list has to
// be empty beforehand for entries and staves to pair up.
void SystemKeySig::createImages(int32_t measure, int32_t key)
{
    const auto count = m_staffList != nullptr ? static_cast<int32_t>(m_staffList->size()) : 0;
    for (int32_t index = 0; index < count; ++index) {
        insertKeySigAt(index, measure, key);
    }
}

void SystemKeySig::insertKeySigAt(int32_t index, int32_t measure, int32_t key)
{
    if (m_staffList == nullptr || index < 0 || index >= static_cast<int32_t>(m_staffList->size())) {
        return;
    }
    LMStaff& staff = *(*m_staffList)[static_cast<std::size_t>(index)];
    auto signature = makeKeySig(staff, measure, key);
    attach(*signature, staff, barlineBefore(measure));
    signature->countSteps();
    // The index is checked against the staves, but the signature list may be shorter. Index 3 with
    // only two entries therefore appends at position 2 instead of inserting past the end.
    const auto at = std::min(static_cast<std::size_t>(index), m_keySigList.size());
    m_keySigList.insert(m_keySigList.begin() + static_cast<std::ptrdiff_t>(at), std::move(signature));
}

void SystemKeySig::removeKeySigAt(int32_t index)
{
    if (index >= 0 && index < static_cast<int32_t>(m_keySigList.size())) {
        m_keySigList.erase(m_keySigList.begin() + index);
    }
}

// Pairs purely by position, so it suits a system whose staves are still the same ones in the same
// order. It neither adds nor removes entries; whatever goes beyond the shorter list is left alone.
// The system's staff list is kept by address and must stay alive while it is in use here.
void SystemKeySig::recalcAllKS(System& system, MSpine* spine, int32_t measure)
{
    m_staffList = &system.staffList();
    m_mSpine = spine;
    const std::size_t count = std::min(m_keySigList.size(), m_staffList->size());
    for (std::size_t i = 0; i < count; ++i) {
        attach(*m_keySigList[i], *(*m_staffList)[i], barlineBefore(measure));
    }
}

void SystemKeySig::repositionKeySig(System& system, MSpine* spine, int32_t measure, const MeasureInfo& info)
{
    KeySigList matched;
    const System::StaffList& staves = system.staffList();
    for (const auto& staff : staves) {
        // The lookup needs the old staff list to tell which staff an old entry belongs to, so
        // m_staffList may only be replaced after this loop. Going from global staves 0, 1, 2 to 0,
        // 2, 3 keeps the entries of 0 and 2, drops that of 1 and makes a new one for 3.
        auto found = signatures::entryOfGlobalStaff(m_keySigList, m_staffList, staff->gStaffNum());
        if (!found) {
            found = makeKeySig(*staff, measure, info.keySigOn(staff->gStaffNum()));
        }
        matched.push_back(std::move(found));
    }
    m_keySigList = std::move(matched);
    m_staffList = &staves;
    m_mSpine = spine;
    for (std::size_t i = 0; i < m_keySigList.size(); ++i) {
        attach(*m_keySigList[i], *staves[i], system.getTSBarline(measure));
    }
}

// Renews the clef type alone, for when clef data changed but the staves did not. Position and
// width are not recalculated here.
void SystemKeySig::recalcKSClefs()
{
    if (m_staffList == nullptr) {
        return;
    }
    const std::size_t count = std::min(m_keySigList.size(), m_staffList->size());
    for (std::size_t i = 0; i < count; ++i) {
        m_keySigList[i]->setKSClefType(firstClefOf((*m_staffList)[i]->gStaffNum()));
    }
}

// Staff, clef, spine and height stay as they are; only what depends on the barline is renewed. All
// staves share one barline, so it is looked up once.
void SystemKeySig::followBarline(const System& system, int32_t measure)
{
    LMImage* barline = system.getTSBarline(measure);
    for (const auto& signature : m_keySigList) {
        signature->setBarline(barline);
        signature->setOffset();
        signature->setx1(0.0f);
        signature->calcWidth();
    }
}

void SystemKeySig::adjustPositions()
{
    for (const auto& signature : m_keySigList) {
        signature->setx1(signature->x1());
        signature->sety1(signature->y1());
    }
}

void SystemKeySig::resetMeasureNumbers(int32_t measure)
{
    for (const auto& signature : m_keySigList) {
        signature->setMeasureNum(measure);
    }
}

float SystemKeySig::width() const
{
    float widest = 0.0f;
    for (const auto& signature : m_keySigList) {
        if (signature->visible()) {
            widest = std::max(widest, signature->width());
        }
    }
    return widest;
}

// Gives the position of the barline the first signature hangs on, whereas startPos() gives that of
// the signature itself.
float SystemKeySig::x1() const
{
    if (m_keySigList.empty() || m_keySigList.front()->barline() == nullptr) {
        return 0.0f;
    }
    return m_keySigList.front()->barline()->x1();
}

float SystemKeySig::startPos() const
{
    return m_keySigList.empty() ? 0.0f : m_keySigList.front()->x1();
}

// Works from the stored m_score, m_staffList and m_mSpine, which must be set beforehand; without a
// staff list nothing happens. Each barline is found from the signature's own measure number.
void SystemKeySig::linkObjects(Score* score)
{
    (void)score;
    if (m_staffList == nullptr) {
        return;
    }
    const std::size_t count = std::min(m_keySigList.size(), m_staffList->size());
    for (std::size_t i = 0; i < count; ++i) {
        LMKeySig& signature = *m_keySigList[i];
        signature.setStaffAssoc((*m_staffList)[i].get());
        signature.setQVScore(m_score);
        signature.setSpine(m_mSpine);
        signature.setBarline(barlineBefore(signature.measureNum()));
    }
}

std::shared_ptr<SystemKeySig> SystemKeySig::copyWithZone() const
{
    // The links come along as they are; the table gives the copy its own
    // signatures.
    auto copy = std::make_shared<SystemKeySig>(*this);
    archiveFields().copy(*this, *copy);
    return copy;
}

void SystemKeySig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<SystemKeySig>("SystemKeySig", 0, "NSObject");
    registry.setFieldLayout("SystemKeySig", [] { return archiveFields().layout(); });
}

const FieldTable<SystemKeySig>& SystemKeySig::archiveFields()
{
    using F = CompoundFieldsOf<SystemKeySig>;
    using K = SystemKeySig;
    static const FieldTable<SystemKeySig> table {"key signature set",
        {
            F::flag<&K::m_mustDraw>(0, "mustDraw"),
            F::list<&K::m_keySigList>(0, "keySigList").copiedBy([](const K& from, K& to) {
                // After the copy constructor both lists point at the same signatures. Clearing
                // drops only the copy's share, and the loop then fills it with signatures of its
                // own.
                to.m_keySigList.clear();
                for (const auto& signature : from.m_keySigList) {
                    to.m_keySigList.push_back(std::static_pointer_cast<LMKeySig>(signature->copyWithZone()));
                }
            }),
        }};
    return table;
}

void SystemKeySig::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

// The borrowed pointers are not among the archived fields, so they are nulled rather than left
// pointing at an earlier system.
void SystemKeySig::initWithCoder(Coder& coder)
{
    m_score = nullptr;
    m_mSpine = nullptr;
    m_staffList = nullptr;
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
