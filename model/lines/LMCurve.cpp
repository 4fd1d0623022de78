// Copy and archive of the free curve.
#include "model/lines/LMCurve.h"

#include "model/core/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

// The LMSlur part is built before this body runs, so the code and point count set here are the
// ones that stand.
LMCurve::LMCurve()
{
    setRoutineCode(curveCode);
    setNumCP(5);
}

std::shared_ptr<LMImage> LMCurve::copyWithZone() const
{
    auto copy = std::make_shared<LMCurve>();
    copyDataTo(*copy);
    return copy;
}

// A target that is not an LMCurve still receives the slur part; the cast only keeps the arrow flag
// from being written to an object without one.
void LMCurve::copyDataTo(LMImage& target) const
{
    LMSlur::copyDataTo(target);
    if (auto* curve = dynamic_cast<LMCurve*>(&target))
        archiveFields().copy(*this, *curve);
}

const FieldTable<LMCurve>& LMCurve::archiveFields()
{
    using F = FieldsOf<LMCurve>;
    using C = LMCurve;
    static const FieldTable<LMCurve> table {"curve",
        {
            F::flag<&C::m_hasArrow>(0, "hasArrow"),
        },
        {hasArrowSince}};
    return table;
}

void LMCurve::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMCurve>("LMCurve", 0, "LMSlur");
    registry.setFieldLayout("LMCurve", [] { return archiveFields().layout(); });
}

void LMCurve::encodeWithCoder(Coder& coder)
{
    LMSlur::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

// Reads in the order encodeWithCoder writes, slur part first. The arrow flag depends on the
// version test: an archive from before hasArrowSince (259) leaves it at false.
void LMCurve::initWithCoder(Coder& coder)
{
    LMSlur::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

}  // namespace tessarel
