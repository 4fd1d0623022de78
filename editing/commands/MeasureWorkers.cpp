#include "editing/commands/MeasureWorkers.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "platform/WorkPool.h"

namespace tessarel {

namespace {

// Four threads at most: the walks are bound by memory, which a few threads
// already keep busy, and the machine is the user's.
constexpr std::size_t measureWorkersMost = 4;
// A slice smaller than this costs more to hand over than it saves.
constexpr std::size_t measureWorkersSliceItems = 512;
// About how many entries a slice of parts takes where a list has many.
constexpr std::size_t measureWorkersPartEntries = 256;

std::atomic<std::size_t>& measureWorkersSlice()
{
    static std::atomic<std::size_t> items {measureWorkersSliceItems};
    return items;
}

std::atomic<std::size_t>& measureWorkersCount()
{
    static std::atomic<std::size_t> count {
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, measureWorkersMost)};
    return count;
}

WorkPool& measureWorkersPool()
{
    // The pool's threads sleep until a command wakes them; made on first use.
    static WorkPool pool(static_cast<int>(measureWorkersMost - 1));
    return pool;
}

}  // namespace

std::vector<std::size_t> MeasureWorkers::cutParts(std::span<const std::size_t> sizes, std::size_t count, std::size_t sliced)
{
    const std::size_t parts = sizes.size();
    const std::size_t slices = std::min(parts, std::max(sliced, count / measureWorkersPartEntries));
    std::vector<std::size_t> cuts(slices + 1, parts);
    std::size_t slice = 0;
    std::size_t entries = 0;
    cuts[0] = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        while (slice + 1 < slices && entries >= count * (slice + 1) / slices)
            cuts[++slice] = p;
        entries += sizes[p];
    }
    while (slice + 1 < slices)
        cuts[++slice] = parts;
    return cuts;
}

std::size_t MeasureWorkers::threadCount()
{
    return measureWorkersCount().load(std::memory_order_relaxed);
}

void MeasureWorkers::setThreadCount(std::size_t count)
{
    measureWorkersCount().store(std::clamp<std::size_t>(count, 1, measureWorkersMost), std::memory_order_relaxed);
}

std::size_t MeasureWorkers::smallestSlice()
{
    return measureWorkersSlice().load(std::memory_order_relaxed);
}

void MeasureWorkers::setSmallestSlice(std::size_t items)
{
    measureWorkersSlice().store(std::max<std::size_t>(items, 1), std::memory_order_relaxed);
}

std::size_t MeasureWorkers::slicesFor(std::size_t items)
{
    return std::clamp<std::size_t>(items / smallestSlice(), 1, threadCount());
}

void MeasureWorkers::run(std::size_t slices, const std::function<void(std::size_t slice)>& work)
{
    const std::size_t threads = std::min(slices, threadCount());
    if (threads <= 1) {
        for (std::size_t slice = 0; slice < slices; ++slice)
            work(slice);
        return;
    }
    WorkPool& pool = measureWorkersPool();
    // Each thread takes the next slice not yet taken, the caller's too: a
    // thread the machine keeps waiting holds up only the slice it is on.
    // Ended helpers are counted; the pool asks the test under its lock each
    // time a task ends, so the slices' writes are seen once it holds.
    struct Shared {
        std::atomic<std::size_t> next {0};
        std::atomic<std::size_t> ended {0};
    };
    auto shared = std::make_shared<Shared>();
    const auto take = [&work, slices](Shared& state) {
        for (std::size_t slice = state.next.fetch_add(1, std::memory_order_relaxed); slice < slices;
             slice = state.next.fetch_add(1, std::memory_order_relaxed))
            work(slice);
    };
    for (std::size_t helper = 1; helper < threads; ++helper)
        pool.submit([take, shared](int) {
            take(*shared);
            shared->ended.fetch_add(1, std::memory_order_release);
        }, true);
    // The helpers hold `work`: they end before it goes, whatever the caller's share does.
    const auto waitForAll = [&] {
        pool.waitUntil([&] { return shared->ended.load(std::memory_order_acquire) == threads - 1; });
    };
    try {
        take(*shared);
    } catch (...) {
        waitForAll();
        throw;
    }
    waitForAll();
}

void MeasureWorkers::runSlices(std::size_t slices, const std::function<void(std::size_t slice)>& work)
{
    const std::size_t threads = std::min(slices, threadCount());
    if (threads <= 1) {
        for (std::size_t slice = 0; slice < slices; ++slice)
            work(slice);
        return;
    }
    WorkPool& pool = measureWorkersPool();
    // Each thread takes the next slice not yet taken, the caller's too, and
    // counts the slices it ended. A helper reaches `work` only through a slice
    // it took, so once every slice has ended none will: the caller returns
    // then, and a helper that starts later finds no slice and leaves. The pool
    // asks the test under its lock each time a task ends, and a helper's task
    // ends after its last slice, so the slices' writes are seen once it holds.
    struct Shared {
        std::atomic<std::size_t> next {0};
        std::atomic<std::size_t> ended {0};
    };
    auto shared = std::make_shared<Shared>();
    const std::function<void(std::size_t)>* const job = &work;
    const auto take = [job, slices](Shared& state) {
        for (std::size_t slice = state.next.fetch_add(1, std::memory_order_relaxed); slice < slices;
             slice = state.next.fetch_add(1, std::memory_order_relaxed)) {
            (*job)(slice);
            state.ended.fetch_add(1, std::memory_order_release);
        }
    };
    for (std::size_t helper = 1; helper < threads; ++helper)
        pool.submit([take, shared](int) { take(*shared); }, true);
    const auto waitForEnded = [&](std::size_t count) {
        pool.waitUntil([&] { return shared->ended.load(std::memory_order_acquire) == count; });
    };
    try {
        take(*shared);
    } catch (...) {
        // No slice is taken from now on; those the helpers took end first,
        // the caller's own (which threw) never does.
        const std::size_t taken = std::min(shared->next.exchange(slices, std::memory_order_relaxed), slices);
        waitForEnded(taken - 1);
        throw;
    }
    waitForEnded(slices);
}

// The slices, the work and the counts, held by the caller's handle and by
// each helper's task, so that a helper that comes late finds them still there.
struct MeasureWorkers::Started::Shared {
    std::function<void(std::size_t)> work;
    std::size_t slices = 0;
    std::size_t threads = 1;
    std::atomic<std::size_t> next {0};
    std::atomic<std::size_t> ended {0};

    void take()
    {
        for (std::size_t slice = next.fetch_add(1, std::memory_order_relaxed); slice < slices;
             slice = next.fetch_add(1, std::memory_order_relaxed)) {
            work(slice);
            ended.fetch_add(1, std::memory_order_release);
        }
    }
};

MeasureWorkers::Started& MeasureWorkers::Started::operator=(Started&& other) noexcept
{
    if (this != &other) {
        finish();
        m_shared = std::move(other.m_shared);
    }
    return *this;
}

void MeasureWorkers::Started::finish()
{
    if (!m_shared)
        return;
    const std::shared_ptr<Shared> shared = std::move(m_shared);
    shared->take();
    if (shared->threads > 1) {
        // As in runSlices: the pool asks the test under its lock each time a
        // task ends, and a helper's task ends after its last slice.
        measureWorkersPool().waitUntil(
            [&] { return shared->ended.load(std::memory_order_acquire) == shared->slices; });
    }
}

MeasureWorkers::Started MeasureWorkers::startSlices(std::size_t slices, std::function<void(std::size_t slice)> work)
{
    Started started;
    if (slices == 0)
        return started;
    auto shared = std::make_shared<Started::Shared>();
    shared->work = std::move(work);
    shared->slices = slices;
    shared->threads = std::min(slices + 1, threadCount());
    // The helpers begin now; the caller's share waits for finish(). With one
    // thread every slice is the caller's.
    for (std::size_t helper = 1; helper < shared->threads; ++helper)
        measureWorkersPool().submit([shared](int) { shared->take(); }, true);
    started.m_shared = std::move(shared);
    return started;
}

}  // namespace tessarel
