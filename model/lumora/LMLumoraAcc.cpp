/*
 * Keeps a one-point accidental's two stored points equal, places it on its staff and sizes it from
 * its code. Moves go through the overridden setx1 and sety1, which carry x2 and y2 along.
 */
#include "model/lumora/LMLumoraAcc.h"

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

float LMLumoraAcc::pointSizeForCode(int32_t code)
{
    // Grace codes are not contiguous: 537 stands apart from 541 to 544, hence the separate test.
    if (code == graceFlatCode || (code >= graceDoubleFlatCode && code <= graceSharpCode))
        return 14.4f;
    if (code >= smallDoubleFlatCode && code <= smallDoubleSharpCode)
        return 18.0f;
    return 24.0f;
}

void LMLumoraAcc::setx1(float x)
{
    // The qualified call is needed; plain setx1 would call this override again without end.
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMLumoraAcc::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

void LMLumoraAcc::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMLumoraAcc::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace() + xOffset());
}

void LMLumoraAcc::calcOffsets()
{
    refileOnClosestStaff();
}

Rect LMLumoraAcc::getEraseRect() const
{
    const double ps = pointSize();
    // Centred on the point: at size 24 it is 24 wide and 19.2 high.
    return {x1() - 0.5 * ps, y1() - 0.4 * ps, ps, 0.8 * ps};
}

std::shared_ptr<LMImage> LMLumoraAcc::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraAcc>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraAcc::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraAcc>("LMLumoraAcc", 0, "LMLumoraImage");
}

}  // namespace tessarel
