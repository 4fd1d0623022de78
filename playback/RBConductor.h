#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "playback/ConductorClock.h"
#include "playback/RBPart.h"

namespace tessarel {

class MainThreadPoster;
class RBScore;

// The playback clock. It walks the merged event list of a performance in order
// from a timing thread of its own that sleeps until the next event is due
// (woken early by a tempo change, a pause or a stop), and posts every due event
// to the receiver on the main thread; events due together go out as one burst,
// in list order. When the list is done it ends the performance and posts the
// receiver's stopPlayBack.
//
// Times: an event's beat (its timeTag) turns into seconds at the tempo in
// force; the first event falls due at once (after the start delay) whatever its
// beat, every later one by its distance from the one before. The performance
// time in seconds leaves out pauses and the start delay. All clock state is
// under one lock; the receiver's calls run on the main thread only.
class RBConductor {
public:
    // What gets the due events: the player, or the recorder while it plays a take.
    class Receiver {
    public:
        virtual ~Receiver() = default;
        virtual void realizeNote(const std::shared_ptr<RBNote>& note) = 0;
        virtual void stopPlayBack() = 0;
    };

    // The poster and clock outlive the conductor.
    RBConductor(MainThreadPoster& poster, ConductorClock& clock);
    // Ends a running performance (without posting) and joins the thread.
    ~RBConductor();
    RBConductor(const RBConductor&) = delete;
    RBConductor& operator=(const RBConductor&) = delete;

    // The performance whose merged list (RBScore::noteList) is played; held
    // weakly. The conductor plays its own copy of the list, taken at the
    // start, so the caller may empty the score's list at any time.
    void setScore(std::weak_ptr<RBScore> score);
    // Held weakly: posted calls to a receiver that has gone are dropped.
    void setPlayer(std::weak_ptr<Receiver> player);
    // Seconds by which every event falls due later; cleared at every end.
    void setTimeDelay(double seconds);

    // The conductor always plays from its own timing thread; kept for callers
    // that ask for it.
    void setUsesSeparateThread(bool) {}
    // Asks the timing thread to leave its loop at once and waits for it.
    void stopThread();

    // Starts the performance when none runs; answers whether it did. A
    // performance without a score or without events ends at once (its
    // stopPlayBack is posted) and starts no thread.
    bool startPerformance();
    // Ends the performance the user stops: the thread is joined before the
    // list goes, then stopPlayBack is posted. Answers false, posting nothing,
    // when no performance runs.
    bool finishPerformance();

    // Beats per minute (callers pass a positive tempo). While running with an
    // event pending, the wait for it is rescaled by the tempo ratio from now.
    void setTempo(double tempo);
    void pause();
    void resume();

    bool inPerformance() const;
    bool isPaused() const;
    double tempo() const;
    double beatSize() const;
    // The performance time: the last value asked for while paused; 0 when no
    // performance runs.
    double timeInSeconds();
    // The beat of the event handed over last, run on at the tempo since then;
    // 0 or less stays as it is (nothing with a positive beat handed over yet).
    double timeInBeats();

private:
    void run();
    double performanceTimeLocked(double now) const;
    double deadlineLocked() const;
    void endLocked();
    void joinThread();
    void postStop();

    MainThreadPoster& m_poster;
    ConductorClock& m_clock;
    mutable std::mutex m_mutex;
    // Its changes are raised with every change to what the thread's wait is
    // reckoned from, whether or not the thread is woken for it.
    ConductorWake m_wake;
    std::thread m_thread;

    std::weak_ptr<RBScore> m_score;
    std::weak_ptr<Receiver> m_player;
    RBPart::NoteList m_list;
    std::size_t m_nextIndex = 0;

    double m_tempo = 60.0;
    double m_beatSize = 1.0;
    double m_startTime = 0.0;
    double m_totalPauseTime = 0.0;
    double m_pauseTime = 0.0;
    bool m_isPaused = false;
    double m_currentTimeDelay = 0.0;
    bool m_inPerformance = false;
    bool m_loopRunning = false;
    double m_thisBeatTime = 0.0;
    double m_nextBeatTime = 0.0;
    double m_nextClockTime = 0.0;
    double m_elapsedTime = 0.0;
    double m_lastClockTime = 0.0;
    double m_lastBeatCall = 0.0;
};

}  // namespace tessarel
