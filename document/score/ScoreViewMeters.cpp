// The score window's level meters: started and stopped with playback.

#include "document/score/MeterDisplay.h"
#include "document/ProgramServices.h"
#include "document/score/ScoreView.h"
#include "devices/DLSController.h"
#include "platform/TimerService.h"
#include "platform/audio/AudioGraph.h"

namespace tessarel {

namespace {

// Delay before the first update and between later ones, so it sets the pace of the meters.
constexpr double scoreMeterInterval = 0.02;

}  // namespace

// Needs a mixer, a meter and a timer service; lacking one, it schedules nothing.
void ScoreView::startMeters()
{
    DLSController* sound = m_controller != nullptr ? m_controller->dlsController() : nullptr;
    TimerService* timers = m_controller != nullptr ? m_controller->meterTimers() : nullptr;
    m_masterMixerUnit = sound != nullptr ? sound->getMasterMixer() : nullptr;
    if (m_masterMixerUnit == nullptr || m_volumeMeter == nullptr || timers == nullptr)
        return;
    // A pending update is cancelled first, otherwise two chains of timers would run side by side.
    if (m_volumeTimer != 0)
        timers->cancel(m_volumeTimer);
    m_volumeTimer = timers->scheduleOnce(scoreMeterInterval, [this] { doTimer(); });
}

// Clearing the mixer also ends the chain when no timer service is there to cancel with, because
// doTimer stops on a null mixer.
void ScoreView::stopMeters()
{
    TimerService* timers = m_controller != nullptr ? m_controller->meterTimers() : nullptr;
    if (m_volumeTimer != 0 && timers != nullptr)
        timers->cancel(m_volumeTimer);
    m_volumeTimer = 0;
    m_masterMixerUnit = nullptr;
}

void ScoreView::doTimer()
{
    TimerService* timers = m_controller != nullptr ? m_controller->meterTimers() : nullptr;
    if (m_masterMixerUnit == nullptr || m_volumeMeter == nullptr || timers == nullptr) {
        // The timer that led here has fired, so its id is dropped; 0 means none is pending.
        m_volumeTimer = 0;
        return;
    }
    // Average then peak, for channel 0 and then channel 1.
    const float levels[4] = {m_masterMixerUnit->averagePowerDb(0), m_masterMixerUnit->peakPowerDb(0),
        m_masterMixerUnit->averagePowerDb(1), m_masterMixerUnit->peakPowerDb(1)};
    m_volumeMeter->updateMeters(levels);
    // One-shot timers: each update schedules the next, until stopMeters.
    m_volumeTimer = timers->scheduleOnce(scoreMeterInterval, [this] { doTimer(); });
}

}  // namespace tessarel
