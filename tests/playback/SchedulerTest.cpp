/*
 * Checks how the scheduler turns queued events and a clock into calls on a display. Tests that
 * need time build a stage, start the scheduler, set the stage's playing, beats and seconds fields
 * and then tick, which lets the manual timers run one poll. The recording display writes each
 * event hook as a line of text, so order and arguments are compared together. Sorting, the choice
 * of hook for a code and the split of seconds into a clock time are tested without timers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ManualTimers.h"
#include "playback/Scheduler.h"

namespace tessarel::test {
namespace {
namespace scheduler_test {

// Every hook the scheduler calls, one line each.
class SchedulerRecordingDisplay : public SchedulerDisplay {
public:
    // One list for all the event hooks, so the order between different hooks shows too. The
    // counters are kept apart because they come with the polls and not with events.
    std::vector<std::string> fired;
    std::vector<double> measureBeats;
    Scheduler::ShownTime time;
    int32_t timeUpdates = 0;

    void jumpPage(int32_t page) override { fired.push_back("page " + std::to_string(page)); }
    void flashMeasure(int32_t measure) override { fired.push_back("measure " + std::to_string(measure)); }
    // std::to_string writes a float with six decimals, which is why the tests expect "tempo
    // 96.500000".
    void changeTempoTo(float tempo) override { fired.push_back("tempo " + std::to_string(tempo)); }
    void flashBeat(int32_t beat) override { fired.push_back("beat " + std::to_string(beat)); }
    void playSoundfile(int32_t index) override { fired.push_back("sound " + std::to_string(index)); }
    void flashSubBeat(float at) override { fired.push_back("sub " + std::to_string(at)); }
    void autoChangeTempoNote(int32_t code) override { fired.push_back("note " + std::to_string(code)); }
    void metroStrongButton(int32_t on) override { fired.push_back("strong " + std::to_string(on)); }
    void metroWeakButton(int32_t on) override { fired.push_back("weak " + std::to_string(on)); }
    void stopPlay() override { fired.push_back("stop"); }
    // Only the latest time is kept; the count tells how often it was sent.
    void setTime(int32_t hours, int32_t minutes, float seconds) override
    {
        time = {hours, minutes, seconds};
        ++timeUpdates;
    }
    void showMeasureBeat(double beat) override { measureBeats.push_back(beat); }
};

// A scheduler on manual timers whose clock the test sets.
struct SchedulerStage {
    // Must stay above the scheduler, which takes its address: members are built in this order and
    // destroyed in reverse, so the timers outlive it.
    ManualTimers timers;
    Scheduler scheduler {&timers};
    SchedulerRecordingDisplay display;
    bool playing = true;
    double beats = 0.0;
    double seconds = 0.0;

    SchedulerStage()
    {
        // The lambdas capture this, so a test changes the clock by writing the fields. A copied or
        // moved stage would still read the fields of the old one.
        scheduler.setClock({[this] { return playing; }, [this] { return beats; }, [this] { return seconds; }});
        scheduler.setDisplay(&display);
    }
    // Advances by exactly one poll interval, so that one tick stands for one poll.
    void tick() { timers.advance(Scheduler::pollSeconds); }
};

}  // namespace scheduler_test
using namespace scheduler_test;

TEST(Scheduler, EventsSortByBeatAndEqualBeatsKeepTheirOrder)
{
    Scheduler scheduler;
    scheduler.addEventAtWith(Scheduler::MeasureFlash, 2.0f, 1);
    scheduler.addEventAtWith(Scheduler::MeasureFlash, 1.0f, 2);
    scheduler.addEventAtWith(Scheduler::MeasureFlash, 2.0f, 3);
    scheduler.addFloatEventAtWith(Scheduler::SubBeatFlash, 1.5f, 4.5f);
    // Pairs each beat with a number for the event. The sub-beat event carries a float, so it gets
    // the marker 4 in place of an integer argument.
    std::vector<std::pair<float, int32_t>> order;
    for (const ConductorEvent& event : scheduler.eventList())
        order.emplace_back(event.eventBeat(), event.eventCode() == Scheduler::SubBeatFlash ? 4 : event.eventIntArg());
    // Beat 2.0 was added as 1 and then 3, with an earlier beat between them, and the two must
    // still come out in that order.
    const std::vector<std::pair<float, int32_t>> expected {{1.0f, 2}, {1.5f, 4}, {2.0f, 1}, {2.0f, 3}};
    EXPECT_EQ(order, expected);
}

TEST(Scheduler, AtMostFiveEventsFirePerTickAndTheRestOnTheNext)
{
    SchedulerStage stage;
    // Seven events on one beat are two more than a tick may fire: 0 to 4 go on the first due tick,
    // 5 and 6 on the next.
    for (int32_t i = 0; i < 7; ++i)
        stage.scheduler.addEventAtWith(Scheduler::MeasureFlash, 1.0f, i);
    stage.scheduler.startScheduler(0.0f);
    stage.beats = 0.5;
    stage.tick();
    EXPECT_TRUE(stage.display.fired.empty()) << "nothing is due before its beat";
    stage.beats = 1.0;
    stage.tick();
    EXPECT_EQ(stage.display.fired.size(), 5u);
    stage.tick();
    ASSERT_EQ(stage.display.fired.size(), 7u);
    EXPECT_EQ(stage.display.fired.back(), "measure 6");
    // Stopping cancels the pending poll but leaves the list alone.
    stage.scheduler.stopScheduler();
    EXPECT_EQ(stage.timers.pendingCount(), 0u) << "a stopped scheduler polls no more";
    EXPECT_EQ(stage.scheduler.eventList().size(), 7u) << "fired events stay in the list";
}

TEST(Scheduler, EachCodeReachesItsHookAndOtherCodesDoNothing)
{
    const struct {
        int32_t code;
        // Chooses the setter: true stores the argument as an integer, false as a float.
        bool whole;
        float argument;
        // Null means that no hook may be called for this code.
        const char* expected;
    } rows[] = {
        {1, true, 3, "page 3"},
        {2, true, 7, "measure 7"},
        {3, false, 96.5f, "tempo 96.500000"},
        {4, true, 702, "beat 702"},
        {7, true, 2, "sound 2"},
        {8, false, 702.125f, "sub 702.125000"},
        {9, true, 5, "note 5"},
        {10, true, 1, "strong 1"},
        {12, true, 0, "weak 0"},
        {13, true, 0, "stop"},
        {5, true, 1, nullptr},
        {11, true, 1, nullptr},
        {99, true, 1, nullptr},
    };
    for (const auto& row : rows) {
        SchedulerRecordingDisplay display;
        ConductorEvent event;
        if (row.whole)
            event.setEventInt(row.code, 0.0f, static_cast<int32_t>(row.argument));
        else
            event.setEventFloat(row.code, 0.0f, row.argument);
        // Performs the event directly, so its beat of 0 and the missing clock play no part.
        Scheduler::performEvent(event, display);
        if (row.expected == nullptr)
            EXPECT_TRUE(display.fired.empty()) << "code " << row.code;
        else
            EXPECT_EQ(display.fired, std::vector<std::string> {row.expected}) << "code " << row.code;
    }
}

TEST(Scheduler, ClockTimeShowsHoursOnlyFromAnHourOn)
{
    // 3725.5 is 3600 + 2 * 60 + 5.5, so it shows 1, 2 and 5.5. The rows at 3599 and 3600 stand on
    // either side of the hour, and a time below zero shows as zero.
    const struct {
        double seconds;
        int32_t hours, minutes;
        float rest;
    } rows[] = {
        {3725.5, 1, 2, 5.5f},
        {3599.0, 0, 59, 59.0f},
        {3600.0, 1, 0, 0.0f},
        {61.25, 0, 1, 1.25f},
        {-3.0, 0, 0, 0.0f},
        {7322.0, 2, 2, 2.0f},
    };
    for (const auto& row : rows) {
        const Scheduler::ShownTime shown = Scheduler::shownTime(row.seconds);
        EXPECT_EQ(shown.hours, row.hours) << row.seconds;
        EXPECT_EQ(shown.minutes, row.minutes) << row.seconds;
        EXPECT_FLOAT_EQ(shown.seconds, row.rest) << row.seconds;
    }
}

TEST(Scheduler, CountersFollowTheClockAndTheBeatOnlyWhenItMoves)
{
    SchedulerStage stage;
    stage.scheduler.startScheduler(0.0f);
    stage.seconds = 3725.5;
    stage.beats = 2.0;
    stage.tick();
    EXPECT_EQ(stage.display.time.hours, 1);
    EXPECT_EQ(stage.display.time.minutes, 2);
    EXPECT_FLOAT_EQ(stage.display.time.seconds, 5.5f);
    // The beat is still 2.0, so this tick sends the time again but no beat. Three ticks therefore
    // give three times and two beats.
    stage.tick();
    stage.beats = 2.5;
    stage.tick();
    EXPECT_EQ(stage.display.measureBeats, (std::vector<double> {3.0, 3.5})) << "1 + beats, once per change";
    EXPECT_EQ(stage.display.timeUpdates, 3);
}

TEST(Scheduler, PausedOrOutOfPerformanceNothingFiresNorCounts)
{
    SchedulerStage stage;
    stage.scheduler.addEventAtWith(Scheduler::PageTurn, 0.0f, 1);
    stage.scheduler.startScheduler(0.0f);
    // The event at beat 0 is already due, so only the pause holds it back.
    stage.scheduler.pauseScheduler();
    stage.tick();
    stage.scheduler.resumeScheduler();
    // Now the scheduler runs but the clock says that nothing plays, which must hold back events
    // and counters just the same.
    stage.playing = false;
    stage.tick();
    EXPECT_TRUE(stage.display.fired.empty());
    EXPECT_EQ(stage.display.timeUpdates, 0);
    // The event was kept and not dropped while it waited, and it fires once.
    stage.playing = true;
    stage.tick();
    EXPECT_EQ(stage.display.fired, std::vector<std::string> {"page 1"});
}

TEST(Scheduler, TheStopEventEndsThePollingFromItsHook)
{
    SchedulerStage stage;
    // Stops the scheduler from inside one of its own hooks, while it is still working through the
    // due events.
    struct StoppingDisplay : SchedulerRecordingDisplay {
        Scheduler* scheduler = nullptr;
        void stopPlay() override
        {
            // The base call records the "stop" line that the test looks for.
            SchedulerRecordingDisplay::stopPlay();
            scheduler->stopScheduler();
        }
    } stopping;
    stopping.scheduler = &stage.scheduler;
    stage.scheduler.setDisplay(&stopping);
    stage.scheduler.addEventAtWith(Scheduler::Stop, 1.0f, 0);
    // Due on the same beat but queued behind the stop, so it must not fire in the rest of that
    // tick.
    stage.scheduler.addEventAtWith(Scheduler::MeasureFlash, 1.0f, 9);
    stage.scheduler.startScheduler(0.0f);
    stage.beats = 1.0;
    stage.tick();
    // A poll left over after the stop would fire measure 9 here.
    stage.tick();
    EXPECT_EQ(stopping.fired, std::vector<std::string> {"stop"});
    EXPECT_FALSE(stage.scheduler.isRunning());
}

}  // namespace
}  // namespace tessarel::test
