/*
 * Keeps one staff's clef changes within a measure as a list ordered by beat position and answers
 * which clef holds where. Insertion keeps that order and allows one point per position, and the
 * lookups rely on both, taking the first or last match they meet. Points are shared pointers, so
 * changing a clef code changes it for every holder of that point. Archiving replaces the list
 * whole, while copying merges points one by one.
 */
#include "model/measures/ClefData.h"

#include "model/core/ArchivedLists.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void ClefData::insertClefPoint(int32_t clef, float position)
{
    for (auto it = m_clefPointList.begin(); it != m_clefPointList.end(); ++it) {
        if ((*it)->beatPos() == position) {
            (*it)->setClType(clef);
            return;
        }
        if ((*it)->beatPos() > position) {
            // The insert invalidates the iterator, so the method returns at once.
            m_clefPointList.insert(it, std::make_shared<ClefPoint>(clef, position));
            return;
        }
    }
    m_clefPointList.push_back(std::make_shared<ClefPoint>(clef, position));
}

int32_t ClefData::getClefAt(float position) const
{
    // Searching from the back finds the latest change at or before the position. With points at 0
    // and 2, position 1.5 gives the clef at 0 and position 2 the clef at 2.
    for (auto it = m_clefPointList.rbegin(); it != m_clefPointList.rend(); ++it) {
        if (!((*it)->beatPos() > position)) {
            return (*it)->cType();
        }
    }
    return fallbackClef;
}

bool ClefData::hasOtherClefAfter(int32_t clef, float position) const
{
    for (const auto& point : m_clefPointList) {
        if (point->beatPos() >= position && point->cType() != clef) {
            return true;
        }
    }
    return false;
}

float ClefData::findOtherClefAfter(int32_t clef, float position) const
{
    for (const auto& point : m_clefPointList) {
        if (point->beatPos() >= position && point->cType() != clef) {
            return point->beatPos();
        }
    }
    // 0 is also a valid position, so ask hasOtherClefAfter first to tell a change at 0 from no
    // change.
    return 0.0f;
}

void ClefData::forceClef(int32_t clef)
{
    if (m_clefPointList.empty()) {
        return;
    }
    m_clefPointList.front()->setClType(clef);
    m_clefPointList.resize(1);
}

void ClefData::forceClefBefore(int32_t clef, float position)
{
    if (m_clefPointList.empty()) {
        return;
    }
    m_clefPointList.front()->setClType(clef);
    PointList kept {m_clefPointList.front()};
    for (std::size_t i = 1; i < m_clefPointList.size(); ++i) {
        // The first point stays whatever its position. With points at 0, 1, 2 and 3 and a limit of
        // 2, only the point at 1 goes.
        if (!(m_clefPointList[i]->beatPos() < position)) {
            kept.push_back(m_clefPointList[i]);
        }
    }
    m_clefPointList = std::move(kept);
}

std::shared_ptr<ClefPoint> ClefData::clefPointAt(int32_t index) const
{
    if (m_clefPointList.empty()) {
        return nullptr;
    }
    // A negative index also answers with the last point, not the first.
    if (index < 0 || index >= clefCount()) {
        return m_clefPointList.back();
    }
    return m_clefPointList[static_cast<std::size_t>(index)];
}

int32_t ClefData::firstClef() const
{
    return m_clefPointList.empty() ? fallbackClef : m_clefPointList.front()->cType();
}

int32_t ClefData::lastClef() const
{
    return m_clefPointList.empty() ? fallbackClef : m_clefPointList.back()->cType();
}

void ClefData::copyDataTo(ClefData& other) const
{
    archiveFields().copy(*this, other);
}

std::shared_ptr<ClefData> ClefData::copyWithZone() const
{
    auto copy = std::make_shared<ClefData>();
    copyDataTo(*copy);
    return copy;
}

void ClefData::registerClass(ClassRegistry& registry)
{
    ClefPoint::registerClass(registry);
    registry.registerClass<ClefData>("ClefData", 0, "NSObject");
    registry.setFieldLayout("ClefData", [] { return archiveFields().layout(); });
}

const FieldTable<ClefData>& ClefData::archiveFields()
{
    using F = FieldsOf<ClefData>;
    static const FieldTable<ClefData> table {"clef data",
        {
            // The points travel as an array object; a copy gets points of its own,
            // merged into whatever points it already holds.
            F::objectVia(
                0, "clefPointList",
                [](const ClefData& data) { return mutableArrayOf(data.m_clefPointList); },
                [](ClefData& data, const ArchivablePtr& object) {
                    // The points are taken in the order they were read, without the ordering and
                    // merging insertClefPoint does.
                    data.m_clefPointList = listOfArray<ClefPoint>(object, "clef point list");
                })
                .copiedBy([](const ClefData& from, ClefData& to) {
                    for (const auto& point : from.m_clefPointList)
                        to.insertClefPoint(point->cType(), point->beatPos());
                }),
        }};
    return table;
}

void ClefData::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void ClefData::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
