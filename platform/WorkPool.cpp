/*
 * Runs submitted tasks on a fixed set of threads, which sleep on m_wake until a queue holds
 * something or the pool stops. One mutex guards both queues and the stop flag, but a task runs
 * outside it and so may submit further tasks. After each task m_finished has the waiters test
 * their condition again.
 */
#include "platform/WorkPool.h"

#include <utility>

namespace tessarel {

WorkPool::WorkPool(int threads)
{
    for (int index = 0; index < threads; ++index)
        m_threads.emplace_back([this, index] { work(index); });
}

WorkPool::~WorkPool()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void WorkPool::submit(Task task, bool urgent)
{
    {
        std::lock_guard lock(m_mutex);
        (urgent ? m_urgent : m_queue).push_back(std::move(task));
    }
    m_wake.notify_one();
}

void WorkPool::waitUntil(const std::function<bool()>& done)
{
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, done);
}

void WorkPool::work(int thread)
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_urgent.empty() || !m_queue.empty(); });
            std::deque<Task>& from = !m_urgent.empty() ? m_urgent : m_queue;
            // Both queues empty means the wait ended because of m_stopping, so a thread leaves
            // only when nothing is queued.
            if (from.empty())
                return;
            task = std::move(from.front());
            from.pop_front();
        }
        task(thread);
        {
            // Taken and let go so that a waiter between its test and its sleep cannot
            // miss the news.
            std::lock_guard lock(m_mutex);
        }
        m_finished.notify_all();
    }
}

}  // namespace tessarel
