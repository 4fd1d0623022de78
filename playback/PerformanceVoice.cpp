#include "playback/PerformanceVoice.h"

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/signs/LMControllerData.h"
#include "model/signs/LMKeySwitch.h"
#include "model/signs/LMPedalChange.h"
#include "model/text/LMMaxText.h"
#include "platform/RoutineCodes.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Voices from 240 on belong to no staff of the score; they play through staff 0.
int32_t performanceVoiceStaff(int32_t voice)
{
    return voice >= 240 ? 0 : voice / 3;
}

}  // namespace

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
    const int32_t staff = performanceVoiceStaff(voice);
    for (std::string& message : max->maxMessages())
        m_events.push_back(Event {networkMessageType, time, channel, staff, std::move(message)});
}

PerformanceVoice::Event& PerformanceVoice::addChannelEvent(int32_t type, int32_t voice, double time, int32_t channel)
{
    Event event;
    event.type = type;
    event.time = time;
    event.channel = channel;
    event.staff = performanceVoiceStaff(voice);
    m_events.push_back(std::move(event));
    return m_events.back();
}

void PerformanceVoice::sendPedalChangeInVoiceAt(int32_t value, int32_t voice, double time, int32_t channel)
{
    Event& event = addChannelEvent(controllerType, voice, time, channel);
    event.value1 = sustainController;
    event.value2 = value;
}

void PerformanceVoice::sendControllerValueInVoiceAtTime(
    int32_t value, int32_t controller, int32_t voice, double time, int32_t channel)
{
    if (controller < 1 || controller > 127)
        return;
    Event& event = addChannelEvent(controllerType, voice, time, channel);
    event.value1 = controller;
    event.value2 = value;
}

void PerformanceVoice::sendPanningLocationInVoiceAtTime(int32_t position, int32_t voice, double time, int32_t channel)
{
    Event& event = addChannelEvent(controllerType, voice, time, channel);
    event.value1 = panController;
    event.value2 = static_cast<int32_t>(static_cast<double>(position) * 127.0 * 0.25);
}

void PerformanceVoice::sendPanningLocationFloatInVoiceAtTime(float pan, int32_t voice, double time, int32_t channel)
{
    Event& event = addChannelEvent(controllerType, voice, time, channel);
    event.value1 = panController;
    event.value2 = static_cast<int32_t>(pan);
}

void PerformanceVoice::sendModValueInVoiceAtTime(int32_t value, int32_t voice, double time, int32_t channel)
{
    Event& event = addChannelEvent(controllerType, voice, time, channel);
    event.value1 = modulationController;
    event.value2 = value;
}

void PerformanceVoice::sendVolumeSettingInVoiceAtTime(int32_t volume, int32_t voice, double time, int32_t channel)
{
    Event& event = addChannelEvent(controllerType, voice, time, channel);
    event.value1 = volumeController;
    event.value2 = volume;
}

void PerformanceVoice::sendBendValueInVoiceAtTime(int32_t value, int32_t voice, double time, int32_t channel)
{
    Event& event = addChannelEvent(pitchBendType, voice, time, channel);
    event.value1 = value;
}

void PerformanceVoice::sendPatchChangeInVoiceAt(
    int32_t program, int32_t voice, double time, int32_t channel, int32_t activity)
{
    Event& event = addChannelEvent(programChangeType, voice, time, channel);
    event.value1 = programValue(program, activity);
}

void PerformanceVoice::sendBankChangeInVoiceAt(
    int32_t bank, int32_t voice, double time, int32_t channel, int32_t activity)
{
    Event& event = addChannelEvent(bankChangeType, voice, time, channel);
    event.value1 = bankValue(bank, activity);
}

int32_t PerformanceVoice::programValue(int32_t program, int32_t activity)
{
    // Files count programs from 0 where the marks count them from 1.
    return program > 0 && activity == Activity::SavingScore ? program - 1 : program;
}

int32_t PerformanceVoice::bankValue(int32_t bank, int32_t activity)
{
    return activity == Activity::SavingScore && bank > 0 ? 0 : bank;
}

void PerformanceVoice::sendKeySwitchInVoiceAt(int32_t key, int32_t voice, double time, int32_t channel)
{
    if (key < 0)
        return;
    Event& on = addChannelEvent(noteOnType, voice, time, channel);
    on.key = key;
    on.velocity = 10;
    Event& off = addChannelEvent(noteOffType, voice, time + 0.1, channel);
    off.key = key;
}

void PerformanceVoice::addMarkInVoice(const LMImage& mark, int32_t voice, double measureStart,
    double beatMultiplier, int32_t channel, int32_t activity)
{
    const double time = static_cast<double>(mark.beatPos()) * beatMultiplier + measureStart;
    switch (mark.routineCode()) {
    case RoutineCode::PedalMark:
        if (const auto* pedal = dynamic_cast<const LMPedalChange*>(&mark))
            sendPedalChangeInVoiceAt(pedal->controllerValue(), voice, time, channel);
        break;
    case RoutineCode::ControllerMark:
        if (const auto* controller = dynamic_cast<const LMControllerData*>(&mark))
            sendControllerValueInVoiceAtTime(
                controller->patchNumber(), controller->controllerNum(), voice, time, channel);
        break;
    case RoutineCode::ProgramChange:
        if (const auto* program = dynamic_cast<const LMPatchChange*>(&mark))
            sendPatchChangeInVoiceAt(program->patchNumber(), voice, time, channel, activity);
        break;
    case RoutineCode::BankChange:
        if (const auto* bank = dynamic_cast<const LMPatchChange*>(&mark))
            sendBankChangeInVoiceAt(bank->patchNumber(), voice, time, channel, activity);
        break;
    case RoutineCode::KeySwitch:
        if (const auto* keySwitch = dynamic_cast<const LMPatchChange*>(&mark))
            sendKeySwitchInVoiceAt(keySwitch->patchNumber(), voice, time, channel);
        break;
    case RoutineCode::ClosedFreeGraphic:
        // A pedal line plays from its start through its markers; the score
        // counts the time from there to each later point.
        if (const auto* pedal = dynamic_cast<const LMExtendedPedal*>(&mark); pedal != nullptr && pedal->score()) {
            const Score* score = pedal->score();
            buildPedalWithBeginningWithInVoice(
                *pedal, time,
                [score](int32_t m1, float b1, int32_t m2, float b2) {
                    return static_cast<double>(score->calcDurFromToInScore(m1, b1, m2, b2));
                },
                voice, channel);
        }
        break;
    default: break;
    }
}

void PerformanceVoice::buildPedalWithBeginningWithInVoice(const LMExtendedPedal& pedal, double t0,
    const std::function<double(int32_t, float, int32_t, float)>& durationFrom, int32_t voice, int32_t channel)
{
    for (const LMExtendedPedal::PedalEvent& event : pedal.pedalEvents(t0, durationFrom))
        sendPedalChangeInVoiceAt(event.value, voice, event.time, channel);
}

}  // namespace tessarel
