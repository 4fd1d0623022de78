#include "model/LMStaff.h"

namespace tessarel {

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
