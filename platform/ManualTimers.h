#pragma once

#include <cstddef>
#include <map>
#include <utility>

#include "platform/TimerService.h"

namespace tessarel {

// Timers on a clock that moves only when told: advance(0.6) fires, in order of
// their due time (then of scheduling), the timers due within the next 0.6
// seconds, each seeing the clock at its own due time. A timer scheduled by a
// firing action fires in the same advance when it falls due within it.
class ManualTimers final : public TimerService {
public:
    TimerId scheduleOnce(double seconds, std::function<void()> action) override;
    void cancel(TimerId id) override;

    void advance(double seconds);
    // Seconds since the clock began.
    double now() const { return m_now; }
    // Timers waiting to fire.
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    // Keyed by due time and id, so that equal due times keep their order.
    std::map<std::pair<double, TimerId>, std::function<void()>> m_pending;
    double m_now = 0.0;
    TimerId m_nextId = 1;
};

}  // namespace tessarel
