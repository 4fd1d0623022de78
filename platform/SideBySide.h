#pragma once

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace tessarel {

// Work cut into parts, run side by side on a few threads.
class SideBySide {
public:
    // Runs phases one after another, each work(phase, k) for every part k of
    // parts, side by side on threads threads (the calling thread among them),
    // each taking the next part not taken; between(phase) runs on the calling
    // thread once every part of the phase is done, before the next begins, and
    // answers whether to go on. The threads are started once for all the
    // phases. Where not all can be started the parts run one after another on
    // the calling thread, in the same order of phases. No phase begins after a
    // failure, and the first is raised again once every thread is joined.
    template <typename Work, typename Between>
    static void inPhases(std::size_t threadCount, std::size_t parts, std::size_t phases, const Work& work,
                         const Between& between)
    {
        std::vector<std::exception_ptr> failures(parts + 1);
        std::atomic<bool> stopped {false};
        const auto guarded = [&](std::exception_ptr& failure, const auto& step) {
            if (stopped.load(std::memory_order_acquire))
                return;
            try {
                step();
            } catch (...) {
                failure = std::current_exception();
                stopped.store(true, std::memory_order_release);
            }
        };
        const auto betweenPhases = [&](std::size_t phase) {
            guarded(failures[parts], [&] {
                if (!between(phase))
                    stopped.store(true, std::memory_order_release);
            });
        };
        const auto next = std::make_unique<std::atomic<std::size_t>[]>(phases);
        std::optional<std::barrier<>> meeting;
        const auto runThread = [&](std::size_t t) {
            for (std::size_t phase = 0; phase < phases; ++phase) {
                for (std::size_t k = next[phase].fetch_add(1); k < parts; k = next[phase].fetch_add(1))
                    guarded(failures[k], [&] { work(phase, k); });
                meeting->arrive_and_wait();
                if (t == 0)
                    betweenPhases(phase);
                meeting->arrive_and_wait();
            }
        };
        // 1 once the meeting is there, 2 if the parts run on the calling thread instead.
        std::atomic<int> start {0};
        struct Threads {
            std::vector<std::thread> of;
            std::atomic<int>& start;
            ~Threads()
            {
                if (start.load() == 0) {
                    start.store(2);
                    start.notify_all();
                }
                for (std::thread& thread : of)
                    thread.join();
            }
        } threads {{}, start};
        threadCount = std::clamp<std::size_t>(threadCount, 1, std::max<std::size_t>(parts, 1));
        bool started = true;
        for (std::size_t t = 1; t < threadCount && started; ++t) {
            try {
                threads.of.emplace_back([&, t] {
                    start.wait(0, std::memory_order_acquire);
                    if (start.load(std::memory_order_acquire) == 1)
                        runThread(t);
                });
            } catch (const std::system_error&) {
                started = false;
            }
        }
        if (started) {
            meeting.emplace(static_cast<std::ptrdiff_t>(threadCount));
            start.store(1, std::memory_order_release);
            start.notify_all();
            runThread(0);
        } else {
            start.store(2, std::memory_order_release);
            start.notify_all();
            for (std::size_t phase = 0; phase < phases; ++phase) {
                for (std::size_t k = 0; k < parts; ++k)
                    guarded(failures[k], [&] { work(phase, k); });
                betweenPhases(phase);
            }
        }
        for (std::thread& thread : threads.of)
            thread.join();
        threads.of.clear();
        for (const std::exception_ptr& failure : failures)
            if (failure)
                std::rethrow_exception(failure);
    }

    // Runs work(k) for every part k of parts side by side on threadCount
    // threads (the calling thread among them): inPhases with one phase.
    template <typename Work>
    static void forEachPart(std::size_t threadCount, std::size_t parts, const Work& work)
    {
        inPhases(
            threadCount, parts, 1, [&](std::size_t, std::size_t k) { work(k); }, [](std::size_t) { return true; });
    }

    // A thread of its own for work beside the calling thread, kept off the
    // processor the calling thread is on (see keepOff): there a large file's
    // letting go took turns with its relinking, costing the open more than it
    // saved. Throws std::system_error where no thread can be started, as
    // std::thread does.
    template <typename Work>
    static std::thread startAway(Work&& work)
    {
        const int processor = currentProcessor();
        std::thread thread(std::forward<Work>(work));
        keepOff(thread.native_handle(), processor);
        return thread;
    }

    // Runs here() on the calling thread while away() runs on a thread started
    // by startAway, joined before this returns or throws. Where no thread can
    // be started away() is not run: it only lets go, early, of what would go
    // with its owner anyway.
    template <typename Away, typename Here>
    static void hereWhileAway(Away&& away, Here&& here)
    {
        std::thread thread;
        try {
            thread = startAway(std::forward<Away>(away));
        } catch (const std::system_error&) {
            // Left to the owner.
        }
        try {
            here();
        } catch (...) {
            if (thread.joinable())
                thread.join();
            throw;
        }
        if (thread.joinable())
            thread.join();
    }

    // The processor the calling thread runs on, -1 where not known.
    static int currentProcessor();
    // Lets a thread run on every processor it may but this one (where it may
    // run on no other, nothing changes). The system first puts a new thread
    // beside the one that made it, and here it stays there, taking turns with
    // its maker instead of working beside it.
    static void keepOff(std::thread::native_handle_type thread, int processor);
};

}  // namespace tessarel
