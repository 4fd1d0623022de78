/*
 * Files an object under a measure, beat, staff and whole steps, and finds its x again from the
 * beat. stepsOf turns a height into steps through lumoraSteps; refileOnClosestStaff updates the
 * whole anchoring, and calcOffsets adds the height the steps leave over. Derived classes replace
 * calcOffsets when they use xOffset differently or not at all.
 */
#include "model/lumora/LMLumoraImage.h"

#include "model/core/ArchiveContext.h"

#include <cmath>

#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

// LMLumoraGraphics has the same two lists of activities for its own archive field, so a change
// here belongs there too.
bool LMLumoraImage::writesSavedWidth(int32_t activity)
{
    return activity == CutCopyDelete || activity == PartExtraction;
}

bool LMLumoraImage::readsSavedWidth(int32_t activity)
{
    return activity == InsertPaste || activity == ExactPaste;
}

int32_t LMLumoraImage::lumoraSteps(float difference, float step)
{
    if (!(step > 0.0f) || !std::isfinite(difference))
        return 0;
    // With a step of 3, a difference of 7.5 gives 2, 8 gives 3 and -8 gives -2. The bounds of 1e9
    // keep the conversion within int32_t.
    const double quotient = static_cast<double>(difference) / static_cast<double>(step);
    if (quotient < 0.0)
        return static_cast<int32_t>(std::max(quotient, -1.0e9));
    const double whole = std::floor(std::min(quotient, 1.0e9));
    return static_cast<int32_t>(quotient - whole > 0.5 ? whole + 1.0 : whole);
}

float LMLumoraImage::lumoraSpineX(int32_t measure, float beat) const
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measure) : nullptr;
    return spine != nullptr ? spine->getBeatPos(beat) : 0.0f;
}

int32_t LMLumoraImage::stepsOf(float y) const
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr)
        return steps();
    // One step is an eighth of the staff's point size, so 3 on a staff of size 24.
    return lumoraSteps(y - staff->y1(), staff->pointSize() / 8.0f);
}

void LMLumoraImage::countSteps()
{
    if (staffAssoc() != nullptr)
        setSteps(stepsOf(y1()));
}

void LMLumoraImage::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

bool LMLumoraImage::refileOnClosestStaff()
{
    if (score() == nullptr)
        return false;
    // The order counts: the beat is looked up in the updated measure, and the steps are counted
    // from the staff just set. When no staff is found, the old one stays.
    score()->checkInSameMeasure(*this);
    setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    if (LMStaff* staff = score()->closestStaff(y1()))
        setStaffAssoc(staff);
    countSteps();
    return true;
}

void LMLumoraImage::calcOffsets()
{
    if (!refileOnClosestStaff())
        return;
    if (const LMStaff* staff = staffAssoc())
        setXOffset(y1() - (staff->y1() + static_cast<float>(steps()) * staff->staffSpace()));
}

void LMLumoraImage::adjustToSpine()
{
    // xOffset is left out because calcOffsets stored a height in it, not an x distance.
    setx1(lumoraSpineX(measureNum(), beatPos()));
    getExtendedEraseRect();
}

Rect LMLumoraImage::getControlRect1() const
{
    const double side = 0.4 * pointSize();
    return {x1() - side / 2.0, y1() - side / 2.0, side, side};
}

Rect LMLumoraImage::getControlRect2() const
{
    const double side = 0.4 * pointSize();
    return {x2() - side / 2.0, y2() - side / 2.0, side, side};
}

void LMLumoraImage::drawImage(const DrawContext& context)
{
    (void)context;
}

std::shared_ptr<LMImage> LMLumoraImage::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraImage>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraImage::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraImage>("LMLumoraImage", 0, "LMImage");
}

}  // namespace tessarel
