#include "playback/PerformanceVoice.h"

#include "model/core/ArchiveContext.h"
#include "model/text/LMMaxText.h"
#include "platform/SystemLog.h"

namespace tessarel {

void PerformanceVoice::addMaxInVoiceAt(
    const LMText& text, int32_t voice, double time, bool staffPlaysMidi, int32_t channel, int32_t activity)
{
    if (activity == Activity::SavingScore || !m_shouldPlayMax)
        return;
    const auto* max = dynamic_cast<const LMMaxText*>(&text);
    if (max == nullptr)
        return;
    if (staffPlaysMidi) {
        systemLog("Max text on a MIDI staff: nothing sent");
        return;
    }
    const int32_t staff = voice >= 240 ? 0 : voice / 3;
    for (std::string& message : max->maxMessages())
        m_events.push_back(Event {networkMessageType, time, channel, staff, std::move(message)});
}

}  // namespace tessarel
