// Tempo control and score following: reports of a performer's position turned
// into tempo corrections, the rate limit, the timers and the linked staves.
#include "playback/ScoreFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ManualTimers.h"
#include "platform/SystemLog.h"
#include "playback/FollowerHost.h"
#include "playback/FollowerSettings.h"

namespace tessarel {
namespace {

struct Settings : FollowerSettings {
    int32_t methodValue = 2;
    int32_t latencyValue = 0;
    int32_t jumps = 2;
    int32_t errors = 2;
    int32_t method() const override { return methodValue; }
    int32_t latency() const override { return latencyValue; }
    int32_t eventJumps() const override { return jumps; }
    int32_t eventErrors() const override { return errors; }
    void setFollowValue(int32_t value) override { methodValue = value; }
    void setLatencyValue(int32_t value) override { latencyValue = value; }
    void setEventJumps(int32_t value) override { jumps = value; }
    void setEventErrors(int32_t value) override { errors = value; }
};

// A performance whose clock the test sets; every tempo given is recorded.
struct Host : FollowerHost {
    Settings settings;
    int32_t mode = 3;
    bool performing = true;
    double beats = 1.0;
    double seconds = 1.0;
    std::vector<float> tempos;
    std::vector<float> shown;
    int32_t staves = 2;
    std::vector<std::vector<float>> staffNotes {{0.0f, 1.0f, 2.0f}, {1.0f, 1.5f, 4.0f}};
    bool score = true;

    int32_t midiProc() const override { return mode; }
    bool conductorInPerformance() const override { return performing; }
    double conductorTimeInBeats() override { return beats; }
    double conductorTimeInSeconds() override { return seconds; }
    void changeScoreTempo(float tempo) override { tempos.push_back(tempo); }
    FollowerSettings& followerSettings() override { return settings; }
    bool hasPlayingScore() const override { return score; }
    int32_t playingStaffCount() const override { return staves; }
    std::vector<float> staffNotePositions(int32_t staff) override
    {
        return staffNotes.at(static_cast<std::size_t>(staff));
    }
    void showFollowingTempo(float tempo) override { shown.push_back(tempo); }
    const std::vector<TempoData>* samplesShown = nullptr;
    int32_t samplesAdded = 0;
    void showTempoSamples(const std::vector<TempoData>& samples) override { samplesShown = &samples; }
    void tempoSampleAdded() override { ++samplesAdded; }
};

struct Follower {
    Host host;
    ManualTimers timers;
    ScoreFollower follower {host, timers};
    Follower() { follower.performanceStarted(60.0f); }
    float lastTempo() const { return host.tempos.empty() ? -1.0f : host.tempos.back(); }
};

TEST(ScoreFollowerTest, TheFirstReportAfterAStartIsAlwaysActedOn)
{
    Follower f;
    f.host.settings.methodValue = 0;
    f.host.seconds = 0.05; // well within the tracking time of an earlier correction, had there been one
    f.follower.doSync(300.0f, 0.0f);
    EXPECT_EQ(f.lastTempo(), 90.0f);
    EXPECT_EQ(f.follower.prevConductorSec(), 0.05f);
    // The next one within 0.1 s is refused and changes nothing.
    f.host.seconds = 0.1;
    f.host.tempos.clear();
    f.follower.doSync(1300.0f, 0.0f);
    EXPECT_TRUE(f.host.tempos.empty());
    EXPECT_EQ(f.follower.tempoList().size(), 1u);
}

TEST(ScoreFollowerTest, TheTempoViewGetsTheLiveListAndHearsOfEverySample)
{
    Follower f;
    ASSERT_EQ(f.host.samplesShown, &f.follower.tempoList());
    f.host.seconds = 0.5;
    f.follower.doSync(300.0f, 0.0f);
    EXPECT_EQ(f.host.samplesAdded, 1);
    EXPECT_EQ(f.host.samplesShown->size(), 1u);
    // A refused report adds no sample and says nothing.
    f.host.seconds = 0.55;
    f.follower.doSync(400.0f, 0.0f);
    EXPECT_EQ(f.host.samplesAdded, 1);
}

TEST(ScoreFollowerTest, ReportsOutsideAScorePerformanceAreIgnored)
{
    Follower f;
    f.host.mode = 1;
    f.follower.doSync(300.0f, 0.0f);
    f.follower.doBPFSync(2.0f);
    f.follower.doAnteScofoSync(1, 90.0f, 1.0f);
    EXPECT_TRUE(f.host.tempos.empty());
    EXPECT_EQ(f.follower.lastEvent(), 0);
}

TEST(ScoreFollowerTest, EventJumpsAreTakenForTheirTempoUntilTheErrorsAreSpent)
{
    Follower f;
    f.host.settings.jumps = 2;
    f.host.settings.errors = 2;
    f.follower.doAnteScofoSync(10, 60.0f, 0.0f);
    ASSERT_EQ(f.follower.lastEvent(), 10);
    const struct {
        int32_t event;
        float tempo;
        int32_t lastEvent;
        int32_t errors;
    } rows[] = {{14, 70.0f, 10, 1}, {15, 71.0f, 10, 2}, {16, 72.0f, 10, 3}, {17, 73.0f, 17, 0}};
    for (const auto& row : rows) {
        f.host.seconds += 1.0;
        f.follower.doAnteScofoSync(row.event, row.tempo, 0.0f);
        EXPECT_EQ(f.follower.lastEvent(), row.lastEvent) << row.event;
        EXPECT_EQ(f.follower.checkForError(), row.errors) << row.event;
        EXPECT_EQ(f.follower.scoreFollowingTempo(), row.tempo) << row.event;
    }
    // An event below the last accepted is ignored; the next one is accepted at once.
    f.follower.doAnteScofoSync(12, 99.0f, 0.0f);
    EXPECT_EQ(f.follower.scoreFollowingTempo(), 73.0f);
    Follower g;
    g.follower.doAnteScofoSync(10, 60.0f, 0.0f);
    g.host.seconds += 1.0;
    g.follower.doAnteScofoSync(11, 60.0f, 0.0f);
    EXPECT_EQ(g.follower.lastEvent(), 11);
    EXPECT_EQ(g.follower.checkForError(), 0);
}

TEST(ScoreFollowerTest, AnOutsideFollowerExactlyInStepCountsAsAQuarterBeatAhead)
{
    // Methods 0-3 with d exactly 0 and T 60: l 0.25.
    const struct {
        int32_t method;
        float tempo;
        double timerSeconds;
        float afterTimer;
    } rows[] = {
        {1, 1.5f * 0.25f * 60.0f, 0.667, 60.0f},
        {2, 4.0f * 0.25f * 60.0f, 0.25, 60.0f},
        {3, 8.0f * 0.25f * 60.0f, 0.125, 1.0f},
    };
    for (const auto& row : rows) {
        Follower f;
        f.host.settings.methodValue = row.method;
        f.host.beats = 3.5; // position 2.5 + 1
        f.follower.doAnteScofoSync(1, 60.0f, 2.5f);
        EXPECT_FLOAT_EQ(f.lastTempo(), row.tempo) << row.method;
        EXPECT_FLOAT_EQ(f.follower.lastGlobalTime(), 3.5f);
        f.timers.advance(row.timerSeconds - 0.001);
        EXPECT_FLOAT_EQ(f.lastTempo(), row.tempo) << row.method;
        f.timers.advance(0.002);
        EXPECT_FLOAT_EQ(f.lastTempo(), row.afterTimer) << row.method;
    }
}

TEST(ScoreFollowerTest, AnOutsideFollowerBehindSlowsByTheMethodsRows)
{
    const struct {
        int32_t method;
        float lag;
        float tempo;
        double timer;
    } rows[] = {
        {0, -1.0f, 40.0f, 4.0},
        {1, -0.5f, 40.0f, 2.0},
        {1, -0.25f, 40.0f, 1.0},
        {1, -0.1f, 40.0f, 0.5},
        {2, -1.0f, 1.0f, 1.0},
        {2, -0.5f, 1.0f, 0.5},
        {2, -0.25f, 1.0f, 0.25},
        {2, -0.125f, 30.0f, 0.25},
        {3, -0.125f, 30.0f, 0.25},
    };
    for (const auto& row : rows) {
        Follower f;
        f.host.settings.methodValue = row.method;
        f.host.beats = 1.0 - static_cast<double>(row.lag);
        f.follower.doAnteScofoSync(1, 60.0f, 0.0f);
        EXPECT_FLOAT_EQ(f.lastTempo(), row.tempo) << row.method << " " << row.lag;
        ASSERT_EQ(f.follower.pendingTimerCount(), 1u);
        f.timers.advance(row.timer - 0.001);
        EXPECT_EQ(f.follower.pendingTimerCount(), 1u) << row.method << " " << row.lag;
        f.timers.advance(0.002);
        EXPECT_EQ(f.follower.pendingTimerCount(), 0u) << row.method << " " << row.lag;
    }
    // Method 4: no tempo, but the correction time is taken.
    Follower f;
    f.host.settings.methodValue = 4;
    f.follower.doAnteScofoSync(1, 60.0f, 0.0f);
    EXPECT_TRUE(f.host.tempos.empty());
    EXPECT_EQ(f.follower.prevConductorSec(), 1.0f);
}

TEST(ScoreFollowerTest, RawPositionsOfMethodZeroSetAbsoluteTempos)
{
    const struct {
        float ahead;
        float tempo;
    } rows[] = {{1.0f, 180.0f}, {0.5f, 120.0f}, {0.3f, 90.0f}, {0.1f, 60.0f}, {-0.25f, 45.0f}, {-0.5f, 30.0f},
        {-1.0f, 20.0f}};
    for (const auto& row : rows) {
        Follower f;
        f.host.settings.methodValue = 0;
        // The performer at beat 2 (2000 thousandths), the conductor behind or ahead.
        f.host.beats = 3.0 - static_cast<double>(row.ahead);
        f.follower.doSync(2000.0f, 0.0f);
        EXPECT_EQ(f.lastTempo(), row.tempo) << row.ahead;
        EXPECT_EQ(f.follower.pendingTimerCount(), 0u);
    }
}

TEST(ScoreFollowerTest, RawPositionsAverageFromTheFifthSampleAndTheLongAverageFromTheTenth)
{
    Follower f;
    f.host.settings.methodValue = 5; // no correction; only the estimate
    // The performer moves two beats a second: 120.
    for (int32_t k = 1; k <= 11; ++k) {
        f.host.seconds = 0.5 * k;
        f.follower.doSync(1000.0f * static_cast<float>(k), 0.0f);
        if (k == 4) {
            EXPECT_EQ(f.follower.scoreFollowingTempo(), 60.0f) << "four samples leave the tempo";
        }
        if (k == 5) {
            EXPECT_FLOAT_EQ(f.follower.scoreFollowingTempo(), 120.0f) << "five take the weighted average";
        }
        if (k == 10) {
            // Ten take the long average, whose tenth span (to beat 0 at time 0,
            // the sample the list lacks) gives 132.
            EXPECT_FLOAT_EQ(f.follower.scoreFollowingTempo(), (54.0f * 120.0f + 132.0f) / 55.0f);
        }
    }
    EXPECT_FLOAT_EQ(f.follower.scoreFollowingTempo(), 120.0f);
    // A performer who stops: the long average never goes below 10.
    Follower g;
    g.host.settings.methodValue = 5;
    for (int32_t k = 1; k <= 10; ++k) {
        g.host.seconds = 100.0 + 0.5 * k;
        g.follower.doSync(1.0f, 0.0f);
    }
    EXPECT_EQ(g.follower.scoreFollowingTempo(), 10.0f);
}

TEST(ScoreFollowerTest, BreakPointFollowingCoversEightyPercentOfTheLag)
{
    Follower f;
    f.host.beats = 2.0;
    // diff 0.5 beat: 0.5 x 0.8 x 600 = 240, held to 5 x 60.
    f.follower.doBPFSync(1.5f);
    EXPECT_FLOAT_EQ(f.lastTempo(), 240.0f);
    f.host.seconds = 2.0;
    f.follower.doBPFSync(1.0f);
    EXPECT_FLOAT_EQ(f.lastTempo(), 6.0f) << "behind: a tenth of the tempo";
    f.host.seconds = 3.0;
    f.follower.doBPFSync(11.0f);
    EXPECT_FLOAT_EQ(f.lastTempo(), 300.0f) << "never above five times the tempo";
}

TEST(ScoreFollowerTest, ARampStepsFourTimesInFifths)
{
    Follower f;
    f.follower.rampTempoFromToInTime(60.0f, 100.0f, 2.0f);
    const float expected[] = {68.0f, 76.0f, 84.0f, 92.0f};
    f.timers.advance(0.399);
    EXPECT_TRUE(f.host.tempos.empty());
    for (const float tempo : expected) {
        f.timers.advance(0.4);
        EXPECT_FLOAT_EQ(f.lastTempo(), tempo);
    }
    EXPECT_FLOAT_EQ(f.follower.bpfTempo(), 92.0f);
    // A ramp to the tempo last reached does nothing.
    f.follower.rampTempoFromToInTime(60.0f, 92.0f, 2.0f);
    EXPECT_EQ(f.timers.pendingCount(), 0u);
}

TEST(ScoreFollowerTest, AStopOrANewPerformanceCancelsTheTimers)
{
    Follower f;
    f.follower.rampTempoFromToInTime(60.0f, 100.0f, 2.0f);
    f.follower.doAnteScofoSync(1, 60.0f, 0.0f);
    EXPECT_EQ(f.follower.pendingTimerCount(), 5u);
    f.follower.performanceStopped();
    EXPECT_EQ(f.timers.pendingCount(), 0u);
    f.host.tempos.clear();
    f.timers.advance(10.0);
    EXPECT_TRUE(f.host.tempos.empty());

    f.follower.rampTempoFromToInTime(60.0f, 100.0f, 2.0f);
    f.follower.performanceStarted(80.0f);
    EXPECT_EQ(f.timers.pendingCount(), 0u);
    EXPECT_EQ(f.follower.scoreFollowingTempo(), 80.0f);
}

TEST(ScoreFollowerTest, ValuesThatAreNotNumbersAreRefusedAndTemposAreHeld)
{
    std::vector<std::string> logged;
    const auto previous = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    Follower f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    f.follower.followTempo(nan);
    f.follower.doSync(nan, 0.0f);
    f.follower.doAnteScofoSync(1, nan, 0.0f);
    f.follower.doBPFSync(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(f.host.tempos.empty());
    EXPECT_EQ(logged.size(), 4u);
    setSystemLogSink(previous);

    f.follower.followTempo(1.0e9f);
    EXPECT_EQ(f.lastTempo(), ScoreFollower::highestTempo);
    f.follower.followTempo(0.0f);
    EXPECT_EQ(f.lastTempo(), ScoreFollower::lowestTempo);
    EXPECT_EQ(f.host.shown.back(), ScoreFollower::lowestTempo);
}

TEST(ScoreFollowerTest, LinkingGathersTheStavesNotesAndChecksEveryTwentiethOfASecond)
{
    Follower f;
    f.follower.linkStaff(1, 2);
    const std::vector<float> expected {0.0f, 1.0f, 1.5f, 2.0f, 4.0f};
    EXPECT_EQ(f.follower.beatPosArray(), expected);
    EXPECT_TRUE(f.follower.linkTimerRunning());
    EXPECT_EQ(f.follower.lastGlobalTime(), -1.0f);
    // The conductor past the next note the performer has not reached: it waits.
    f.host.beats = 1.5; // p = 0.5 > 0
    f.timers.advance(0.05);
    EXPECT_EQ(f.lastTempo(), 0.01f);
    // The performer reported 1.2 (lastGlobalTime 2.2): the next note is 4.0; the
    // conductor at p = 3.95 is within an eighth of a beat's time at 60 (0.125).
    f.host.seconds = 5.0;
    f.follower.doAnteScofoSync(1, 60.0f, 1.2f);
    f.host.beats = 4.95;
    f.timers.advance(0.05);
    EXPECT_EQ(f.follower.followArrayCounter(), 4);
    EXPECT_FLOAT_EQ(f.lastTempo(), 15.0f);
    f.follower.performanceStopped();
    EXPECT_FALSE(f.follower.linkedToStaff());
    EXPECT_FALSE(f.follower.linkTimerRunning());
    EXPECT_EQ(f.timers.pendingCount(), 0u);
}

TEST(ScoreFollowerTest, LinkingFirstAfterLastLinksNothingAndTheCheckReturns)
{
    Follower f;
    f.follower.linkStaff(2, 1);
    EXPECT_TRUE(f.follower.beatPosArray().empty());
    f.host.beats = 100.0;
    f.timers.advance(0.2);
    EXPECT_TRUE(f.host.tempos.empty());
    // Staves far outside the score are passed over without a walk.
    f.follower.linkStaff(-5, 2000000000);
    EXPECT_EQ(f.follower.beatPosArray().size(), 5u);
}

TEST(ScoreFollowerTest, SettingsGoToTheConnection)
{
    Follower f;
    f.follower.setTrackingMode(3);
    f.follower.setLatency(35);
    f.follower.setEventJumps(4);
    f.follower.setEventErrors(5);
    EXPECT_EQ(f.host.settings.methodValue, 3);
    EXPECT_EQ(f.host.settings.latencyValue, 35);
    EXPECT_EQ(f.host.settings.jumps, 4);
    EXPECT_EQ(f.host.settings.errors, 5);
    f.follower.adjustMinTrackingTime(0.25f);
    EXPECT_EQ(f.follower.minTrackingTime(), 0.25f);
}

} // namespace
} // namespace tessarel
