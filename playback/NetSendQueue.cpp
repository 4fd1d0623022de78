#include "playback/NetSendQueue.h"

#include <utility>

namespace tessarel {

NetSendQueue::NetSendQueue(TimerService& timers, NetworkChannels& channels)
    : m_timers(timers)
    , m_channels(channels)
{
}

NetSendQueue::~NetSendQueue()
{
    cancelAll();
}

void NetSendQueue::enqueueConnect(const NetChannelSettings& settings, double pauseAfter)
{
    enqueueStep([this, settings] { m_channels.makeConnections(settings); }, pauseAfter);
}

void NetSendQueue::enqueueMessage(std::string text, int32_t channel, double pauseAfter)
{
    enqueueStep([this, text = std::move(text), channel] { m_channels.setNetMessageOnChannel(text, channel); },
        pauseAfter);
}

void NetSendQueue::enqueueClose(double pauseAfter)
{
    enqueueStep([this] { m_channels.closeAllSockets(); }, pauseAfter);
}

void NetSendQueue::enqueueStep(std::function<void()> step, double pauseAfter)
{
    m_steps.push_back({std::move(step), pauseAfter > 0.0 ? pauseAfter : 0.0});
    // The first step of an idle queue runs on the next turn of the loop, never
    // inside the sender's own call.
    if (m_timer == TimerService::noTimer && !m_running)
        schedule(0.0);
}

void NetSendQueue::cancelAll()
{
    m_steps.clear();
    if (m_timer != TimerService::noTimer)
        m_timers.cancel(m_timer);
    m_timer = TimerService::noTimer;
}

void NetSendQueue::schedule(double seconds)
{
    m_timer = m_timers.scheduleOnce(seconds, [this] { runNext(); });
}

void NetSendQueue::runNext()
{
    m_timer = TimerService::noTimer;
    if (m_steps.empty())
        return;
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    // Steps the step itself queues wait for its pause like any other.
    m_running = true;
    step.run();
    m_running = false;
    if (!m_steps.empty() && m_timer == TimerService::noTimer)
        schedule(step.pauseAfter);
}

}  // namespace tessarel
