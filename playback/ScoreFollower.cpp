/*
 * Turns reports of a live performer's position into tempo changes for the host's conductor, and
 * slows an accompaniment linked to the performer's staves as it nears their next note. A report is
 * checked, compared with the conductor's beat, and its lead or lag gives a corrective tempo; in
 * some modes a one-shot timer later ends the correction. The reports and the link check share
 * m_scoreFollowingTempo, the tempo taken as the performer's own, while m_prevConductorSec spaces
 * the corrections. performanceStarted must run before the reports of a new performance, since it
 * clears that spacing, the samples and the timers left pending.
 */
#include "playback/ScoreFollower.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/SystemLog.h"
#include "playback/FollowerHost.h"
#include "playback/FollowerSettings.h"

namespace tessarel {

namespace {

// The MIDI mode while a score performance runs.
constexpr int32_t scorePlayingMode = 3;

// Only logs: each caller returns right after, before it has changed any state, so the values in
// force stay.
void refuse(const char* what, float value)
{
    systemLog(std::string("score following: ") + what + " " + std::to_string(value) + " is not a number, refused");
}

} // namespace

ScoreFollower::ScoreFollower(FollowerHost& host, TimerService& timers)
    : m_host(host)
    , m_timers(timers)
{
}

ScoreFollower::~ScoreFollower()
{
    // Both kinds of timer hold this object's pointer in their callbacks, so none may outlive it.
    cancelTempoTimers();
    stopLinkTimer();
}

bool ScoreFollower::holdTempo(float& tempo)
{
    // Tested before the clamp because NaN compares false with both bounds and would come through
    // std::clamp unchanged. Infinity is refused too, not cut to 1000.
    if (!std::isfinite(tempo))
        return false;
    tempo = std::clamp(tempo, lowestTempo, highestTempo);
    return true;
}

bool ScoreFollower::performing() const
{
    return m_host.conductorInPerformance();
}

// ---- The performance's life -----------------------------------------------------------------

void ScoreFollower::performanceStarted(float tempo)
{
    // Ends only the one-shot tempo timers; undoing the link is left to performanceStopped.
    cancelTempoTimers();
    // 0 marks that no correction was made yet, so reportMayAct lets the first report through at
    // once.
    m_prevConductorSec = 0.0f;
    m_tempoList.clear();
    float start = tempo > 0.0f && std::isfinite(tempo) ? tempo : 60.0f;
    holdTempo(start);
    m_scoreFollowingTempo = start;
    m_host.showTempoSamples(m_tempoList);
}

void ScoreFollower::performanceStopped()
{
    cancelTempoTimers();
    stopLink();
}

// ---- Tempo operations -----------------------------------------------------------------------

void ScoreFollower::changeScoreTempo(float tempo)
{
    // holdTempo works on the parameter itself, so the host and m_playbackTempo get the clamped
    // value: 5000 becomes 1000 in both.
    if (!holdTempo(tempo)) {
        refuse("tempo", tempo);
        return;
    }
    m_host.changeScoreTempo(tempo);
    m_playbackTempo = tempo;
}

void ScoreFollower::setTempo(float tempo)
{
    if (!holdTempo(tempo)) {
        refuse("tempo", tempo);
        return;
    }
    // The last ramp tempo changes only while performing, but the playback tempo is recorded either
    // way.
    if (performing()) {
        m_host.changeScoreTempo(tempo);
        m_bpfTempo = tempo;
    }
    m_playbackTempo = tempo;
}

void ScoreFollower::simpleResetTempo()
{
    if (!performing())
        return;
    // Goes straight to the host and leaves the shown following tempo alone, unlike resetTempo,
    // which passes through followTempo.
    m_host.changeScoreTempo(m_scoreFollowingTempo);
    m_playbackTempo = m_scoreFollowingTempo;
}

void ScoreFollower::rampTempoFromToInTime(float from, float to, float seconds)
{
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(seconds) || seconds < 0.0f) {
        refuse("ramp", !std::isfinite(from) ? from : !std::isfinite(to) ? to : seconds);
        return;
    }
    // m_bpfTempo is the tempo the last setTempo gave a running performance, not the target of an
    // earlier ramp.
    if (to == m_bpfTempo)
        return;
    // From 60 to 120 in 5 seconds this sets 72, 84, 96 and 108 after 1, 2, 3 and 4 seconds. All
    // four timers are scheduled at once, and cancelTempoTimers drops those still waiting.
    for (int32_t step = 1; step <= 4; ++step) {
        const float tempo = from + (to - from) / 5.0f * static_cast<float>(step);
        const float after = seconds / 5.0f * static_cast<float>(step);
        scheduleOnce(static_cast<double>(after), [this, tempo] { setTempo(tempo); });
    }
}

void ScoreFollower::followTempo(float tempo)
{
    if (!holdTempo(tempo)) {
        refuse("tempo", tempo);
        return;
    }
    if (performing()) {
        m_host.changeScoreTempo(tempo);
        m_playbackTempo = tempo;
    }
    // Shown even when nothing is performing, though the conductor and m_playbackTempo are then
    // left untouched.
    m_host.showFollowingTempo(tempo);
}

void ScoreFollower::setScoreFollowingTempo(float tempo)
{
    if (!holdTempo(tempo)) {
        refuse("tempo", tempo);
        return;
    }
    m_scoreFollowingTempo = tempo;
}

// ---- Follower settings ----------------------------------------------------------------------

void ScoreFollower::setTrackingMode(int32_t method)
{
    // The host's settings hold the value and each report reads it afresh, so a change takes effect
    // with the next report without touching timers already running.
    m_host.followerSettings().setFollowValue(method);
    m_host.showTrackingMode(method);
}

void ScoreFollower::setLatency(int32_t latency)
{
    m_host.followerSettings().setLatencyValue(latency);
    m_host.showLatency(latency);
}

void ScoreFollower::setEventJumps(int32_t jumps)
{
    m_host.followerSettings().setEventJumps(jumps);
    m_host.showEventJumps(jumps);
}

void ScoreFollower::setEventErrors(int32_t errors)
{
    m_host.followerSettings().setEventErrors(errors);
    m_host.showEventErrors(errors);
}

void ScoreFollower::adjustMinTrackingTime(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        refuse("tracking time", seconds);
        return;
    }
    m_minTrackingTime = seconds;
    m_host.showMinTrackingTime(seconds);
}

// Same checks as adjustMinTrackingTime, but the host's display is not told.
void ScoreFollower::modMinTrackingTime(float seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        refuse("tracking time", seconds);
        return;
    }
    m_minTrackingTime = seconds;
}

// ---- Reports --------------------------------------------------------------------------------

bool ScoreFollower::reportMayAct(double seconds) const
{
    if (m_prevConductorSec == 0.0f)
        return true;
    // Strictly more than the least time: with 0.1 and a last correction at 2.0 seconds, a report
    // at 2.05 is passed over and one at 2.2 acts.
    return static_cast<float>(seconds) - m_prevConductorSec > m_minTrackingTime;
}

void ScoreFollower::resetFollower()
{
    m_lastEvent = 0;
    m_firstEvent = false;
}

void ScoreFollower::doAnteScofoSync(int32_t event, float tempo, float position)
{
    FollowerSettings& settings = m_host.followerSettings();
    const int32_t method = settings.method();
    const int32_t latency = settings.latency();
    const int32_t errors = settings.eventErrors();
    const int32_t jumps = settings.eventJumps();
    // Outside the score-playing mode nothing is touched, not even the event marks.
    if (m_host.midiProc() != scorePlayingMode)
        return;
    if (!std::isfinite(position)) {
        refuse("position", position);
        return;
    }
    if (!holdTempo(tempo)) {
        refuse("tempo", tempo);
        return;
    }
    // Older events are dropped; a repeat of the last number still goes on and may correct again.
    if (event < m_lastEvent)
        return;
    // The widening to 64 bits keeps the difference from overflowing. m_firstEvent lets the first
    // event land at any distance. m_lastEvent stays put here, so the next report is measured from
    // the same event; with 2 errors allowed, counts 0, 1 and 2 pass, and a fourth far event in a
    // row is accepted.
    if (static_cast<int64_t>(event) - m_lastEvent > jumps && m_checkForError <= errors && m_firstEvent) {
        // Taken for its tempo only, until the errors allowed in a row are spent.
        ++m_checkForError;
        m_scoreFollowingTempo = tempo;
        followTempo(tempo);
        return;
    }
    m_checkForError = 0;
    // Marks and tempo are taken before the performing test, so events that come while the
    // conductor is idle still count.
    m_lastEvent = event;
    m_firstEvent = true;
    m_scoreFollowingTempo = tempo;
    if (!performing())
        return;
    const double beats = m_host.conductorTimeInBeats();
    const double seconds = m_host.conductorTimeInSeconds();
    // Set before the spacing test so that checkFollow sees the newest position even when this
    // report is too early to change the tempo.
    m_lastGlobalTime = 1.0f + position;
    if (!reportMayAct(seconds))
        return;
    // Lead of the performer over the conductor in beats, negative when behind. Latency is in
    // milliseconds and the added 1 matches the conductor's beat count: latency 100, position 4 and
    // conductor beat 5 give 0.1.
    const auto d = static_cast<float>(
        static_cast<double>(static_cast<float>(latency * 0.001 + 1.0 + position)) - beats);
    // In method 2 a lead of exactly 0 thus gives 4 * 0.25 * t = t, which keeps the tempo instead
    // of multiplying it by 0.
    const float l = d == 0.0f ? 0.25f : d;
    const float t = m_scoreFollowingTempo;
    const float beat = 60.0f / t;
    float rate = t;
    float after = 0.0f;
    TimerAction action = TimerAction::SimpleReset;
    // A performer who is behind gets two thirds of the tempo, for longer the larger the lag: at t
    // 60 and l -0.5 that is 40 for 2 seconds, then simpleResetTempo.
    if (method <= 1) {
        rate = l > 0.0f ? 1.5f * l * t : t / 1.5f;
        after = l <= -1.0f ? 4.0f * beat : l <= -0.45f ? 2.0f * beat : l <= -0.22f ? beat : l <= 0.0f ? 0.5f * beat
                                                                                                      : 0.667f * beat;
    } else if (method == 2 || method == 3) {
        const float fast = method == 2 ? 4.0f : 8.0f;
        // Beyond 0.22 beat behind, the accompaniment almost halts at 1; nearer, the rate grows
        // with l: at t 60, -0.1 gives 36. Ahead, 0.5 gives 120 in method 2 and 240 in method 3.
        rate = l <= -0.22f ? 1.0f : l <= 0.0f ? (l + 0.25f) * 4.0f * t : fast * l * t;
        after = l <= -1.0f ? beat : l <= -0.45f ? 0.5f * beat : l <= -0.22f || l <= 0.0f || method == 2 ? 0.25f * beat
                                                                                                      : 0.125f * beat;
        // Method 3 does not return to the following tempo: its timer drops to 1 until another
        // report or tempo change comes.
        action = method == 2 ? TimerAction::SimpleReset : TimerAction::Extreme;
    } else {
        // Other methods change no tempo, but the time still counts for the spacing.
        m_prevConductorSec = static_cast<float>(seconds);
        return;
    }
    scheduleTempoTimer(after, action);
    followTempo(rate);
    m_prevConductorSec = static_cast<float>(seconds);
}

void ScoreFollower::doSync(float position, float age)
{
    FollowerSettings& settings = m_host.followerSettings();
    const int32_t method = settings.method();
    const int32_t latency = settings.latency();
    if (m_host.midiProc() != scorePlayingMode || !performing())
        return;
    if (!std::isfinite(position) || !std::isfinite(age)) {
        refuse(std::isfinite(position) ? "age" : "position", std::isfinite(position) ? age : position);
        return;
    }
    const double beats = m_host.conductorTimeInBeats();
    const double seconds = m_host.conductorTimeInSeconds();
    if (!reportMayAct(seconds))
        return;
    // Thousandths become beats: latency 50 and position 3000 give 4.05.
    const double performer = static_cast<double>(static_cast<float>(latency + 1000) + position) * 0.001;
    m_tempoList.emplace_back(static_cast<float>(performer), static_cast<float>(beats), static_cast<float>(seconds));
    const std::size_t count = m_tempoList.size();
    TempoData& newest = m_tempoList.back();
    // With fewer than 5 samples the following tempo stays as it was; 5 to 9 weigh the newest
    // against the four before it; from 10 on the whole list is averaged, with a floor of 10.
    if (count >= 10) {
        m_scoreFollowingTempo = std::max(newest.longAverageTempo(m_tempoList), 10.0f);
    } else if (count >= 5) {
        m_scoreFollowingTempo = newest.weightedAverageTempo(
            m_tempoList[count - 5], m_tempoList[count - 4], m_tempoList[count - 3], m_tempoList[count - 2]);
    }
    m_host.tempoSampleAdded();
    // Lifts a finite average of 0 or less to 0.01 before it divides 60 below.
    holdTempo(m_scoreFollowingTempo);
    const float t = m_scoreFollowingTempo;
    // The report's age is turned into beats at the following tempo and taken off the lead: 200 ms
    // at 120 is 0.4 beat.
    const auto d = static_cast<float>(static_cast<double>(static_cast<float>(performer - beats))
        - static_cast<double>(age) * 0.001 * static_cast<double>(t) / 60.0);
    const float beat = 60.0f / t;
    float rate = 0.0f;
    // Stays negative in method 0, whose fixed rates ignore t and run with no timer until something
    // else sets the tempo.
    float after = -1.0f;
    switch (method) {
    case 0:
        rate = d >= 1.0f ? 180.0f : d >= 0.5f ? 120.0f : d >= 0.25f ? 90.0f : d <= -1.0f ? 20.0f : d <= -0.5f ? 30.0f
            : d <= -0.25f                                                                                       ? 45.0f
                                                                                                                : 60.0f;
        break;
    case 1:
        // At t 60, d -0.25 gives 30, 0.5 gives 60 and 0.75 gives 90; from 0.4 beat behind, the
        // rate is 1.
        rate = d <= -0.4f ? 1.0f : d <= 0.0f ? (d + 0.5f) * 2.0f * t : 2.0f * d * t;
        after = d <= -1.0f ? beat : 0.5f * beat;
        break;
    case 2:
        rate = d <= -0.22f ? 1.0f : d <= 0.0f ? (d + 0.25f) * 4.0f * t : 4.0f * d * t;
        after = d <= -1.0f ? beat : d <= -0.45f ? 0.5f * beat : 0.25f * beat;
        break;
    default:
        m_prevConductorSec = static_cast<float>(seconds);
        return;
    }
    if (after >= 0.0f)
        scheduleTempoTimer(after, TimerAction::Reset);
    followTempo(rate);
    m_prevConductorSec = static_cast<float>(seconds);
}

void ScoreFollower::doBPFSync(float position)
{
    const int32_t latency = m_host.followerSettings().latency();
    if (m_host.midiProc() != scorePlayingMode || !performing())
        return;
    if (!std::isfinite(position)) {
        refuse("position", position);
        return;
    }
    const double beats = m_host.conductorTimeInBeats();
    const double seconds = m_host.conductorTimeInSeconds();
    if (!reportMayAct(seconds))
        return;
    const auto diff = static_cast<float>(
        static_cast<double>(static_cast<float>(position + (latency * 0.001 + 1.0))) - beats);
    float tempo = 0.0f;
    // Level or behind, the conductor drops to a tenth of the following tempo. No timer ends this,
    // so it lasts until the next change.
    if (diff <= 0.0f) {
        tempo = m_scoreFollowingTempo / 10.0f;
    } else {
        // A tracking time of 0 would divide by zero: the ceiling takes over.
        const float interval = std::max(m_minTrackingTime, 1.0e-6f);
        // Aims to close 80% of the gap within one tracking time: a lead of 0.2 beat and 0.1 second
        // give 0.2 * 0.8 * 600 = 96. The next line caps it at five times the following tempo.
        tempo = static_cast<float>(diff * 0.8 * (60.0 / static_cast<double>(interval)));
        tempo = std::max(std::min(tempo, 5.0f * m_scoreFollowingTempo), 0.01f);
    }
    changeScoreTempo(tempo);
    m_prevConductorSec = static_cast<float>(seconds);
}

// ---- Linking --------------------------------------------------------------------------------

void ScoreFollower::linkStaff(int32_t first, int32_t last)
{
    if (!m_host.hasPlayingScore())
        return;
    m_linkedToStaff = true;
    m_followArrayCounter = 0;
    m_beatPosArray.clear();
    const int32_t staves = m_host.playingStaffCount();
    // Staves count from 1 outside and from 0 here, cut to those that exist: 2 to 9 of 4 staves
    // reads 1 to 3. The 64-bit step keeps the subtraction from overflowing, and a reversed range
    // collects nothing.
    const int64_t from = std::max<int64_t>(static_cast<int64_t>(first) - 1, 0);
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(last) - 1, static_cast<int64_t>(staves) - 1);
    for (int64_t staff = from; staff <= to; ++staff) {
        const std::vector<float> positions = m_host.staffNotePositions(static_cast<int32_t>(staff));
        m_beatPosArray.insert(m_beatPosArray.end(), positions.begin(), positions.end());
    }
    // checkFollow walks the list forward only, so it must be ascending; notes that share a
    // position across staves become one entry.
    std::sort(m_beatPosArray.begin(), m_beatPosArray.end());
    m_beatPosArray.erase(std::unique(m_beatPosArray.begin(), m_beatPosArray.end()), m_beatPosArray.end());
    // Below position 0, so no note at 0 or later counts as reached until an outside follower's
    // event sets it.
    m_lastGlobalTime = -1.0f;
    startLinkTimer();
}

void ScoreFollower::stopLink()
{
    if (!m_linkedToStaff)
        return;
    m_linkedToStaff = false;
    m_beatPosArray.clear();
    m_followArrayCounter = 0;
    stopLinkTimer();
}

void ScoreFollower::startLinkTimer()
{
    // Linking again while the check runs keeps the one timer instead of starting a second chain.
    if (m_linkRef == TimerService::noTimer)
        scheduleLinkCheck();
}

void ScoreFollower::stopLinkTimer()
{
    if (m_linkRef != TimerService::noTimer)
        m_timers.cancel(m_linkRef);
    m_linkRef = TimerService::noTimer;
}

void ScoreFollower::scheduleLinkCheck()
{
    m_linkRef = m_timers.scheduleOnce(linkCheckSeconds, [this] {
        m_linkRef = TimerService::noTimer;
        // Rescheduled before the check runs, so if anything the check calls stops the link,
        // m_linkRef already names the next timer and the cancel ends the chain.
        scheduleLinkCheck();
        checkFollow();
    });
}

void ScoreFollower::checkFollow()
{
    const float t = m_scoreFollowingTempo;
    if (!performing())
        return;
    const double beats = m_host.conductorTimeInBeats();
    const float reached = m_lastGlobalTime;
    const auto count = static_cast<int32_t>(m_beatPosArray.size());
    // The walk below stops at the last entry, so this holds only for an empty list.
    if (m_followArrayCounter >= count)
        return;
    const double p = beats - 1.0;
    while (m_followArrayCounter < count - 1 && reached >= m_beatPosArray[static_cast<std::size_t>(m_followArrayCounter)])
        ++m_followArrayCounter;
    const auto q = static_cast<double>(m_beatPosArray[static_cast<std::size_t>(m_followArrayCounter)]);
    // The accompaniment has passed the note it waits for, so it drops to the lowest tempo.
    if (p > q) {
        followTempo(0.01f);
        return;
    }
    // At t 60, e is 0.125: less than 0.0625 before the note gives 15, less than 0.125 gives 30,
    // and farther away the tempo is left alone.
    const auto e = static_cast<double>(static_cast<float>(60.0f / t * 0.125f));
    if (q - p < 0.5 * e)
        followTempo(0.25f * t);
    else if (q - p < e)
        followTempo(0.5f * t);
}

// ---- Timers ---------------------------------------------------------------------------------

void ScoreFollower::scheduleOnce(double seconds, std::function<void()> action)
{
    if (!std::isfinite(seconds))
        return;
    // The id is known only once the timer is scheduled, yet the callback needs it to leave
    // m_pending, so both share this slot.
    auto slot = std::make_shared<TimerService::TimerId>(TimerService::noTimer);
    *slot = m_timers.scheduleOnce(seconds, [this, slot, action = std::move(action)] {
        // Removed before the action runs, so the set holds only timers still to fire and
        // cancelTempoTimers cancels no spent id.
        m_pending.erase(*slot);
        action();
    });
    m_pending.insert(*slot);
}

void ScoreFollower::scheduleTempoTimer(float seconds, TimerAction action)
{
    scheduleOnce(static_cast<double>(seconds), [this, action] {
        switch (action) {
        case TimerAction::SimpleReset: simpleResetTempo(); break;
        case TimerAction::Reset: resetTempo(); break;
        case TimerAction::Extreme: resetTempoExtreme(); break;
        }
    });
}

void ScoreFollower::cancelTempoTimers()
{
    for (const TimerService::TimerId id : m_pending)
        m_timers.cancel(id);
    m_pending.clear();
}

} // namespace tessarel
