#include "model/text/LMGFwdText.h"

namespace tessarel {

LMGFwdText::LMGFwdText()
{
    setRoutineCode(gFwdTextCode);
}

void LMGFwdText::calcFWDDuration()
{
    // The library entry's duration is set on the text by the library itself.
    if (m_isLocked)
        calculateDuration();
}

std::shared_ptr<LMImage> LMGFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMGFwdText>();
    copyDataTo(*copy);
    return copy;
}

void LMGFwdText::copyDataTo(LMImage& target) const
{
    LMFwdText::copyDataTo(target);
    if (auto* other = dynamic_cast<LMGFwdText*>(&target))
        other->setIsLocked(m_isLocked);
}

}  // namespace tessarel
