#include "playback/ConductorClock.h"

#include <cmath>

namespace tessarel {

double SteadyConductorClock::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_origin).count();
}

void SteadyConductorClock::waitUntil(std::unique_lock<std::mutex>& lock, ConductorWake& wake, double until)
{
    if (std::isinf(until)) {
        wake.condition.wait(lock);
        return;
    }
    // Rounded up, so the thread does not wake a hair early and sleep again.
    const auto deadline =
        m_origin + std::chrono::ceil<std::chrono::steady_clock::duration>(std::chrono::duration<double>(until));
    wake.condition.wait_until(lock, deadline);
}

double ManualConductorClock::now() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_now;
}

uint64_t ManualConductorClock::wakesGiven() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_wakesGiven;
}

void ManualConductorClock::waitUntil(std::unique_lock<std::mutex>& lock, ConductorWake& wake, double until)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_now >= until)
            return;
        m_sleeperLock = lock.mutex();
        m_sleeperWake = &wake;
        m_sleeperUntil = until;
        m_sleeperChanges = wake.changes;
        m_sleepingGeneration = m_generation;
    }
    m_slept.notify_all();
    // Whoever moves the clock takes the conductor's lock before waking it, so
    // the wake cannot fall between the test above and this wait.
    wake.condition.wait(lock);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_sleeperLock = nullptr;
    m_sleeperWake = nullptr;
    m_sleepingGeneration = UINT64_MAX;
}

void ManualConductorClock::threadStarted()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_threads;
}

void ManualConductorClock::threadEnded()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        --m_threads;
    }
    m_slept.notify_all();
}

void ManualConductorClock::advance(double seconds)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    m_now += seconds;
    ++m_generation;
    std::mutex* sleeperLock = m_sleeperLock;
    ConductorWake* sleeperWake = m_sleeperWake;
    guard.unlock();
    if (sleeperLock != nullptr) {
        // The conductor's lock first, as the sleeper takes them. Held, the
        // sleeper is either still inside its wait or has left waitUntil
        // altogether, and the conductor's changes stand still.
        std::lock_guard<std::mutex> conductor(*sleeperLock);
        guard.lock();
        const bool asleep = m_sleeperWake == sleeperWake && m_sleepingGeneration != UINT64_MAX;
        if (asleep && sleeperWake->changes == m_sleeperChanges && m_now < m_sleeperUntil) {
            // Woken, it would find its time not come and sleep again on the
            // same reckoning: it counts as having slept through this step.
            m_sleepingGeneration = m_generation;
            return;
        }
        ++m_wakesGiven;
        guard.unlock();
        sleeperWake->condition.notify_all();
    }
    guard.lock();
    m_slept.wait(guard, [this] { return m_threads == 0 || m_sleepingGeneration == m_generation; });
}

}  // namespace tessarel
