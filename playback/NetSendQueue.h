#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>

#include "platform/TimerService.h"
#include "playback/NetworkChannels.h"

namespace tessarel {

// The one queue through which paced senders (the transfers to Max, the
// follower's player panel) hand their messages to the network output: each
// step runs on a timer of the main loop, a given pause after the one before,
// strictly in the order queued, so that the window stays live during a long
// transfer and two transfers never interleave. Connecting and closing are
// steps too, so that one transfer's close cannot cut the next one short.
class NetSendQueue {
public:
    // Both outlive the queue.
    NetSendQueue(TimerService& timers, NetworkChannels& channels);
    ~NetSendQueue();
    NetSendQueue(const NetSendQueue&) = delete;
    NetSendQueue& operator=(const NetSendQueue&) = delete;

    // The channels of the settings opened, then the pause.
    void enqueueConnect(const NetChannelSettings& settings, double pauseAfter = 0.0);
    // One message on the channel, then the pause (seconds).
    void enqueueMessage(std::string text, int32_t channel, double pauseAfter);
    void enqueueClose(double pauseAfter = 0.0);
    // Any other step of a sender.
    void enqueueStep(std::function<void()> step, double pauseAfter);

    // Steps not yet run.
    std::size_t pendingCount() const { return m_steps.size(); }
    bool idle() const { return m_steps.empty(); }
    // Drops every step not yet run (the channels stay as the last step left them).
    void cancelAll();

private:
    struct Step {
        std::function<void()> run;
        double pauseAfter = 0.0;
    };
    void schedule(double seconds);
    void runNext();

    TimerService& m_timers;
    NetworkChannels& m_channels;
    std::deque<Step> m_steps;
    TimerService::TimerId m_timer = TimerService::noTimer;
    bool m_running = false;
};

}  // namespace tessarel
