// Clefs and key signatures of every staff at one measure.
#include "model/measures/MeasureInfo.h"

#include <algorithm>

#include "model/measures/ClefData.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/signs/LMClef.h"

namespace tessarel {

namespace {

// Fills, edits and queries two lists that are indexed by staff, one of clef data and one of key
// signatures. The build, create and copy methods put in one entry per staff, carrying over an
// earlier measure's last clef or key, or taking the entries of chosen staves. Later reads and
// edits check the staff number first, so a staff outside the list gives a neutral answer or leaves
// the lists as they are. Inserting or erasing an entry renumbers the staves after it, so both
// lists depend on callers keeping them in the same staff order.
std::shared_ptr<ClefData> startingWith(int32_t clef)
{
    auto data = std::make_shared<ClefData>();
    data->insertClefPoint(clef, 0.0f);
    return data;
}

template <class List>
bool holdsStaff(const List& list, int32_t staff)
{
    return staff >= 0 && static_cast<std::size_t>(staff) < list.size();
}

}  // namespace

// ---- Clefs -------------------------------------------------------------------------------

void MeasureInfo::buildClefData(std::span<const std::shared_ptr<ClefType>> clefs)
{
    // Appends without clearing, so entry i belongs to staff i only if the list was empty before. A
    // null clef still adds an entry, which keeps the staves after it at their own index.
    for (const auto& clef : clefs) {
        m_clefDataList->push_back(startingWith(clef ? clef->cType() : ClefData::fallbackClef));
    }
}

void MeasureInfo::createClefData(const ClefDataList& previous)
{
    for (const auto& data : previous) {
        // Only the last clef carries over, placed at position 0; clef changes inside the earlier
        // data are not copied.
        m_clefDataList->push_back(startingWith(data ? data->lastClef() : ClefData::fallbackClef));
    }
}

// The copies go in front of entries already present, in the order of staffIndexes: indexes 2, 0
// with one existing entry X give copy of 2, copy of 0, X. The source must be another list, because
// inserting shifts entries still to be read.
void MeasureInfo::createClefData(const ClefDataList& source, std::span<const int32_t> staffIndexes)
{
    std::size_t at = 0;
    for (int32_t index : staffIndexes) {
        // A staff the source does not have starts with treble.
        auto copy = holdsStaff(source, index) && source[static_cast<std::size_t>(index)]
            ? source[static_cast<std::size_t>(index)]->copyWithZone()
            : startingWith(ClefData::fallbackClef);
        const std::size_t position = std::min(at, m_clefDataList->size());
        m_clefDataList->insert(m_clefDataList->begin() + static_cast<std::ptrdiff_t>(position), std::move(copy));
        ++at;
    }
}

void MeasureInfo::insertClefDataOn(int32_t clef, int32_t staff)
{
    // A staff equal to the list's size is accepted here and appends; holdsStaff would refuse it.
    if (staff < 0 || static_cast<std::size_t>(staff) > m_clefDataList->size()) {
        return;
    }
    m_clefDataList->insert(m_clefDataList->begin() + staff, startingWith(clef));
}

void MeasureInfo::insertClefOnStaff(const LMClef& clef, int32_t staff)
{
    insertClefDataOn(clef.routineCode(), staff);
}

void MeasureInfo::removeClefOnStaff(int32_t staff)
{
    if (holdsStaff(*m_clefDataList, staff)) {
        m_clefDataList->erase(m_clefDataList->begin() + staff);
    }
}

void MeasureInfo::addClefPointOnAt(int32_t clef, int32_t staff, float position)
{
    if (auto data = getClefDataOn(staff)) {
        data->insertClefPoint(clef, position);
    }
}

// Hands out the stored object itself, so the editing methods here change the measure's own data
// through it. The result is null for a staff outside the list.
std::shared_ptr<ClefData> MeasureInfo::getClefDataOn(int32_t staff) const
{
    return holdsStaff(*m_clefDataList, staff) ? (*m_clefDataList)[static_cast<std::size_t>(staff)] : nullptr;
}

int32_t MeasureInfo::clefOnAt(int32_t staff, float position) const
{
    const auto data = getClefDataOn(staff);
    return data ? data->getClefAt(position) : 0;
}

bool MeasureInfo::hasOtherClefAfter(int32_t clef, int32_t staff, float position) const
{
    const auto data = getClefDataOn(staff);
    return data && data->hasOtherClefAfter(clef, position);
}

float MeasureInfo::findOtherClefAfter(int32_t clef, int32_t staff, float position) const
{
    const auto data = getClefDataOn(staff);
    // With no clef data the answer is 0, which is also the measure's start; hasOtherClefAfter
    // answers false in that case.
    return data ? data->findOtherClefAfter(clef, position) : 0.0f;
}

void MeasureInfo::forceClefOn(int32_t clef, int32_t staff)
{
    if (auto data = getClefDataOn(staff)) {
        data->forceClef(clef);
        refreshKeySigClefs();
    }
}

void MeasureInfo::forceClefOnBefore(int32_t clef, int32_t staff, float position)
{
    if (auto data = getClefDataOn(staff)) {
        data->forceClefBefore(clef, position);
        refreshKeySigClefs();
    }
}

void MeasureInfo::removeClefPointOnAt(int32_t staff, float position)
{
    const auto data = getClefDataOn(staff);
    // The clef at position 0 is what the staff starts with, so it is not removable here.
    if (!data || position == 0.0f) {
        return;
    }
    auto& points = data->clefPointList();
    // The test runs before the decrement, so three points are visited as 2, then 1, and index 0 is
    // left alone. Searching from the back takes the later of two points at one position, and just
    // that one.
    for (std::size_t i = points.size(); i-- > 1;) {
        if (points[i]->beatPos() == position) {
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void MeasureInfo::adjustClefPointOnAtTo(int32_t staff, float from, float to)
{
    const auto data = getClefDataOn(staff);
    if (!data) {
        return;
    }
    auto& points = data->clefPointList();
    // Unlike removal, this moves every match after the first point. The list is not sorted again.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i]->beatPos() == from) {
            points[i]->setBeatPos(to);
        }
    }
}

// ---- Keys ------------------------------------------------------------------------------

int32_t MeasureInfo::keySigOn(int32_t staff) const
{
    if (!holdsStaff(*m_keySigTypeList, staff)) {
        return 0;
    }
    const auto& key = (*m_keySigTypeList)[static_cast<std::size_t>(staff)];
    return key ? key->kType() : 0;
}

void MeasureInfo::changeKeySigType(int32_t key)
{
    for (auto& entry : *m_keySigTypeList) {
        if (entry) {
            entry->setKeySigType(key);
        } else {
            // The loop variable is a reference, so the new object lands in the list itself.
            entry = std::make_shared<KeySigType>(key);
        }
    }
}

void MeasureInfo::changeSingleKeySigType(int32_t key, int32_t staff)
{
    if (!holdsStaff(*m_keySigTypeList, staff)) {
        return;
    }
    auto& entry = (*m_keySigTypeList)[static_cast<std::size_t>(staff)];
    if (entry) {
        entry->setKeySigType(key);
    } else {
        entry = std::make_shared<KeySigType>(key);
    }
}

// Makes new KeySigType objects instead of sharing pointers, since changeKeySigType edits entries
// in place and would otherwise change the earlier measure too. The list passed in must not be this
// measure's own, as its size is tested while this one grows.
void MeasureInfo::copyKeySigType(const KeySigTypeList& previous)
{
    for (std::size_t i = 0; i < previous.size(); ++i) {
        const int32_t key = previous[i] ? previous[i]->kType() : 0;
        const std::size_t position = std::min(i, m_keySigTypeList->size());
        m_keySigTypeList->insert(m_keySigTypeList->begin() + static_cast<std::ptrdiff_t>(position),
            std::make_shared<KeySigType>(key));
    }
}

void MeasureInfo::createKeySigType(const KeySigTypeList& source, std::span<const int32_t> staffIndexes)
{
    std::size_t at = 0;
    for (int32_t index : staffIndexes) {
        const bool known = holdsStaff(source, index) && source[static_cast<std::size_t>(index)];
        const int32_t key = known ? source[static_cast<std::size_t>(index)]->kType() : 0;
        const std::size_t position = std::min(at, m_keySigTypeList->size());
        m_keySigTypeList->insert(m_keySigTypeList->begin() + static_cast<std::ptrdiff_t>(position),
            std::make_shared<KeySigType>(key));
        ++at;
    }
}

void MeasureInfo::appendKSType()
{
    m_keySigTypeList->push_back(std::make_shared<KeySigType>(topKeySig()));
}

}  // namespace tessarel
