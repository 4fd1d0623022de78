#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "playback/ConductorEvent.h"
#include "platform/TimerService.h"

namespace tessarel {

class RBConductor;

// What the display scheduler drives: the score's flashes, page turns and
// metronome lights, the tempo shown in the transport, sound-file starts, the
// stop at the end, and the time and measure-beat counters. Every target is
// optional, so the default of each hook does nothing (a window without a
// transport panel, a tool printing only the events).
class SchedulerDisplay {
public:
    virtual ~SchedulerDisplay() = default;
    virtual void jumpPage(int32_t /*page*/) {}
    virtual void flashMeasure(int32_t /*measure*/) {}
    virtual void changeTempoTo(float /*tempo*/) {}
    virtual void flashBeat(int32_t /*measureTimes100PlusBeat*/) {}
    virtual void playSoundfile(int32_t /*index*/) {}
    virtual void flashSubBeat(float /*measureTimes100PlusPosition*/) {}
    virtual void autoChangeTempoNote(int32_t /*noteValue*/) {}
    virtual void metroStrongButton(int32_t /*on*/) {}
    virtual void metroWeakButton(int32_t /*on*/) {}
    virtual void stopPlay() {}
    // The counters: the performance's clock time, and the measure and beat
    // reached, as 1 + beats since the start of the performance.
    virtual void setTime(int32_t /*hours*/, int32_t /*minutes*/, float /*seconds*/) {}
    virtual void showMeasureBeat(double /*oneBasedBeat*/) {}
};

// The coarse timeline the display follows while the conductor plays the sound
// events: display events kept sorted by beat (equal beats keep the order they
// were added in), polled every 10 ms on the main thread. A poll fires at most
// five due events, so a burst of flashes cannot hold the main loop: the rest
// fire on the following ticks. The list outlives a stop; fired events stay.
class Scheduler {
public:
    enum EventCode : int32_t {
        PageTurn = 1,
        MeasureFlash = 2,
        TempoChange = 3,
        BeatFlash = 4,
        SoundFile = 7,
        SubBeatFlash = 8,
        TempoNote = 9,
        StrongLight = 10,
        WeakLight = 12,
        Stop = 13,
    };
    static constexpr std::size_t eventsPerTick = 5;
    static constexpr double pollSeconds = 0.01;

    // The clock the poll reads: whether a performance runs, the display beat
    // (the player's) and the performance's seconds.
    struct Clock {
        std::function<bool()> inPerformance;
        std::function<double()> beats;
        std::function<double()> seconds;
    };

    explicit Scheduler(TimerService* timers = nullptr);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The conductor's clock; its display beat comes from the function given
    // (the player's, which follows the beat markers).
    void setConductor(RBConductor* conductor, std::function<double()> displayBeat);
    // The score whose display follows; none stops the firing.
    void setDisplay(SchedulerDisplay* display) { m_pendingDisplay = display; }

    void addEventAtWith(int32_t code, float beat, int32_t argument);
    void addFloatEventAtWith(int32_t code, float beat, float argument);
    void insertObjectInList(const ConductorEvent& event);
    const std::vector<ConductorEvent>& eventList() const { return m_eventList; }

    // Polls from the first event on, every 10 ms, for the display given.
    void startScheduler(float timeOffset);
    // The poll ends; the list stays.
    void stopScheduler();
    void pauseScheduler() { m_isPaused = true; }
    void resumeScheduler() { m_isPaused = false; }
    bool isPaused() const { return m_isPaused; }
    bool isRunning() const { return m_running; }
    float currentTimeDelay() const { return m_currentTimeDelay; }

    // One poll (the timer's action; public so a tool can run the timeline
    // without a main loop).
    void poleConductor();
    // Fires one event on the display.
    static void performEvent(const ConductorEvent& event, SchedulerDisplay& display);
    // Index of the next event to fire.
    std::size_t nextEventIndex() const { return m_next; }

    // Clock seconds as the counters show them: negative counts as 0; hours
    // only from 60 minutes on.
    struct ShownTime {
        int32_t hours = 0;
        int32_t minutes = 0;
        float seconds = 0.0f;
    };
    static ShownTime shownTime(double seconds);

private:
    void schedulePoll();

    TimerService* m_timers = nullptr;
    TimerService::TimerId m_timer = TimerService::noTimer;
    Clock m_clock;
    std::vector<ConductorEvent> m_eventList;
    std::size_t m_next = 0;
    SchedulerDisplay* m_pendingDisplay = nullptr;
    SchedulerDisplay* m_cScore = nullptr;
    float m_currentTimeDelay = 0.0f;
    double m_prevConductorBeat = -1.0;
    bool m_isPaused = false;
    bool m_running = false;
};

}  // namespace tessarel
