// The measure workers' slices taken without waiting for late threads: every
// slice runs once, and each slice's writes are seen when the call returns.
#include <gtest/gtest.h>

#include <vector>

#include "editing/commands/MeasureWorkers.h"

namespace tessarel {
namespace {
// Named: a unity build joins this file's names with the other tests'.
namespace measureworkersslices {

struct WorkerThreads {
    explicit WorkerThreads(std::size_t threads) { MeasureWorkers::setThreadCount(threads); }
    ~WorkerThreads() { MeasureWorkers::setThreadCount(before); }
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    std::size_t before = MeasureWorkers::threadCount();
};

TEST(MeasureWorkersSlices, EverySliceRunsOnceAndIsSeenOnReturn)
{
    for (const std::size_t threads : {1, 2, 4}) {
        const WorkerThreads using_(threads);
        for (const std::size_t slices : {0, 1, 3, 4, 17, 500}) {
            for (int round = 0; round < 20; ++round) {
                // Plain writes: only the call's return may publish them.
                std::vector<int> ran(slices, 0);
                MeasureWorkers::runSlices(slices, [&ran](std::size_t slice) { ran[slice] += 1; });
                EXPECT_EQ(ran, std::vector<int>(slices, 1)) << threads << " threads, " << slices << " slices";
            }
        }
    }
}

}  // namespace measureworkersslices
}  // namespace
}  // namespace tessarel
