/*
 * Copies point records and moves them to and from archives. One field table drives encoding,
 * decoding and the registered layout, so a new field has to be added there and, by hand, in
 * copyDataTo.
 */
#include "model/lines/PointData.h"

#include "model/core/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

void PointData::registerClass(ClassRegistry& registry)
{
    registry.registerClass<PointData>("PointData", 0, "NSObject");
    // Handing over a function rather than the layout leaves the table unbuilt until someone asks
    // for it.
    registry.setFieldLayout("PointData", [] { return archiveFields().layout(); });
}

std::shared_ptr<PointData> PointData::copyWithZone() const
{
    auto copy = std::make_shared<PointData>();
    copyDataTo(*copy);
    return copy;
}

// Overwrites all seven fields of the target, so nothing of its old state survives.
void PointData::copyDataTo(PointData& target) const
{
    target.setXPos(m_xPos);
    target.setYPos(m_yPos);
    target.setBeatPos(m_beatPos);
    target.setDeltaBeat(m_deltaBeat);
    target.setSteps(m_steps);
    target.setMeasureNum(m_measureNum);
    target.setOther(m_other);
}

// The extra value came later: older score files leave it 0, while the
// pasteboard and undo copies always carry it.
const FieldTable<PointData>& PointData::archiveFields()
{
    using F = FieldsOf<PointData>;
    using P = PointData;
    // Built on the first call and shared by later ones.
    static const FieldTable<PointData> table {"point data",
        {
            F::real<&P::m_xPos>(0, "xPos"),
            F::real<&P::m_yPos>(0, "yPos"),
            F::real<&P::m_beatPos>(0, "beatPos"),
            F::real<&P::m_deltaBeat>(0, "deltaBeat"),
            F::integer<&P::m_measureNum>(0, "measureNum"),
            F::integer<&P::m_steps>(0, "steps"),
            F::integer<&P::m_other>(1, "other"),
        },
        {0, otherSince}};
    return table;
}

void PointData::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void PointData::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    // The test asks the current archive context, so that context must be in place before a record
    // is decoded.
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

}  // namespace tessarel
