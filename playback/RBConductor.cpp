/*
 * Plays a note list in time. startPerformance copies the list and launches run(), which sleeps
 * until a deadline, posts the notes that are due and moves the deadline on by beat distance times
 * seconds per beat. Pausing, resuming and stopping change the same fields under m_mutex, raise
 * m_wake.changes and notify, so the loop works its deadline out afresh. The thread is joined with
 * the mutex free, because run() needs it to leave. m_inPerformance decides between the two
 * endings, endLocked and finishPerformance, so that one performance posts one stopPlayBack.
 */
#include "playback/RBConductor.h"

#include <limits>

#include "platform/MainThreadPoster.h"
#include "playback/ConductorClock.h"
#include "playback/RBScore.h"

namespace tessarel {

RBConductor::RBConductor(MainThreadPoster& poster, ConductorClock& clock)
    : m_poster(poster)
    , m_clock(clock)
{
}

RBConductor::~RBConductor()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loopRunning = false;
        m_inPerformance = false;
        ++m_wake.changes;
    }
    m_wake.condition.notify_all();
    joinThread();
}

void RBConductor::setScore(std::weak_ptr<RBScore> score)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_score = std::move(score);
}

void RBConductor::setPlayer(std::weak_ptr<Receiver> player)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_player = std::move(player);
}

void RBConductor::setTimeDelay(double seconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_currentTimeDelay = seconds;
    // Moves the wake time of a running performance: the next look takes it.
    ++m_wake.changes;
}

void RBConductor::joinThread()
{
    // std::thread fails with an exception when it joins itself, so a call from the timing thread
    // passes by. joinable() is false before the first start and after an earlier join.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void RBConductor::postStop()
{
    // Called with m_mutex held. The closure takes a copy of the weak pointer and not `this`, so it
    // can still run after the conductor is gone.
    std::weak_ptr<Receiver> player = m_player;
    m_poster.post([player] {
        if (std::shared_ptr<Receiver> receiver = player.lock())
            receiver->stopPlayBack();
    });
}

double RBConductor::performanceTimeLocked(double now) const
{
    // Started at 100 with 3 s of pauses and a delay of 2, a clock of 110 gives 5. deadlineLocked
    // is the inverse: an m_nextClockTime of 5 falls due at 110.
    return (now - m_startTime) - m_totalPauseTime - m_currentTimeDelay;
}

double RBConductor::deadlineLocked() const
{
    return m_startTime + m_totalPauseTime + m_currentTimeDelay + m_nextClockTime;
}

bool RBConductor::startPerformance()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_inPerformance)
        return false;
    // A performance that ended by itself leaves its thread to be joined; it
    // has left its loop, or is about to.
    lock.unlock();
    joinThread();
    lock.lock();
    m_inPerformance = true;
    m_isPaused = false;
    m_totalPauseTime = 0.0;
    const double now = m_clock.now();
    m_startTime = now;
    m_thisBeatTime = 0.0;
    m_lastBeatCall = now;
    m_list.clear();
    m_nextIndex = 0;
    if (std::shared_ptr<RBScore> score = m_score.lock())
        m_list = score->noteList();
    if (m_list.empty()) {
        // Nothing to play: the performance ends as it begins.
        m_inPerformance = false;
        m_currentTimeDelay = 0.0;
        postStop();
        return true;
    }
    // Beats count from the first event's: tags 4, 5 and 7 at tempo 60 fall due at 0, 1 and 3
    // seconds.
    m_nextBeatTime = m_list.front()->timeTag();
    m_nextClockTime = 0.0;
    m_loopRunning = true;
    m_clock.threadStarted();
    // The new thread blocks on m_mutex until this function returns, so it finds every field set.
    m_thread = std::thread([this] { run(); });
    return true;
}

// Runs on the timing thread with the mutex held, so it cannot join; the next startPerformance,
// stopThread or the destructor does.
void RBConductor::endLocked()
{
    if (!m_inPerformance)
        return;
    m_inPerformance = false;
    m_loopRunning = false;
    m_list.clear();
    m_nextIndex = 0;
    postStop();
    m_currentTimeDelay = 0.0;
}

void RBConductor::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_loopRunning) {
        if (m_isPaused) {
            // No deadline applies while paused, so only a wake ends this wait; the loop then tests
            // m_loopRunning and the pause again.
            m_clock.waitUntil(lock, m_wake, std::numeric_limits<double>::infinity());
            continue;
        }
        if (m_nextIndex >= m_list.size()) {
            endLocked();
            break;
        }
        const double now = m_clock.now();
        if (now < deadlineLocked()) {
            m_clock.waitUntil(lock, m_wake, deadlineLocked());
            continue;
        }
        const double elapsed = performanceTimeLocked(now);
        m_elapsedTime = elapsed;
        // Everything due by this look goes out in one burst, in list order.
        do {
            std::weak_ptr<Receiver> player = m_player;
            // The closure shares ownership of the note, since endLocked may clear m_list before
            // the main thread gets to it.
            std::shared_ptr<RBNote> due = m_list[m_nextIndex];
            m_poster.post([player, due] {
                if (std::shared_ptr<Receiver> receiver = player.lock())
                    receiver->realizeNote(due);
            });
            ++m_nextIndex;
            // Must come before the lines below, which index the next event.
            if (m_nextIndex >= m_list.size()) {
                endLocked();
                break;
            }
            m_thisBeatTime = m_nextBeatTime;
            m_lastBeatCall = now;
            m_nextBeatTime = m_list[m_nextIndex]->timeTag();
            // elapsed stays fixed during the burst. With events one second apart, the first
            // pending at 1 and elapsed 3.2, those at 1, 2 and 3 go out and the loop leaves with 4
            // pending.
            m_nextClockTime += (m_nextBeatTime - m_thisBeatTime) * m_beatSize;
        } while (m_nextClockTime <= elapsed);
    }
    lock.unlock();
    m_clock.threadEnded();
}

void RBConductor::stopThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_loopRunning = false;
        ++m_wake.changes;
    }
    m_wake.condition.notify_all();
    joinThread();
}

bool RBConductor::finishPerformance()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_inPerformance) {
            m_loopRunning = false;
            return false;
        }
        // The loop may still reach the end of the list before stopThread takes the lock; with the
        // flag down its endLocked posts nothing.
        m_inPerformance = false;
    }
    // Out of its loop before the list goes.
    stopThread();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.clear();
    m_nextIndex = 0;
    postStop();
    m_currentTimeDelay = 0.0;
    return true;
}

void RBConductor::setTempo(double tempo)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_wake.changes;
        const double old = m_tempo;
        m_tempo = tempo;
        m_beatSize = 60.0 / tempo;
        if (m_isPaused || !m_inPerformance || m_nextIndex >= m_list.size())
            return;
        const double elapsed = performanceTimeLocked(m_clock.now());
        // Only the remaining wait is scaled. Going from 60 to 120 at elapsed 2 with an event due
        // at 6, the 4 seconds left become 2 and it falls due at 4.
        m_nextClockTime = (m_nextClockTime - elapsed) / (tempo / old) + elapsed;
    }
    m_wake.condition.notify_all();
}

void RBConductor::pause()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second pause would move m_pauseTime forward and lose the part already paused.
        if (m_isPaused)
            return;
        m_pauseTime = m_clock.now();
        m_isPaused = true;
        ++m_wake.changes;
    }
    m_wake.condition.notify_all();
}

void RBConductor::resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_isPaused)
            return;
        m_isPaused = false;
        ++m_wake.changes;
        const double now = m_clock.now();
        // Shifts the deadline by the length of the pause, keeping the wait that was left: paused
        // at 10 and resumed at 14 adds 4. Resetting m_lastBeatCall keeps the pause out of
        // timeInBeats.
        m_totalPauseTime += now - m_pauseTime;
        m_lastBeatCall = now;
    }
    m_wake.condition.notify_all();
}

bool RBConductor::inPerformance() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inPerformance;
}

bool RBConductor::isPaused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_isPaused;
}

double RBConductor::tempo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tempo;
}

double RBConductor::beatSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_beatSize;
}

double RBConductor::timeInSeconds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_isPaused)
        return m_lastClockTime;
    if (!m_inPerformance)
        return 0.0;
    m_lastClockTime = performanceTimeLocked(m_clock.now());
    return m_lastClockTime;
}

double RBConductor::timeInBeats()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thisBeatTime <= 0.0)
        return m_thisBeatTime;
    const double now = m_clock.now();
    // Half a second at tempo 120 adds one beat. m_lastBeatCall moves along so the next call adds
    // only newer time.
    m_thisBeatTime += (now - m_lastBeatCall) * m_tempo / 60.0;
    m_lastBeatCall = now;
    return m_thisBeatTime;
}

}  // namespace tessarel
