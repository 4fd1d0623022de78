/*
 * Gives a curve its routine code when built, copies it, and registers it for archives with the
 * slur as its parent class.
 */
#include "model/lumora/LMLumoraCurve.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

LMLumoraCurve::LMLumoraCurve()
{
    setRoutineCode(curveCode);
}

std::shared_ptr<LMImage> LMLumoraCurve::copyWithZone() const
{
    // The copy is made as a curve, so it keeps the curve's own drawing and export.
    auto copy = std::make_shared<LMLumoraCurve>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraCurve::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraCurve>("LMLumoraCurve", 0, "LMLumoraSlur");
}

}  // namespace tessarel
