/*
 * Keeps one time signature for each staff of a system in a list whose positions match the staff
 * list, so the staff at index i owns the entry at index i. Creation, insertion and removal
 * maintain that list, while lookups go by global staff number through the staff list last handed
 * in. When a measure moves to another system, the entries are matched to the new staves, and the
 * measure's voices are updated to suit. Score, spine and staff list are non-owning pointers that
 * are not archived, so they must be set again after decoding, before relinking.
 */
#include "model/pages/SystemTimeSig.h"

#include <algorithm>

#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMTimeSig.h"
#include "model/signs/Signatures.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

namespace {

bool listHolds(const System::StaffList& staves, int32_t gStaffNum)
{
    return std::any_of(
        staves.begin(), staves.end(), [gStaffNum](const auto& staff) { return staff->gStaffNum() == gStaffNum; });
}

}  // namespace

// Leaves barline, system and position unset; the callers fill those in, because they find them
// differently. Without a score the signature keeps its default image ID.
std::shared_ptr<LMTimeSig> SystemTimeSig::makeTimeSig(LMStaff& staff, int32_t measure) const
{
    auto signature = std::make_shared<LMTimeSig>();
    signature->setQVScore(m_score);
    if (m_score != nullptr) {
        signature->setImageID(m_score->nextID());
    }
    signature->setNum(m_num);
    signature->setTSType(m_type);
    signature->setPointSize(staff.pointSize());
    signature->setStaffAssoc(&staff);
    signature->setMeasureNum(measure);
    // The first voice of a staff is its global number times the voices per staff: with four
    // voices, staff 2 would give voice 8.
    signature->setVoiceNum(staff.gStaffNum() * Score::voicesPerStaff);
    return signature;
}

// Works from the staff list already stored, so that must be set first; with none, nothing is made.
// Starting from an empty list, each insertion lands at the end and the order follows the staves.
void SystemTimeSig::createImages(int32_t measure)
{
    const System::StaffList* staves = m_staffList;
    const auto count = staves != nullptr ? static_cast<int32_t>(staves->size()) : 0;
    for (int32_t index = 0; index < count; ++index) {
        insertTimeSigAt(index, measure, staves);
    }
}

std::shared_ptr<LMTimeSig> SystemTimeSig::insertTimeSigAt(
    int32_t index, int32_t measure, const System::StaffList* staves)
{
    // Stored before the index is checked, so the new staff list takes effect even when nullptr is
    // returned.
    m_staffList = staves;
    if (staves == nullptr || index < 0 || index >= static_cast<int32_t>(staves->size())) {
        return nullptr;
    }
    LMStaff& staff = *(*staves)[static_cast<std::size_t>(index)];
    auto signature = makeTimeSig(staff, measure);
    signature->setBarline(m_score != nullptr ? m_score->barlineBeforeMeasure(measure) : nullptr);
    signature->setOffset(m_score != nullptr ? m_score->findSystemFromMeasure(measure) : nullptr);
    signature->setx1(0.0f);
    signature->sety1(staff.midLine());
    signature->countSteps();
    // An index past the end of the signatures appends: index 3 with one entry present inserts at
    // 1.
    const auto at = std::min(static_cast<std::size_t>(index), m_timeSigList.size());
    m_timeSigList.insert(m_timeSigList.begin() + static_cast<std::ptrdiff_t>(at), signature);
    return signature;
}

// The index is checked against the signatures, not the staves, so the list passed may already lack
// the removed staff.
std::shared_ptr<LMTimeSig> SystemTimeSig::removeTimeSigAt(int32_t index, const System::StaffList* staves)
{
    m_staffList = staves;
    if (index < 0 || index >= static_cast<int32_t>(m_timeSigList.size())) {
        return nullptr;
    }
    auto removed = m_timeSigList[static_cast<std::size_t>(index)];
    m_timeSigList.erase(m_timeSigList.begin() + index);
    return removed;
}

void SystemTimeSig::removeTimeSig(const LMTimeSig& signature)
{
    // Matches by address, not by value. If this list holds the last reference, the signature is
    // destroyed here and the caller's reference dangles.
    std::erase_if(m_timeSigList, [&signature](const auto& entry) { return entry.get() == &signature; });
}

LMTimeSig* SystemTimeSig::getTSAt(int32_t gStaffNum) const
{
    if (m_staffList == nullptr) {
        return nullptr;
    }
    // The lists can differ in length while staves are being added or removed, so only the shared
    // range is searched.
    const std::size_t count = std::min(m_timeSigList.size(), m_staffList->size());
    for (std::size_t i = 0; i < count; ++i) {
        if ((*m_staffList)[i]->gStaffNum() == gStaffNum) {
            return m_timeSigList[i].get();
        }
    }
    return nullptr;
}

float SystemTimeSig::getTSSizeAt(int32_t gStaffNum) const
{
    const LMTimeSig* signature = getTSAt(gStaffNum);
    return signature != nullptr ? signature->pointSize() : defaultSize;
}

bool SystemTimeSig::check(int32_t gStaffNum, const System::StaffList& staves)
{
    return listHolds(staves, gStaffNum);
}

// Matching must finish before m_staffList is replaced, since the old staff list tells which staff
// each entry belongs to; it must therefore still exist on entry. For old staves 0, 1, 2 and new
// staves 0, 2, 3, the entries of 0 and 2 are kept, that of 1 goes to removed, and a new one for 3
// goes to added.
SystemTimeSig::Rematch SystemTimeSig::repositionTimeSig(System& system, MSpine* spine, int32_t measure)
{
    Rematch rematch;
    const System::StaffList& staves = system.staffList();
    TimeSigList matched;
    for (const auto& staff : staves) {
        auto found = signatures::entryOfGlobalStaff(m_timeSigList, m_staffList, staff->gStaffNum());
        if (!found) {
            found = makeTimeSig(*staff, measure);
            found->setx1(0.0f);
            found->sety1(staff->midLine());
            found->countSteps();
            rematch.added.push_back(found);
        }
        matched.push_back(std::move(found));
    }
    for (const auto& entry : m_timeSigList) {
        if (std::find(matched.begin(), matched.end(), entry) == matched.end()) {
            rematch.removed.push_back(entry);
        }
    }
    m_timeSigList = std::move(matched);
    m_staffList = &staves;
    m_mSpine = spine;
    if (m_score != nullptr) {
        const MeasureMaster& store = m_score->measureMaster();
        // The removed list still shares ownership, so these signatures outlive their place in the
        // voice and reach the caller intact. A voice the store does not have is skipped.
        for (const auto& signature : rematch.removed) {
            if (Measure* voice = store.measureAt(signature->voiceNum(), measure)) {
                voice->removeImageAndFree(*signature);
            }
        }
        for (const auto& signature : rematch.added) {
            if (Measure* voice = store.measureAt(signature->voiceNum(), measure)) {
                voice->addImageAt(signature, 0.0f);
            }
        }
    }
    // Kept and new entries alike are tied to the new system. Indexing staves by i is valid because
    // matching produced exactly one entry per staff, in staff order.
    for (std::size_t i = 0; i < m_timeSigList.size(); ++i) {
        LMTimeSig& signature = *m_timeSigList[i];
        signature.setBarline(system.getTSBarline(measure));
        signature.setStaffAssoc(staves[i].get());
        signature.setOffset(&system);
        signature.setx1(0.0f);
        signature.adjustToStaff();
        signature.adjustToSpine();
    }
    return rematch;
}

float SystemTimeSig::width() const
{
    float widest = 0.0f;
    for (const auto& signature : m_timeSigList) {
        widest = std::max(widest, signature->timeSigWidth());
    }
    return widest;
}

float SystemTimeSig::x1() const
{
    return m_mSpine != nullptr ? m_mSpine->xStart() : 0.0f;
}

float SystemTimeSig::y1() const
{
    if (m_staffList == nullptr || m_staffList->empty()) {
        return 0.0f;
    }
    return m_staffList->front()->y1();
}

// Needs the staff list set beforehand, otherwise it returns without linking. A null score is
// accepted and clears the barlines.
void SystemTimeSig::linkObjects(Score* score)
{
    if (m_timeSigList.empty() || m_staffList == nullptr) {
        return;
    }
    // One number serves the whole set, as its signatures belong to the same measure.
    const int32_t measure = m_timeSigList.front()->measureNum();
    const std::size_t count = std::min(m_timeSigList.size(), m_staffList->size());
    for (std::size_t i = 0; i < count; ++i) {
        LMTimeSig& signature = *m_timeSigList[i];
        signature.setQVScore(score);
        signature.setStaffAssoc((*m_staffList)[i].get());
        signature.setBarline(score != nullptr ? score->barlineBeforeMeasure(measure) : nullptr);
    }
}

void SystemTimeSig::resetMeasureNumbers(int32_t measure)
{
    for (const auto& signature : m_timeSigList) {
        signature->setMeasureNum(measure);
    }
}

std::shared_ptr<SystemTimeSig> SystemTimeSig::copyWithZone() const
{
    // The links come along as they are; the table gives the copy its own
    // signatures.
    auto copy = std::make_shared<SystemTimeSig>(*this);
    // Up to here both sets point to the same signature objects, because copying the list copies
    // only shared pointers.
    archiveFields().copy(*this, *copy);
    return copy;
}

void SystemTimeSig::registerClass(ClassRegistry& registry)
{
    registry.registerClass<SystemTimeSig>("SystemTimeSig", 0, "NSObject");
    registry.setFieldLayout("SystemTimeSig", [] { return archiveFields().layout(); });
}

const FieldTable<SystemTimeSig>& SystemTimeSig::archiveFields()
{
    using F = CompoundFieldsOf<SystemTimeSig>;
    using K = SystemTimeSig;
    static const FieldTable<SystemTimeSig> table {"time signature set",
        {
            F::integer<&K::m_num>(0, "num"),
            F::integer<&K::m_type>(0, "type"),
            F::list<&K::m_timeSigList>(0, "timeSigList").copiedBy([](const K& from, K& to) {
                // The target arrives holding the source's pointers; without clearing, three
                // signatures would become six entries. Source and target must be different
                // objects, or this would empty the source.
                to.m_timeSigList.clear();
                for (const auto& signature : from.m_timeSigList) {
                    to.m_timeSigList.push_back(std::static_pointer_cast<LMTimeSig>(signature->copyWithZone()));
                }
            }),
        }};
    return table;
}

void SystemTimeSig::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void SystemTimeSig::initWithCoder(Coder& coder)
{
    // The links are reset first, so an object decoded over earlier contents keeps no pointers into
    // its former score.
    m_score = nullptr;
    m_mSpine = nullptr;
    m_staffList = nullptr;
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
