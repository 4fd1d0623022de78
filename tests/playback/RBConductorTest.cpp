#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/QueuedPoster.h"
#include "playback/ConductorClock.h"
#include "playback/RBConductor.h"
#include "playback/RBScore.h"

namespace tessarel::test {
namespace {
namespace conductor_test {

// What reached the main thread: "beat@seconds" per event, "stop" at the end.
class RecordingReceiver : public RBConductor::Receiver {
public:
    explicit RecordingReceiver(const ConductorClock& clock)
        : m_clock(clock)
    {
    }
    void realizeNote(const std::shared_ptr<RBNote>& note) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "%g@%g", note->timeTag(), m_clock.now());
        calls.emplace_back(text);
    }
    void stopPlayBack() override { calls.emplace_back("stop"); }
    std::vector<std::string> calls;

private:
    const ConductorClock& m_clock;
};

// A conductor on a manual clock with a score of events at the given beats.
struct ManualStage {
    ManualConductorClock clock;
    QueuedPoster poster;
    std::shared_ptr<RecordingReceiver> receiver = std::make_shared<RecordingReceiver>(clock);
    std::shared_ptr<RBScore> score = std::make_shared<RBScore>();
    RBConductor conductor {poster, clock};

    explicit ManualStage(const std::vector<double>& beats)
    {
        auto part = std::make_shared<RBPart>();
        for (const double beat : beats)
            part->addNote(std::make_shared<RBNote>(beat));
        score->addPart(part);
        score->buildNoteList();
        conductor.setScore(score);
        conductor.setPlayer(receiver);
    }
    // Moves the clock and answers what the main thread got since the last step.
    std::vector<std::string> step(double seconds)
    {
        clock.advance(seconds);
        receiver->calls.clear();
        poster.runPending();
        return receiver->calls;
    }
};

using Calls = std::vector<std::string>;

}  // namespace conductor_test
using namespace conductor_test;

TEST(RBConductor, FirstEventAtOnceWhateverItsBeatThenEachByItsDistance)
{
    ManualStage stage({40.0, 41.0, 41.0, 43.0});
    ASSERT_TRUE(stage.conductor.startPerformance());
    EXPECT_EQ(stage.step(0.0), (Calls {"40@0"})) << "a list starting at beat 40 plays at once";
    EXPECT_EQ(stage.step(0.75), Calls {});
    EXPECT_EQ(stage.step(0.25), (Calls {"41@1", "41@1"})) << "events due together go out in one burst";
    EXPECT_EQ(stage.step(1.5), Calls {});
    EXPECT_EQ(stage.step(0.5), (Calls {"43@3", "stop"})) << "the end of the list ends the performance";
    EXPECT_FALSE(stage.conductor.inPerformance());
    EXPECT_FALSE(stage.conductor.finishPerformance()) << "nothing left to finish, nothing posted";
    EXPECT_EQ(stage.step(1.0), Calls {});
}

TEST(RBConductor, ATempoChangeRescalesTheWaitFromThatMoment)
{
    ManualStage stage({0.0, 1.0, 2.0, 3.0});
    stage.conductor.startPerformance();
    EXPECT_EQ(stage.step(0.0), (Calls {"0@0"}));
    // Waiting 1.0 s at 60 for beat 1: tempo 120 leaves 0.5 s, and the beats
    // after follow 0.5 s apart.
    stage.conductor.setTempo(120.0);
    EXPECT_EQ(stage.step(0.25), Calls {});
    EXPECT_EQ(stage.step(0.25), (Calls {"1@0.5"}));
    EXPECT_EQ(stage.step(0.5), (Calls {"2@1"}));
    // Halfway to beat 3, back to 60: the 0.25 s left become 0.5 s.
    EXPECT_EQ(stage.step(0.25), Calls {});
    stage.conductor.setTempo(60.0);
    EXPECT_DOUBLE_EQ(stage.conductor.beatSize(), 1.0);
    EXPECT_EQ(stage.step(0.25), Calls {});
    EXPECT_EQ(stage.step(0.25), (Calls {"3@1.75", "stop"}));
}

TEST(RBConductor, PausedTimeIsLeftOutAndATempoWhilePausedKeepsTheWait)
{
    ManualStage stage({0.0, 2.0});
    stage.conductor.startPerformance();
    EXPECT_EQ(stage.step(0.5), (Calls {"0@0.5"}));  // the first event waits for nothing
    EXPECT_DOUBLE_EQ(stage.conductor.timeInSeconds(), 0.5);
    stage.conductor.pause();
    EXPECT_EQ(stage.step(10.0), Calls {}) << "nothing plays while paused";
    EXPECT_DOUBLE_EQ(stage.conductor.timeInSeconds(), 0.5) << "paused, the last time asked stands";
    stage.conductor.setTempo(120.0);
    EXPECT_DOUBLE_EQ(stage.conductor.tempo(), 120.0);
    stage.conductor.resume();
    EXPECT_DOUBLE_EQ(stage.conductor.timeInSeconds(), 0.5) << "the paused span is not counted";
    // Beat 2 was due 2.0 s after the start; the tempo set while paused did not rescale it.
    EXPECT_EQ(stage.step(1.25), Calls {});
    EXPECT_EQ(stage.step(0.25), (Calls {"2@12", "stop"}));
}

TEST(RBConductor, AStartDelayPutsEveryEventLater)
{
    ManualStage stage({0.0, 1.0});
    stage.conductor.setTimeDelay(0.5);
    stage.conductor.startPerformance();
    EXPECT_EQ(stage.step(0.25), Calls {});
    EXPECT_EQ(stage.step(0.25), (Calls {"0@0.5"}));
    EXPECT_EQ(stage.step(1.0), (Calls {"1@1.5", "stop"}));
}

TEST(RBConductor, AnEmptyListOrAMissingScoreEndsAtOnce)
{
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing score" : "empty list");
        ManualStage stage({});
        if (missing)
            stage.conductor.setScore(std::weak_ptr<RBScore>());
        EXPECT_TRUE(stage.conductor.startPerformance());
        EXPECT_FALSE(stage.conductor.inPerformance()) << "not left marked as running";
        EXPECT_EQ(stage.step(0.0), (Calls {"stop"}));
        EXPECT_FALSE(stage.conductor.finishPerformance());
        EXPECT_EQ(stage.step(0.0), Calls {});
    }
}

// The user's stop ends the thread before the list goes; the score's own list
// may be emptied at once, and only one stop arrives.
TEST(RBConductor, FinishingJoinsTheThreadAndPostsOneStop)
{
    ManualStage stage({0.0, 1.0, 2.0});
    stage.conductor.startPerformance();
    EXPECT_EQ(stage.step(0.0), (Calls {"0@0"}));
    EXPECT_FALSE(stage.conductor.startPerformance()) << "one performance at a time";
    EXPECT_TRUE(stage.conductor.finishPerformance());
    stage.score->removeNoteList();
    EXPECT_FALSE(stage.conductor.inPerformance());
    EXPECT_EQ(stage.step(5.0), (Calls {"stop"}));
    // And it plays again from the start.
    stage.score->buildNoteList();
    EXPECT_TRUE(stage.conductor.startPerformance());
    EXPECT_EQ(stage.step(0.0), (Calls {"0@5"}));
}

TEST(RBConductor, TheBeatRunsOnAtTheTempoFromTheLastEventHandedOver)
{
    ManualStage stage({0.0, 2.0, 4.0});
    stage.conductor.startPerformance();
    stage.step(0.0);
    stage.step(1.0);
    EXPECT_DOUBLE_EQ(stage.conductor.timeInBeats(), 0.0) << "nothing with a positive beat handed over yet";
    stage.step(1.0);
    EXPECT_DOUBLE_EQ(stage.conductor.timeInBeats(), 2.0);
    stage.clock.advance(0.5);
    EXPECT_DOUBLE_EQ(stage.conductor.timeInBeats(), 2.5);
    stage.conductor.finishPerformance();
}

// Offline rendering moves the clock a block at a time: a step short of the
// next event leaves the thread asleep, and whatever the conductor changes
// meanwhile still wakes it on the next step.
TEST(RBConductor, StepsShortOfTheNextEventLeaveTheThreadAsleep)
{
    ManualStage stage({0.0, 10.0, 11.0});
    stage.conductor.startPerformance();
    EXPECT_EQ(stage.step(0.0), (Calls {"0@0"}));
    const uint64_t before = stage.clock.wakesGiven();
    // Blocks of 1/128 s add up to 10 s exactly.
    for (int block = 0; block < 1279; ++block)
        ASSERT_EQ(stage.step(1.0 / 128.0), Calls {}) << "block " << block;
    EXPECT_EQ(stage.clock.wakesGiven(), before) << "no block before beat 10 wakes the thread";
    EXPECT_EQ(stage.step(1.0 / 128.0), (Calls {"10@10"}));
    EXPECT_EQ(stage.clock.wakesGiven(), before + 1);

    // A start delay taken away while the thread sleeps brings the next event
    // nearer: the next step must wake it though its old wake time is ahead.
    ManualStage delayed({0.0, 1.0});
    delayed.conductor.setTimeDelay(0.5);
    delayed.conductor.startPerformance();
    EXPECT_EQ(delayed.step(0.5), (Calls {"0@0.5"}));
    delayed.conductor.setTimeDelay(0.0);
    EXPECT_EQ(delayed.step(0.5), (Calls {"1@1", "stop"}));
}

TEST(RBConductor, CallsForAReceiverThatHasGoneAreDropped)
{
    ManualStage stage({0.0, 1.0});
    stage.conductor.startPerformance();
    stage.clock.settle();
    std::weak_ptr<RecordingReceiver> gone = stage.receiver;
    stage.receiver.reset();
    EXPECT_EQ(stage.poster.runPending(), 1u);
    EXPECT_TRUE(gone.expired());
    stage.conductor.finishPerformance();
}

// On the steady clock the thread sleeps between events and ends by itself;
// nothing here is timed, only the order and the end.
TEST(RBConductor, OnTheSteadyClockEveryEventArrivesInOrderAndTheThreadEnds)
{
    SteadyConductorClock clock;
    QueuedPoster poster;
    auto receiver = std::make_shared<RecordingReceiver>(clock);
    auto score = std::make_shared<RBScore>();
    auto part = std::make_shared<RBPart>();
    for (const double beat : {0.0, 0.01, 0.02, 0.02})
        part->addNote(std::make_shared<RBNote>(beat));
    score->addPart(part);
    score->buildNoteList();
    RBConductor conductor(poster, clock);
    conductor.setScore(score);
    conductor.setPlayer(receiver);
    conductor.setTempo(600.0);
    conductor.startPerformance();
    while (receiver->calls.empty() || receiver->calls.back() != "stop")
        poster.runNext();
    ASSERT_EQ(receiver->calls.size(), 5u);
    for (std::size_t index = 0; index < 4; ++index)
        EXPECT_EQ(receiver->calls[index].substr(0, receiver->calls[index].find('@')),
            (std::vector<std::string> {"0", "0.01", "0.02", "0.02"})[index]);
    EXPECT_FALSE(conductor.inPerformance());
}

}  // namespace
}  // namespace tessarel::test
