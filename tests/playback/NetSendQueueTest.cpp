// The paced send queue: steps run on the main loop's timers, one at a time, in
// the order queued, each the given pause after the one before; never inside
// the sender's call.
#include "playback/NetSendQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ManualTimers.h"

namespace tessarel {
namespace {

// Records what reaches the channels, with the clock at that moment.
struct RecordingChannels : NetworkChannels {
    ManualTimers& clock;
    std::vector<std::pair<double, std::string>> calls;
    bool connected = false;
    explicit RecordingChannels(ManualTimers& timers)
        : clock(timers)
    {
    }
    void setNetMessageOnChannel(const std::string& text, int32_t channel) override
    {
        calls.emplace_back(clock.now(), std::to_string(channel) + " " + text);
    }
    void makeConnections(const NetChannelSettings& settings) override
    {
        connected = true;
        calls.emplace_back(clock.now(), "connect " + settings.addresses[0]);
    }
    void closeAllSockets() override
    {
        connected = false;
        calls.emplace_back(clock.now(), "close");
    }
    bool outputConnected() const override { return connected; }
};

TEST(NetSendQueue, StepsRunInOrderEachAfterThePauseOfTheOneBefore)
{
    ManualTimers timers;
    RecordingChannels channels(timers);
    NetSendQueue queue(timers, channels);
    NetChannelSettings settings;
    settings.addresses[0] = "127.0.0.1";
    queue.enqueueConnect(settings);
    queue.enqueueMessage("a", 1, 0.5);
    queue.enqueueMessage("b", 2, 0.25);
    queue.enqueueMessage("c", 1, 0.0);
    queue.enqueueClose();
    EXPECT_TRUE(channels.calls.empty()) << "nothing runs inside the sender's call";
    EXPECT_EQ(queue.pendingCount(), 5u);
    timers.advance(0.0);
    ASSERT_EQ(channels.calls.size(), 2u) << "the connect and the first message, which has no pause before it";
    timers.advance(0.49);
    EXPECT_EQ(channels.calls.size(), 2u);
    timers.advance(1.0);
    EXPECT_EQ(channels.calls, (std::vector<std::pair<double, std::string>> {
        {0.0, "connect 127.0.0.1"}, {0.0, "1 a"}, {0.5, "2 b"}, {0.75, "1 c"}, {0.75, "close"}}));
    EXPECT_TRUE(queue.idle());
    EXPECT_EQ(timers.pendingCount(), 0u) << "an empty queue holds no timer";
}

TEST(NetSendQueue, TwoSendersNeverInterleaveAndOtherTimersKeepFiring)
{
    ManualTimers timers;
    RecordingChannels channels(timers);
    NetSendQueue queue(timers, channels);
    for (int i = 0; i < 200; ++i)
        queue.enqueueMessage("first " + std::to_string(i), 1, 0.02);
    queue.enqueueClose();
    queue.enqueueMessage("second", 1, 0.0);
    // Another timer of the window, firing every 10 ms throughout.
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++ticks;
        if (ticks < 1000)
            timers.scheduleOnce(0.01, tick);
    };
    timers.scheduleOnce(0.01, tick);
    timers.advance(5.0);
    ASSERT_EQ(channels.calls.size(), 202u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(channels.calls[static_cast<std::size_t>(i)].second, "1 first " + std::to_string(i));
    EXPECT_EQ(channels.calls[200].second, "close");
    EXPECT_EQ(channels.calls[201].second, "1 second");
    EXPECT_NEAR(channels.calls[199].first, 199 * 0.02, 1e-9);
    EXPECT_GE(ticks, 400) << "the loop kept running its other timers";
}

TEST(NetSendQueue, AStepMayQueueMoreAndCancellingDropsWhatIsLeft)
{
    ManualTimers timers;
    RecordingChannels channels(timers);
    NetSendQueue queue(timers, channels);
    queue.enqueueStep([&] { queue.enqueueMessage("later", 1, 0.0); }, 0.1);
    queue.enqueueMessage("next", 1, 0.0);
    timers.advance(0.05);
    EXPECT_TRUE(channels.calls.empty()) << "the step's own queueing waits for its pause";
    timers.advance(0.1);
    ASSERT_EQ(channels.calls.size(), 2u);
    EXPECT_EQ(channels.calls[0].second, "1 next");
    EXPECT_EQ(channels.calls[1].second, "1 later");

    queue.enqueueMessage("dropped", 1, 0.0);
    queue.cancelAll();
    timers.advance(1.0);
    EXPECT_EQ(channels.calls.size(), 2u);
    EXPECT_EQ(timers.pendingCount(), 0u);
    queue.enqueueMessage("again", 1, 0.0);
    timers.advance(0.0);
    EXPECT_EQ(channels.calls.back().second, "1 again") << "the queue works after a cancel";
}

TEST(NetSendQueue, AQueueDestroyedWithStepsLeavesNoTimerBehind)
{
    ManualTimers timers;
    RecordingChannels channels(timers);
    {
        NetSendQueue queue(timers, channels);
        queue.enqueueMessage("never", 1, 0.0);
    }
    timers.advance(1.0);
    EXPECT_TRUE(channels.calls.empty());
}

}  // namespace
}  // namespace tessarel
