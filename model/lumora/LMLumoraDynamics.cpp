/*
 * Keeps a dynamic mark as one point that snaps to a beat and a step. A move goes through
 * calcOffsets, which stores measure, beat, staff and steps but leaves xOffset alone; adjustToStaff
 * later sets the height from the whole steps.
 */
#include "model/lumora/LMLumoraDynamics.h"

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

void LMLumoraDynamics::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMLumoraDynamics::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

void LMLumoraDynamics::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

// No remainder is kept: after the next re-layout the dynamic stands on the
// nearest step of its staff.
void LMLumoraDynamics::calcOffsets()
{
    if (!refileOnClosestStaff())
        return;
    getExtendedEraseRect();
}

void LMLumoraDynamics::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
}

Rect LMLumoraDynamics::getEraseRect() const
{
    // At point size 24 a mark at (100, 50) gives {76, 38, 48, 24}, twice as wide as high and
    // centred on the point.
    const double ps = pointSize();
    return {x1() - ps, y1() - 0.5 * ps, 2.0 * ps, ps};
}

std::shared_ptr<LMImage> LMLumoraDynamics::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraDynamics>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraDynamics::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraDynamics>("LMLumoraDynamics", 0, "LMLumoraImage");
}

}  // namespace tessarel
