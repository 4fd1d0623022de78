/*
 * Keeps a clef as one point: its setters write both points of the base object together. After a
 * move, calcOffsets stores the clef's staff, its whole steps and its x distance from the beat.
 * Re-layout goes the other way: adjustToSpine and adjustToStaff rebuild x and y from these stored
 * values.
 */
#include "model/lumora/LMLumoraClef.h"

#include "model/core/Score.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

void LMLumoraClef::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMLumoraClef::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

void LMLumoraClef::adjustToNewPoint(const Point& point)
{
    LMImage::setx1(static_cast<float>(point.x));
    LMImage::setx2(static_cast<float>(point.x));
    LMImage::sety1(static_cast<float>(point.y));
    LMImage::sety2(static_cast<float>(point.y));
}

// The clef stays on its beat: only its distance from the beat's x changes.
void LMLumoraClef::calcOffsets()
{
    if (score() == nullptr)
        return;
    const float beatX = lumoraSpineX(measureNum(), beatPos());
    score()->checkInSameMeasure(*this);
    // The staff is set before countSteps, which measures y1 against it; when none is found, the
    // old staff stays.
    if (LMStaff* staff = score()->closestStaff(y1()))
        setStaffAssoc(staff);
    setXOffset(x1() - beatX);
    countSteps();
}

void LMLumoraClef::adjustToSpine()
{
    // With the beat at 200 and the clef at 212, xOffset is 12; if re-spacing puts the beat at 230,
    // the clef lands at 242.
    setx1(lumoraSpineX(measureNum(), beatPos()) + xOffset());
    getExtendedEraseRect();
}

void LMLumoraClef::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
    getExtendedEraseRect();
}

Rect LMLumoraClef::getEraseRect() const
{
    const double ps = pointSize();
    return {x1() - ps, y1() - ps, 2.0 * ps, 2.0 * ps};
}

std::shared_ptr<LMImage> LMLumoraClef::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraClef>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraClef::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraClef>("LMLumoraClef", 0, "LMLumoraImage");
}

}  // namespace tessarel
