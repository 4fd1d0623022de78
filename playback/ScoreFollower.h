#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "platform/TimerService.h"
#include "playback/TempoData.h"

namespace tessarel {

class FollowerHost;

// Tempo control and score following of the running performance: tempos set
// from outside, tempo ramps, and the three kinds of reports of a live
// performer's position (an outside follower's events, a raw position stream,
// a break-point-function stream) turned into tempo corrections of the
// conductor; and the accompaniment linked to a performer's staves, checked
// every 0.05 s. Main thread only.
//
// Every tempo given to the conductor is held to 0.01-1000 quarters a minute
// and a value that is not finite is refused with a log line. The one-shot
// timers the reports schedule, and the link check, are cancelled when a
// performance stops or a new one starts, so none of them reaches the next.
class ScoreFollower {
public:
    static constexpr float lowestTempo = 0.01f;
    static constexpr float highestTempo = 1000.0f;
    static constexpr double linkCheckSeconds = 0.05;

    ScoreFollower(FollowerHost& host, TimerService& timers);
    ~ScoreFollower();
    ScoreFollower(const ScoreFollower&) = delete;
    ScoreFollower& operator=(const ScoreFollower&) = delete;

    // ---- The performance's life ----
    // A new performance is set up: the outside follower's event marks return to 0.
    void performanceSetUp() { resetFollower(); }
    // It starts at the tempo (60 for 0 or less): no correction yet, no
    // samples, the following tempo its tempo; pending timers are cancelled.
    void performanceStarted(float tempo);
    // It ended: pending timers cancelled, the link undone.
    void performanceStopped();

    // ---- Tempo operations ----
    void changeScoreTempo(float tempo);
    void changeScoreTempoRemote(float value) { changeScoreTempo(value); }
    // A ramp step's tempo (the timer's value): given to a running performance
    // and kept as the last ramp tempo.
    void setTempo(float tempo);
    void simpleResetTempo();
    // Four steps from a towards b, at a fifth of the time each; nothing when
    // b is the last ramp tempo.
    void rampTempoFromToInTime(float from, float to, float seconds);
    void followTempo(float tempo);
    void restoreTempo() { followTempo(m_scoreFollowingTempo); }
    void resetTempo() { followTempo(m_scoreFollowingTempo); }
    // The accompaniment all but stops and waits for the next report.
    void resetTempoExtreme() { followTempo(1.0f); }

    // ---- Follower settings (kept by the network connection) ----
    void setTrackingMode(int32_t method);
    void setLatency(int32_t latency);
    void setEventJumps(int32_t jumps);
    void setEventErrors(int32_t errors);
    void adjustMinTrackingTime(float seconds);
    void modMinTrackingTime(float seconds);

    // ---- Position reports ----
    // Position in thousandths of a beat, age of the report in milliseconds.
    void doSync(float position, float age);
    // The outside follower's event number, tempo and position in beats.
    void doAnteScofoSync(int32_t event, float tempo, float position);
    void doBPFSync(float position);
    void resetFollower();

    // ---- Linking to a performer's staves (1-based, first to last) ----
    void linkStaff(int32_t first, int32_t last);
    void stopLink();
    void startLinkTimer();
    void stopLinkTimer();
    void checkFollow();

    void setJumpTime(float beats) { m_jumpBeginTime = beats; }

    // ---- State ----
    float scoreFollowingTempo() const { return m_scoreFollowingTempo; }
    void setScoreFollowingTempo(float tempo);
    float minTrackingTime() const { return m_minTrackingTime; }
    float bpfTempo() const { return m_bpfTempo; }
    float bpfMetroSpeed() const { return m_bpfMetroSpeed; }
    void setBpfMetroSpeed(float speed) { m_bpfMetroSpeed = speed; }
    double playbackTempo() const { return m_playbackTempo; }
    float jumpBeginTime() const { return m_jumpBeginTime; }
    const std::vector<TempoData>& tempoList() const { return m_tempoList; }
    bool linkedToStaff() const { return m_linkedToStaff; }
    const std::vector<float>& beatPosArray() const { return m_beatPosArray; }
    int32_t followArrayCounter() const { return m_followArrayCounter; }
    bool linkTimerRunning() const { return m_linkRef != TimerService::noTimer; }
    float prevConductorSec() const { return m_prevConductorSec; }
    float lastGlobalTime() const { return m_lastGlobalTime; }
    int32_t lastEvent() const { return m_lastEvent; }
    bool firstEvent() const { return m_firstEvent; }
    int32_t checkForError() const { return m_checkForError; }
    // One-shot tempo timers the reports and ramps have scheduled and that
    // have not fired yet.
    std::size_t pendingTimerCount() const { return m_pending.size(); }

    // A tempo held to the follower's range; nothing for a value not finite.
    static bool holdTempo(float& tempo);

private:
    enum class TimerAction { SimpleReset, Reset, Extreme };
    // Whether a report may act now: a score performance runs and the last
    // correction is more than the least tracking time ago.
    bool reportMayAct(double seconds) const;
    bool performing() const;
    void scheduleTempoTimer(float seconds, TimerAction action);
    void scheduleOnce(double seconds, std::function<void()> action);
    void cancelTempoTimers();
    // The link check every 0.05 s while linked.
    void scheduleLinkCheck();

    FollowerHost& m_host;
    TimerService& m_timers;

    float m_scoreFollowingTempo = 60.0f;
    float m_minTrackingTime = 0.1f;
    float m_bpfTempo = 0.0f;
    float m_bpfMetroSpeed = 0.0f;
    double m_playbackTempo = 60.0;
    float m_jumpBeginTime = 0.0f;
    std::vector<TempoData> m_tempoList;
    bool m_linkedToStaff = false;
    std::vector<float> m_beatPosArray;
    int32_t m_followArrayCounter = 0;
    TimerService::TimerId m_linkRef = TimerService::noTimer;

    // One performance follows at a time; kept with its follower.
    float m_prevConductorSec = 0.0f;
    float m_lastGlobalTime = -1.0f;
    int32_t m_lastEvent = 0;
    bool m_firstEvent = false;
    int32_t m_checkForError = 0;

    std::set<TimerService::TimerId> m_pending;
};

} // namespace tessarel
