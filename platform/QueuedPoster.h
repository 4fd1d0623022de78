#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/MainThreadPoster.h"

namespace tessarel {

// A main thread without an event loop (tests, command-line tools): posted calls
// wait in a queue until the thread that plays the main thread runs them.
class QueuedPoster : public MainThreadPoster {
public:
    void post(std::function<void()> call) override;

    // Runs every call posted so far, and those they post, in order; answers how many ran.
    std::size_t runPending();
    // Waits for one call and runs it.
    void runNext();
    std::size_t pending() const;

private:
    bool takeNext(std::function<void()>& call, bool wait);

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_calls;
};

}  // namespace tessarel
