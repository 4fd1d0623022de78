#include "model/staves/LMStaffSpan.h"

namespace tessarel {

void LMStaffSpan::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* span = dynamic_cast<LMStaffSpan*>(&target)) {
        span->m_range = m_range;
    }
}

}  // namespace tessarel
