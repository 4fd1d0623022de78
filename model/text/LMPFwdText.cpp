#include "model/text/LMPFwdText.h"

namespace tessarel {

LMPFwdText::LMPFwdText()
{
    setRoutineCode(pFwdTextCode);
    setFwdDuration(createdDuration);
}

std::shared_ptr<LMImage> LMPFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMPFwdText>();
    copyDataTo(*copy);
    return copy;
}

}  // namespace tessarel
