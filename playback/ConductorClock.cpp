#include "playback/ConductorClock.h"

#include <cmath>

namespace tessarel {

double SteadyConductorClock::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_origin).count();
}

void SteadyConductorClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, double until)
{
    if (std::isinf(until)) {
        wake.wait(lock);
        return;
    }
    // Rounded up, so the thread does not wake a hair early and sleep again.
    const auto deadline =
        m_origin + std::chrono::ceil<std::chrono::steady_clock::duration>(std::chrono::duration<double>(until));
    wake.wait_until(lock, deadline);
}

double ManualConductorClock::now() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_now;
}

void ManualConductorClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wake, double until)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_now >= until)
            return;
        m_sleeperLock = lock.mutex();
        m_sleeperWake = &wake;
        m_sleepingGeneration = m_generation;
    }
    m_slept.notify_all();
    // Whoever moves the clock takes the conductor's lock before waking it, so
    // the wake cannot fall between the test above and this wait.
    wake.wait(lock);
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
    std::condition_variable* sleeperWake = m_sleeperWake;
    guard.unlock();
    if (sleeperLock != nullptr) {
        std::lock_guard<std::mutex> conductor(*sleeperLock);
        sleeperWake->notify_all();
    }
    guard.lock();
    m_slept.wait(guard, [this] { return m_threads == 0 || m_sleepingGeneration == m_generation; });
}

}  // namespace tessarel
