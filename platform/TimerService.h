#pragma once

#include <cstdint>
#include <functional>

namespace tessarel {

// One-shot timers of the main thread, as the toolkit-free controllers ask for
// them: an action after so many seconds, and its cancellation. The window's
// implementation runs on the toolkit's timers (qt/QtTimerService); tests and
// tools drive a clock of their own (ManualTimers), so nothing waits for real
// time to pass.
class TimerService {
public:
    using TimerId = int64_t;
    // An id no timer carries.
    static constexpr TimerId noTimer = 0;

    virtual ~TimerService() = default;
    // Runs the action once, the given seconds from now (at once for zero or
    // less, but never inside this call). Answers the timer's id.
    virtual TimerId scheduleOnce(double seconds, std::function<void()> action) = 0;
    // A timer not yet fired never fires; an unknown or fired id is ignored.
    virtual void cancel(TimerId id) = 0;
};

}  // namespace tessarel
