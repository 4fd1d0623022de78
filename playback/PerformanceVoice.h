#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessarel {

class LMExtendedPedal;
class LMImage;
class LMText;

// The timed events one voice contributes to a performance: so far the network
// messages (type 270) of Max texts and the channel events of the MIDI-event
// marks (controller, sustain pedal, program, bank and key switch).
class PerformanceVoice {
public:
    static constexpr int32_t noteOnType = 258;
    static constexpr int32_t noteOffType = 259;
    static constexpr int32_t bankChangeType = 262;
    static constexpr int32_t programChangeType = 263;
    static constexpr int32_t controllerType = 264;
    static constexpr int32_t pitchBendType = 265;
    static constexpr int32_t networkMessageType = 270;
    static constexpr int32_t sustainController = 64;
    static constexpr int32_t modulationController = 1;
    static constexpr int32_t volumeController = 7;
    static constexpr int32_t panController = 10;

    struct Event {
        int32_t type = 0;
        double time = 0.0;
        int32_t channel = 0;
        int32_t staff = 0;
        std::string message;
        int32_t value1 = 0;
        int32_t value2 = 0;
        int32_t key = 0;
        int32_t velocity = 0;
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

    // Channel events of a voice at a time in beats (Activity::SavingScore is an
    // export: programs are written one lower and banks above 0 not at all).
    void sendPedalChangeInVoiceAt(int32_t value, int32_t voice, double time, int32_t channel);
    // Only controllers 1 to 127 are sent.
    void sendControllerValueInVoiceAtTime(int32_t value, int32_t controller, int32_t voice, double time, int32_t channel);
    // Pan from a track's position 0-4 (left, half left, centre, half right,
    // right), or as a controller value already.
    void sendPanningLocationInVoiceAtTime(int32_t position, int32_t voice, double time, int32_t channel);
    void sendPanningLocationFloatInVoiceAtTime(float pan, int32_t voice, double time, int32_t channel);
    void sendModValueInVoiceAtTime(int32_t value, int32_t voice, double time, int32_t channel);
    void sendVolumeSettingInVoiceAtTime(int32_t volume, int32_t voice, double time, int32_t channel);
    // A 14-bit bend, 8192 the centre.
    void sendBendValueInVoiceAtTime(int32_t value, int32_t voice, double time, int32_t channel);
    // The value a program or bank change carries during an activity.
    static int32_t programValue(int32_t program, int32_t activity);
    static int32_t bankValue(int32_t bank, int32_t activity);
    void sendPatchChangeInVoiceAt(int32_t program, int32_t voice, double time, int32_t channel, int32_t activity);
    void sendBankChangeInVoiceAt(int32_t bank, int32_t voice, double time, int32_t channel, int32_t activity);
    // A key switch is a short note: on with velocity 10, off 0.1 beat later;
    // keys below 0 send nothing.
    void sendKeySwitchInVoiceAt(int32_t key, int32_t voice, double time, int32_t channel);
    // A pedal line of a voice starting at t0 (beats): its sustain-pedal values,
    // each at t0 plus the duration to its point.
    void buildPedalWithBeginningWithInVoice(const LMExtendedPedal& pedal, double t0,
        const std::function<double(int32_t, float, int32_t, float)>& durationFrom, int32_t voice, int32_t channel);
    // A MIDI-event mark of a voice's measure that starts at measureStart (beats):
    // it sounds at its beat position times the measure's beat multiplier after
    // that. A pedal line plays its sustain values from there. Objects that are
    // no such mark add nothing.
    void addMarkInVoice(const LMImage& mark, int32_t voice, double measureStart, double beatMultiplier,
        int32_t channel, int32_t activity);

private:
    Event& addChannelEvent(int32_t type, int32_t voice, double time, int32_t channel);
    std::vector<Event> m_events;
    bool m_shouldPlayMax = true;
};

}  // namespace tessarel
