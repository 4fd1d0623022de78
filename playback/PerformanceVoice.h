#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

class LMText;

// The timed events one voice contributes to a performance. Only what score
// texts add is here so far: network messages (type 270) of Max texts.
class PerformanceVoice {
public:
    static constexpr int32_t networkMessageType = 270;

    struct Event {
        int32_t type = 0;
        double time = 0.0;
        int32_t channel = 0;
        int32_t staff = 0;
        std::string message;
        friend bool operator==(const Event&, const Event&) = default;
    };

    const std::vector<Event>& events() const { return m_events; }
    // The application's setting: Max texts play only while it is on.
    bool shouldPlayMax() const { return m_shouldPlayMax; }
    void setShouldPlayMax(bool play) { m_shouldPlayMax = play; }

    // A Max text's messages at its time, one event each, on a staff that plays
    // through another output than MIDI; a MIDI staff sends none, nor does an
    // export (activity 4). Staff = voice / 3 (0 for voices from 240 on).
    void addMaxInVoiceAt(const LMText& text, int32_t voice, double time, bool staffPlaysMidi, int32_t channel,
        int32_t activity);

private:
    std::vector<Event> m_events;
    bool m_shouldPlayMax = true;
};

}  // namespace tessarel
