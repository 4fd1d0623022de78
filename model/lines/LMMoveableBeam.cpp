// The free-standing beam: its count, bounds, copy and archive.
#include "model/lines/LMMoveableBeam.h"

#include <algorithm>
#include <cmath>

#include "model/core/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMMoveableBeam::LMMoveableBeam()
{
    setNumCP(2);
    setRoutineCode(moveableBeamCode);
}

void LMMoveableBeam::setNumBeams(int32_t count)
{
    m_numBeams = std::clamp(count, minBeams, maxBeams);
}

Rect LMMoveableBeam::getEraseRect() const
{
    const float ps = pointSize();
    const float k = static_cast<float>(m_numBeams) * ps * 0.25f;
    const float left = std::min(x1(), x2());
    const float bottom = std::min(y1(), y2()) - k;
    const float width = std::fabs(x2() - x1());
    const float height = std::fabs(y2() - y1()) + k;
    return {left - ps / 4.0f, bottom - ps / 2.0f, width + ps / 2.0f, height + ps};
}

std::shared_ptr<LMImage> LMMoveableBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMMoveableBeam>();
    copyDataTo(*copy);
    return copy;
}

void LMMoveableBeam::copyDataTo(LMImage& target) const
{
    LMGraphics::copyDataTo(target);
    if (auto* beam = dynamic_cast<LMMoveableBeam*>(&target))
        beam->setNumBeams(m_numBeams);
}

const FieldTable<LMMoveableBeam>& LMMoveableBeam::archiveFields()
{
    using F = FieldsOf<LMMoveableBeam>;
    using B = LMMoveableBeam;
    static const FieldTable<LMMoveableBeam> table {"moveable beam", {F::integer<&B::m_numBeams>(0, "numBeams", 1)}};
    return table;
}

void LMMoveableBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMoveableBeam>("LMMoveableBeam", 0, "LMGraphics");
    registry.setFieldLayout("LMMoveableBeam", [] { return archiveFields().layout(); });
}

void LMMoveableBeam::encodeWithCoder(Coder& coder)
{
    LMGraphics::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMMoveableBeam::initWithCoder(Coder& coder)
{
    LMGraphics::initWithCoder(coder);
    archiveFields().decode(*this, coder);
    setNumBeams(m_numBeams);
}

}  // namespace tessarel
