/*
 * Copies, archives and restores a marker through one static field table, so the same entries drive
 * all three. A field left out of the table is skipped by each of them. The class registry gets the
 * table's layout through a callback that calls archiveFields().
 */
#include "model/measures/RBMarker.h"

#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

std::shared_ptr<RBMarker> RBMarker::copyWithZone() const
{
    auto copy = std::make_shared<RBMarker>();
    // The drawn position has no entry in the table, so the copy keeps the default one it was made
    // with.
    archiveFields().copy(*this, *copy);
    return copy;
}

void RBMarker::registerClass(ClassRegistry& registry)
{
    registry.registerClass<RBMarker>("RBMarker", 0, "NSObject");
    registry.setFieldLayout("RBMarker", [] { return archiveFields().layout(); });
}

const FieldTable<RBMarker>& RBMarker::archiveFields()
{
    using F = FieldsOf<RBMarker>;
    static const FieldTable<RBMarker> table {"marker",
        {
            F::real<&RBMarker::m_startPos>(0, "startPos"),
            F::real<&RBMarker::m_endPos>(0, "endPos"),
            // The name travels as a string object; a missing one, or one of another
            // class, reads as empty.
            F::objectVia(
                0, "markerName",
                [](const RBMarker& marker) -> ArchivablePtr {
                    return std::make_shared<ArchivedString>(marker.m_markerName);
                },
                [](RBMarker& marker, const ArchivablePtr& object) {
                    // The cast gives null both for a missing object and for one of another class,
                    // so one test covers the two cases.
                    const auto text = std::dynamic_pointer_cast<ArchivedString>(object);
                    marker.m_markerName = text ? text->string() : std::string();
                })
                .copiedBy([](const RBMarker& from, RBMarker& to) { to.m_markerName = from.m_markerName; }),
        }};
    return table;
}

void RBMarker::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void RBMarker::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
    // Decoding does not touch the drawn position; clearing it drops a point left from before the
    // read.
    m_coord = {};
}

}  // namespace tessarel
