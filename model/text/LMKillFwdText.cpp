/*
 * Implements the stop of a loop, which has no length of its own: its duration is set to zero, and
 * the recalculation hands its string to the score, which works on the loop. A static helper
 * reduces such a string to the bare loop name.
 */
#include "model/text/LMKillFwdText.h"

#include "platform/archive/ClassRegistry.h"

#include "model/core/Score.h"
#include "model/core/Utilities.h"

namespace tessarel {

LMKillFwdText::LMKillFwdText()
{
    setRoutineCode(killFwdTextCode);
}

std::string LMKillFwdText::stripGFWDName(std::string_view text)
{
    text = text.substr(0, text.find('\n'));
    if (text.empty() || !isANumber(static_cast<unsigned char>(text.front())))
        return std::string(text);
    std::size_t at = 0;
    // "12 loopA" stops at the space with at = 2, which then becomes 3 and leaves "loopA".
    while (at < text.size() && isANumber(static_cast<unsigned char>(text[at])))
        ++at;
    // The separator after the delay goes with it.
    if (at < text.size())
        ++at;
    return std::string(text.substr(at));
}

void LMKillFwdText::calcFWDDuration()
{
    setFwdDuration(0.0f);
    calculateDuration();
}

void LMKillFwdText::calculateDuration()
{
    if (score() != nullptr)
        score()->checkKillFwdMove(string());
}

std::shared_ptr<LMImage> LMKillFwdText::copyWithZone() const
{
    auto copy = std::make_shared<LMKillFwdText>();
    copyDataTo(*copy);
    return copy;
}

void LMKillFwdText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMKillFwdText>("LMKillFwdText", 0, "LMFwdText");
}

}  // namespace tessarel
