#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tessarel {

// What the conductor's timing thread sleeps on: the condition its own wakes
// (a start, a stop, a tempo, a pause) notify, and a count of the changes to
// what its wait was reckoned from, raised under the conductor's lock with
// every such change. A clock that moves by steps reads the count to tell a
// sleep still good from one the conductor has made stale.
struct ConductorWake {
    std::condition_variable condition;
    uint64_t changes = 0;
};

// The time the conductor plays by, in seconds on a clock that never goes back,
// and the conductor's way of sleeping on it: the steady clock when playing live,
// a manual clock in tests, rendered audio frames when a performance is rendered
// offline.
class ConductorClock {
public:
    virtual ~ConductorClock() = default;
    virtual double now() const = 0;
    // Blocks the timing thread until the clock reaches `until` (seconds; an
    // infinite time waits for the wake alone) or `wake` is notified. The lock
    // (the conductor's) is held on entry and on return; the wait may end early,
    // and the conductor looks again.
    virtual void waitUntil(std::unique_lock<std::mutex>& lock, ConductorWake& wake, double until) = 0;
    // The conductor's timing thread begins (told before it is started) and ends.
    virtual void threadStarted() {}
    virtual void threadEnded() {}
};

// Live playing: std::chrono::steady_clock, seconds from the clock's making.
class SteadyConductorClock : public ConductorClock {
public:
    double now() const override;
    void waitUntil(std::unique_lock<std::mutex>& lock, ConductorWake& wake, double until) override;

private:
    std::chrono::steady_clock::time_point m_origin = std::chrono::steady_clock::now();
};

// A clock that moves only when told. advance() moves it and returns once the
// timing thread has handed over all that fell due and sleeps again (or has
// ended), so a test sees each step's events without timing anything. A step
// that stops short of the sleeper's wake time, with nothing changed since it
// fell asleep, leaves it asleep: offline rendering moves the clock every
// block, and most blocks bring no event.
class ManualConductorClock : public ConductorClock {
public:
    double now() const override;
    void waitUntil(std::unique_lock<std::mutex>& lock, ConductorWake& wake, double until) override;
    void threadStarted() override;
    void threadEnded() override;

    void advance(double seconds);
    // advance(0): waits until the timing thread has looked at the clock again
    // after whatever the caller changed (a start, a tempo, a pause).
    void settle() { advance(0.0); }
    // How many times advance() has woken the timing thread.
    uint64_t wakesGiven() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_slept;
    double m_now = 0.0;
    uint64_t m_generation = 0;
    uint64_t m_sleepingGeneration = UINT64_MAX;
    int32_t m_threads = 0;
    std::mutex* m_sleeperLock = nullptr;
    ConductorWake* m_sleeperWake = nullptr;
    double m_sleeperUntil = 0.0;
    uint64_t m_sleeperChanges = 0;
    uint64_t m_wakesGiven = 0;
};

// Offline rendering: the clock is the count of audio frames rendered so far.
class RenderedFramesClock : public ManualConductorClock {
public:
    explicit RenderedFramesClock(double framesPerSecond)
        : m_framesPerSecond(framesPerSecond)
    {
    }
    void framesRendered(uint64_t frames) { advance(static_cast<double>(frames) / m_framesPerSecond); }

private:
    double m_framesPerSecond;
};

}  // namespace tessarel
