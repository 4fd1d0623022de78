/*
 * Works out how long a loop lasts: the score looks for the stop text matching its string, and the
 * distance from the loop's own place to that stop becomes the duration. An unlocked loop keeps the
 * duration it has.
 */
#include "model/text/LMLFwdText.h"

#include "platform/archive/ClassRegistry.h"

#include "model/core/Score.h"

namespace tessarel {

LMLFwdText::LMLFwdText()
{
    setRoutineCode(lFwdTextCode);
}

LMLFwdText::LoopName LMLFwdText::stripLFWDName(std::string_view text)
{
    text = text.substr(0, text.find('\n'));
    LoopName loop;
    const std::size_t star = text.find('*');
    loop.name = std::string(text.substr(0, star));
    // "intro*2.5" gives the name "intro" and the period 2.5.
    if (star != std::string_view::npos)
        loop.period = leadingNumber(text.substr(star + 1)).value_or(0.0f);
    return loop;
}

void LMLFwdText::calcFWDDuration()
{
    if (!isLocked())
        return;
    int32_t stopMeasure = 0;
    // If both values are still 0 and -1 after the search, the duration stays as it was.
    float stopBeat = -1.0f;
    if (score() != nullptr)
        score()->findKillForwardWith(string(), stopMeasure, stopBeat);
    if ((stopMeasure != 0 || stopBeat != -1.0f) && score() != nullptr)
        setFwdDuration(score()->calcDurFromToInScore(measureNum(), beatPos(), stopMeasure, stopBeat));
    noteDurationComputed();
    calculateDuration();
}

std::shared_ptr<LMImage> LMLFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMLFwdText>();
    copyDataTo(*copy);
    return copy;
}

void LMLFwdText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLFwdText>("LMLFwdText", 0, "LMGFwdText");
}

}  // namespace tessarel
