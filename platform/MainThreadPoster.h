#pragma once

#include <functional>

namespace tessarel {

// Hands work from another thread to the program's main thread without waiting
// for it: the Qt event loop in the program (qt/QtMainThreadPoster), a queue that
// the main thread drains in tests and tools (QueuedPoster). Calls run on the
// main thread in the order they were posted. post() may be called from any
// thread and never blocks on the main thread.
class MainThreadPoster {
public:
    virtual ~MainThreadPoster() = default;
    virtual void post(std::function<void()> call) = 0;
};

}  // namespace tessarel
