/*
 * Runs delayed actions on single-shot QTimers, held in a map by id until they fire or are
 * cancelled. Both ways out erase the entry, so cancelling a fired id does nothing.
 */
#include "platform/qt/QtTimerService.h"

#include <algorithm>
#include <cmath>

#include <QTimer>

namespace tessarel {

QtTimerService::~QtTimerService()
{
    for (auto& [id, timer] : m_timers)
        delete timer;
}

TimerService::TimerId QtTimerService::scheduleOnce(double seconds, std::function<void()> action)
{
    const TimerId id = m_nextId++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // 0.25 s becomes 250 ms; negative, infinite and NaN delays become 0. The upper bound keeps the
    // value within int.
    const double milliseconds = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 2.0e9) : 0.0;
    timer->setInterval(static_cast<int>(std::lround(milliseconds)));
    QObject::connect(timer, &QTimer::timeout, this, [this, id, action = std::move(action)] {
        // Forgotten first: the action may schedule or cancel other timers.
        if (auto held = m_timers.find(id); held != m_timers.end()) {
            held->second->deleteLater();
            m_timers.erase(held);
        }
        if (action)
            action();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

void QtTimerService::cancel(TimerId id)
{
    if (auto held = m_timers.find(id); held != m_timers.end()) {
        // deleteLater waits for the event loop, so the timer is stopped now to keep it from firing
        // meanwhile.
        held->second->stop();
        held->second->deleteLater();
        m_timers.erase(held);
    }
}

}  // namespace tessarel
