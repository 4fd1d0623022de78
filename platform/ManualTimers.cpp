/*
 * Keeps waiting actions in a map sorted by due time, then id, so advance takes the next one from
 * the front, while cancel, given only an id, walks the entries.
 */
#include "platform/ManualTimers.h"

#include <algorithm>

namespace tessarel {

TimerService::TimerId ManualTimers::scheduleOnce(double seconds, std::function<void()> action)
{
    const TimerId id = m_nextId++;
    m_pending.emplace(std::pair {m_now + std::max(seconds, 0.0), id}, std::move(action));
    return id;
}

void ManualTimers::cancel(TimerId id)
{
    for (auto held = m_pending.begin(); held != m_pending.end(); ++held) {
        if (held->first.second == id) {
            m_pending.erase(held);
            return;
        }
    }
}

void ManualTimers::advance(double seconds)
{
    const double end = m_now + std::max(seconds, 0.0);
    while (!m_pending.empty() && m_pending.begin()->first.first <= end) {
        auto first = m_pending.begin();
        m_now = first->first.first;
        // Taken out of the map before it runs, so the action can schedule or cancel timers freely.
        std::function<void()> action = std::move(first->second);
        m_pending.erase(first);
        if (action)
            action();
    }
    m_now = end;
}

}  // namespace tessarel
