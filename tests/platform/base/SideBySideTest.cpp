// Phases of parts side by side: each phase sees the one before it whole, and
// what ran between them; a refusal or a failure ends the work there.
#include "platform/SideBySide.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

namespace tessarel {
namespace {

TEST(SideBySide, EachPhaseFollowsTheWholeOfTheOneBeforeAndWhatRanBetween)
{
    struct Shape {
        std::size_t threads;
        std::size_t parts;
    };
    for (const Shape shape : {Shape {1, 5}, Shape {4, 4}, Shape {3, 16}, Shape {8, 2}, Shape {2, 0}}) {
        SCOPED_TRACE(std::to_string(shape.threads) + " threads, " + std::to_string(shape.parts) + " parts");
        constexpr std::size_t phases = 3;
        std::vector<std::atomic<int>> runs(phases * shape.parts);
        std::atomic<std::size_t> done[phases] = {};
        std::size_t between = 0;
        std::atomic<bool> misordered {false};
        SideBySide::inPhases(
            shape.threads, shape.parts, phases,
            [&](std::size_t phase, std::size_t k) {
                if (between != phase || (phase > 0 && done[phase - 1].load() != shape.parts))
                    misordered = true;
                // Parts of uneven length, so that a thread's last part ends before another's.
                if (k % 2 == 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++runs[phase * shape.parts + k];
                ++done[phase];
            },
            [&](std::size_t phase) {
                if (done[phase].load() != shape.parts)
                    misordered = true;
                between = phase + 1;
                return true;
            });
        EXPECT_FALSE(misordered.load());
        EXPECT_EQ(between, phases);
        for (const std::atomic<int>& run : runs)
            EXPECT_EQ(run.load(), 1);
    }
}

TEST(SideBySide, ARefusalBetweenOrAFailedPartEndsTheWork)
{
    for (const bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "a part fails" : "refused between");
        std::atomic<int> later {0};
        const auto run = [&] {
            SideBySide::inPhases(
                4, 8, 3,
                [&](std::size_t phase, std::size_t k) {
                    if (phase > 0)
                        ++later;
                    if (failing && phase == 0 && k == 5)
                        throw std::runtime_error("a failed share of the work");
                },
                [&](std::size_t) { return failing; });
        };
        if (failing)
            EXPECT_THROW(run(), std::runtime_error);
        else
            EXPECT_NO_THROW(run());
        EXPECT_EQ(later.load(), 0);
    }
}

}  // namespace
}  // namespace tessarel
