#include "platform/ParallelParts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarel {

std::size_t ParallelParts::threadsFor(std::size_t most)
{
    const double cores = std::max(1u, std::thread::hardware_concurrency());
    // Only the cores the system's recent load leaves idle: on a busy machine a
    // walk's thread waits for a core while the caller waits for its piece.
    double load[1] = {0.0};
    const double idle = getloadavg(load, 1) == 1 ? cores - load[0] : cores;
    const double threads = std::clamp(std::floor(idle), 1.0, static_cast<double>(std::max<std::size_t>(most, 1)));
    return static_cast<std::size_t>(threads);
}

void ParallelParts::run(std::size_t count, std::size_t threads, std::size_t pieces, const Piece& piece)
{
    if (count == 0)
        return;
    pieces = std::max<std::size_t>(1, std::min(pieces, count));
    threads = std::max<std::size_t>(1, std::min(threads, pieces));
    const auto boundary = [count, pieces](std::size_t k) { return count / pieces * k + std::min(k, count % pieces); };
    if (threads == 1) {
        for (std::size_t k = 0; k < pieces; ++k)
            piece(k, boundary(k), boundary(k + 1));
        return;
    }
    std::atomic<std::size_t> next = 0;
    std::mutex faultLock;
    std::exception_ptr fault;
    const auto work = [&] {
        for (std::size_t k = next.fetch_add(1); k < pieces; k = next.fetch_add(1)) {
            try {
                piece(k, boundary(k), boundary(k + 1));
            } catch (...) {
                // The first fault is kept; the pieces left are not started.
                const std::lock_guard lock(faultLock);
                if (!fault)
                    fault = std::current_exception();
                next.store(pieces);
            }
        }
    };
    std::vector<std::thread> started;
    started.reserve(threads - 1);
    for (std::size_t k = 1; k < threads; ++k) {
        // A thread the system refuses leaves its share to the others.
        try {
            started.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& thread : started)
        thread.join();
    if (fault)
        std::rethrow_exception(fault);
}

}  // namespace tessarel
