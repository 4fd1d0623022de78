/*
 * Computes the height of a staff's middle line and copies a staff with its numbers, clef and link
 * to its system.
 */
#include "model/LMStaff.h"

namespace tessarel {

float LMStaff::midLine() const
{
    constexpr int32_t soundStaffCode = 480;
    constexpr int32_t specialKind16Code = 259 + 16;
    constexpr int32_t dottedOffset = 1000;
    // Dotted kinds lie 1000 above the plain ones, so 1480 counts as 480; with y1 100 and point
    // size 32 that gives 120, an ordinary staff 116.
    const int32_t kind = routineCode() >= dottedOffset ? routineCode() - dottedOffset : routineCode();
    const float share = (kind == soundStaffCode || kind == specialKind16Code) ? 0.625f : 0.5f;
    return y1() + pointSize() * share;
}

std::shared_ptr<LMImage> LMStaff::copyWithZone() const
{
    auto copy = std::make_shared<LMStaff>();
    copyDataTo(*copy);
    return copy;
}

void LMStaff::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* staff = dynamic_cast<LMStaff*>(&target)) {
        staff->m_staffNum = m_staffNum;
        staff->m_gStaffNum = m_gStaffNum;
        staff->m_clefType = m_clefType;
        staff->m_system = m_system;
    }
}

}  // namespace tessarel
