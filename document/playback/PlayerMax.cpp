// Player: texts for Max and break-point values placed in a performance.
#include "document/playback/Player.h"

#include <cmath>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/LMNote.h"
#include "platform/SystemLog.h"
#include "playback/PerformanceVoice.h"

namespace tessarel {

namespace {

// Voices 0 to 239 are divided among the staves in order. A number outside that range counts as
// staff 0 rather than giving an invalid index.
int32_t maxVoiceStaff(int32_t voice)
{
    return voice >= 240 || voice < 0 ? 0 : voice / ScoreView::voicesPerStaff;
}

// The format must take exactly one floating-point value: "%.2f" with 12.346 gives 12.35. Text
// beyond 63 characters is cut off by snprintf, which still ends it with a null.
std::string maxFormatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void Player::setMaxOutput(bool shouldPlayMax, int32_t messageProtocol)
{
    m_shouldPlayMax = shouldPlayMax;
    // A value of 2 makes addMaxExtendedNoteInVoiceAt send the OSC form of a note's message; any
    // other value sends the plain form.
    m_messageProtocol = messageProtocol;
}

// Chooses the way out for a text by the voice's staff: a MIDI staff, or no main score, leads to a
// log entry only, any other device to a network message in the voice.
void Player::addMaxBPFInVoiceAt(const std::string& text, int32_t voice, float time)
{
    const ScoreView* main = m_services.mainScore ? m_services.mainScore() : nullptr;
    const bool midi = main == nullptr || StaffRouting::outputDeviceOnStaff(*main, maxVoiceStaff(voice)) == 0;
    if (midi)
        addMaxTextInVoiceAt(text, voice, time);
    else
        addNetMessageInVoiceAt(text, voice, time);
}

void Player::addMaxTextInVoiceAt(const std::string& text, int32_t voice, float time)
{
    systemLog("Max text for voice " + std::to_string(voice) + " at beat " + maxFormatted("%.2f", time)
        + " (a MIDI staff sends no text): " + text);
}

// Notes without extended data add nothing.
void Player::addMaxExtendedNoteInVoiceAt(const LMNote& note, int32_t voice, float time)
{
    const ExtendedData* data = note.isExtendedNote() ? note.getExtendedData().get() : nullptr;
    if (data == nullptr)
        return;
    addMaxBPFInVoiceAt(m_messageProtocol == 2 ? data->oscMessage() : data->message(), voice, time);
}

// Turns one point of a function into a performance event. The kind selects volume, panning,
// modulation, bend or a numbered controller, and only the last uses the controller argument. NaN
// and infinity are turned away first, since converting them to an integer has no defined result in
// C++.
void Player::addControlBPFInVoiceAt(float value, int32_t voice, float time, int32_t kind, int32_t controller)
{
    // A function's value may be anything its file held.
    if (!std::isfinite(value))
        return;
    const int32_t staff = maxVoiceStaff(voice);
    const ScoreView* main = m_services.mainScore ? m_services.mainScore() : nullptr;
    // Channel 1 stands when there is no score. Otherwise a MIDI staff and a sound library staff
    // take their channel from different lookups.
    int32_t channel = 1;
    if (main != nullptr)
        channel = StaffRouting::outputDeviceOnStaff(*main, staff) == 0 ? StaffRouting::getChannelOfGStaff(*main, staff)
                                                                     : StaffRouting::channelOnStaff(*main, staff);
    PerformanceVoice events;
    const double at = static_cast<double>(time);
    // The fraction is dropped, not rounded: 63.9 becomes 63. Panning takes the float itself and
    // keeps it.
    const auto whole = static_cast<int32_t>(value);
    switch (kind) {
    case 1:
        events.sendVolumeSettingInVoiceAtTime(whole, voice, at, channel);
        break;
    case 2:
        events.sendPanningLocationFloatInVoiceAtTime(value, voice, at, channel);
        break;
    case 3:
        events.sendModValueInVoiceAtTime(whole, voice, at, channel);
        break;
    case 4:
        // Scaled before the fraction is dropped, so 64.5 becomes 8256 and finer steps survive.
        events.sendBendValueInVoiceAtTime(static_cast<int32_t>(value * 128.0f), voice, at, channel);
        break;
    case 5:
        events.sendControllerValueInVoiceAtTime(whole, controller, voice, at, channel);
        break;
    default:
        return;
    }
    // Events are gathered in a temporary voice and added together; an unknown kind has returned
    // before this point.
    addVoiceEvents(events.events(), voice);
}

void Player::setPlaybackStartInVoice(float start, int32_t voice)
{
    // Placed at beat 0 whatever the start is: a start of 4 gives "playStart 4.00".
    addMaxBPFInVoiceAt(maxFormatted("playStart %.2f", start), voice, 0.0f);
}

// Places only a text such as "newTempo 72.00" at the beat; the player's own tempo is not touched.
void Player::sendNewTempoChangeInVoice(float beat, float tempo, int32_t voice)
{
    addMaxBPFInVoiceAt(maxFormatted("newTempo %.2f", tempo), voice, beat);
}

}  // namespace tessarel
