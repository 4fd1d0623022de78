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
    if (slices <= 1) {
        if (slices == 1)
            work(0);
        return;
    }
    WorkPool& pool = measureWorkersPool();
    // Ended slices are counted; the pool asks the test under its lock each
    // time a task ends, so the slices' writes are seen once it holds.
    auto ended = std::make_shared<std::atomic<std::size_t>>(0);
    for (std::size_t slice = 1; slice < slices; ++slice)
        pool.submit([&work, slice, ended](int) {
            work(slice);
            ended->fetch_add(1, std::memory_order_release);
        }, true);
    // The other slices hold `work`: they end before it goes, whatever the first does.
    const auto waitForAll = [&] {
        pool.waitUntil([&] { return ended->load(std::memory_order_acquire) == slices - 1; });
    };
    try {
        work(0);
    } catch (...) {
        waitForAll();
        throw;
    }
    waitForAll();
}

}  // namespace tessarel
