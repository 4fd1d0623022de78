#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tessarel {

// A few threads that run the tasks given them, urgent ones first; a task learns which
// of the threads runs it (from 0). The threads end, after the tasks queued, when the
// pool does.
class WorkPool {
public:
    using Task = std::function<void(int thread)>;

    explicit WorkPool(int threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    int threadCount() const { return static_cast<int>(m_threads.size()); }
    void submit(Task task, bool urgent);
    // Returns when `done` holds; it is asked again whenever a task finishes, under the
    // pool's lock.
    void waitUntil(const std::function<bool()>& done);

private:
    void work(int thread);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    std::deque<Task> m_urgent;
    std::deque<Task> m_queue;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tessarel
