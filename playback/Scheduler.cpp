/*
 * Fires display events as the performance's beat reaches them and keeps the time and beat counters
 * current. Events go into one list sorted by beat, and m_next marks how far firing has come.
 * Starting resets that mark, latches the display last set and arms a one-shot timer. Each tick
 * polls the clock, fires what is due, updates the counters and arms the next tick while the
 * scheduler still runs.
 */
#include "playback/Scheduler.h"

#include <cmath>

#include "playback/RBConductor.h"

namespace tessarel {

Scheduler::Scheduler(TimerService* timers) : m_timers(timers)
{
    m_eventList.reserve(16);
}

Scheduler::~Scheduler()
{
    // The pending callback captures this, so it must not outlive the object.
    if (m_timers != nullptr && m_timer != TimerService::noTimer)
        m_timers->cancel(m_timer);
}

void Scheduler::setConductor(RBConductor* conductor, std::function<double()> displayBeat)
{
    // Without a conductor the clock is emptied, and polls then return before firing anything.
    // Otherwise the functions below keep the bare pointer, so the conductor must stay alive until
    // the clock is replaced.
    if (conductor == nullptr) {
        m_clock = {};
        return;
    }
    m_clock.inPerformance = [conductor] { return conductor->inPerformance(); };
    m_clock.seconds = [conductor] { return conductor->timeInSeconds(); };
    m_clock.beats = displayBeat ? std::move(displayBeat) : std::function<double()>([conductor] {
        return conductor->timeInBeats();
    });
}

void Scheduler::addEventAtWith(int32_t code, float beat, int32_t argument)
{
    ConductorEvent event;
    event.setEventInt(code, beat, argument);
    insertObjectInList(event);
}

void Scheduler::addFloatEventAtWith(int32_t code, float beat, float argument)
{
    ConductorEvent event;
    event.setEventFloat(code, beat, argument);
    insertObjectInList(event);
}

void Scheduler::insertObjectInList(const ConductorEvent& event)
{
    // Builders add mostly in time order, so the search runs back from the end;
    // an equal beat goes after the events already there.
    auto at = m_eventList.end();
    while (at != m_eventList.begin() && std::prev(at)->eventBeat() > event.eventBeat())
        --at;
    // Taken before the insert, which may reallocate the list and invalidate the iterator.
    const std::size_t index = static_cast<std::size_t>(at - m_eventList.begin());
    m_eventList.insert(at, event);
    // An event slipped in before the one due next fires next.
    if (m_running && index < m_next)
        m_next = index;
}

void Scheduler::startScheduler(float timeOffset)
{
    m_isPaused = false;
    m_currentTimeDelay = timeOffset;
    m_next = 0;
    // A display set while running takes effect only here, at the next start.
    m_cScore = m_pendingDisplay;
    // No beat reached from 0 on equals -1, so the first poll shows the counter even at beat 0.
    m_prevConductorBeat = -1.0;
    m_running = true;
    schedulePoll();
}

void Scheduler::stopScheduler()
{
    if (m_timers != nullptr && m_timer != TimerService::noTimer)
        m_timers->cancel(m_timer);
    m_timer = TimerService::noTimer;
    m_running = false;
    m_currentTimeDelay = 0.0f;
}

void Scheduler::schedulePoll()
{
    if (m_timers == nullptr)
        return;
    m_timer = m_timers->scheduleOnce(pollSeconds, [this] {
        // The one-shot has fired, so its id is dropped before anything can try to cancel it.
        m_timer = TimerService::noTimer;
        if (!m_running)
            return;
        poleConductor();
        if (m_running)
            schedulePoll();
    });
}

Scheduler::ShownTime Scheduler::shownTime(double seconds)
{
    // Written as a negated comparison so that NaN becomes 0 too. For 3725.5 seconds the steps
    // below give 62 minutes, then 1 hour, 2 minutes and 5.5 seconds.
    if (!(seconds > 0.0))
        seconds = 0.0;
    ShownTime shown;
    int64_t minutes = static_cast<int64_t>(seconds / 60.0);
    if (minutes >= 60) {
        shown.hours = static_cast<int32_t>(minutes / 60);
        minutes %= 60;
    }
    shown.minutes = static_cast<int32_t>(minutes);
    shown.seconds = static_cast<float>(std::fmod(seconds, 60.0));
    return shown;
}

void Scheduler::poleConductor()
{
    // A pause leaves the timer ticking and m_next where it is; after resuming, firing goes on from
    // that event.
    if (m_cScore == nullptr || m_isPaused)
        return;
    if (!m_clock.inPerformance || !m_clock.inPerformance())
        return;
    const double beats = m_clock.beats ? m_clock.beats() : 0.0;
    const double seconds = m_clock.seconds ? m_clock.seconds() : 0.0;

    for (std::size_t fired = 0; fired < eventsPerTick && m_next < m_eventList.size(); ++fired) {
        // A copy: the display may add events (or stop the scheduler) as it fires.
        const ConductorEvent event = m_eventList[m_next];
        if (beats < event.eventBeat())
            break;
        // Moved on before firing, because the display may insert events or restart the scheduler,
        // and both work on m_next.
        ++m_next;
        performEvent(event, *m_cScore);
        // An event that stopped the scheduler also ends this poll, leaving the counters as they
        // were.
        if (m_cScore == nullptr || !m_running)
            return;
    }

    const ShownTime shown = shownTime(seconds);
    m_cScore->setTime(shown.hours, shown.minutes, shown.seconds);
    if (beats != m_prevConductorBeat) {
        m_cScore->showMeasureBeat(1.0 + beats);
        m_prevConductorBeat = beats;
    }
}

void Scheduler::performEvent(const ConductorEvent& event, SchedulerDisplay& display)
{
    // Only TempoChange and SubBeatFlash read the float argument; Stop reads none, and codes
    // without a case are ignored.
    switch (event.eventCode()) {
    case PageTurn:
        display.jumpPage(event.eventIntArg());
        break;
    case MeasureFlash:
        display.flashMeasure(event.eventIntArg());
        break;
    case TempoChange:
        display.changeTempoTo(event.eventFloatArg());
        break;
    case BeatFlash:
        display.flashBeat(event.eventIntArg());
        break;
    case SoundFile:
        display.playSoundfile(event.eventIntArg());
        break;
    case SubBeatFlash:
        display.flashSubBeat(event.eventFloatArg());
        break;
    case TempoNote:
        display.autoChangeTempoNote(event.eventIntArg());
        break;
    case StrongLight:
        display.metroStrongButton(event.eventIntArg());
        break;
    case WeakLight:
        display.metroWeakButton(event.eventIntArg());
        break;
    case Stop:
        display.stopPlay();
        break;
    default:
        break;
    }
}

}  // namespace tessarel
