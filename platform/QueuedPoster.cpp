#include "platform/QueuedPoster.h"

namespace tessarel {

void QueuedPoster::post(std::function<void()> call)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    m_posted.notify_all();
}

bool QueuedPoster::takeNext(std::function<void()>& call, bool wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (wait)
        m_posted.wait(lock, [this] { return !m_calls.empty(); });
    if (m_calls.empty())
        return false;
    call = std::move(m_calls.front());
    m_calls.pop_front();
    return true;
}

std::size_t QueuedPoster::runPending()
{
    std::size_t ran = 0;
    // Taken one at a time and run without the lock, so that a call may post.
    for (std::function<void()> call; takeNext(call, false); ++ran)
        call();
    return ran;
}

void QueuedPoster::runNext()
{
    std::function<void()> call;
    takeNext(call, true);
    call();
}

std::size_t QueuedPoster::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls.size();
}

}  // namespace tessarel
