// A walk split into pieces taken by a few threads: every index is walked once,
// by pieces that follow one another, and a piece's fault reaches the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/ParallelParts.h"

namespace tessarel {
namespace {

TEST(ParallelParts, EveryIndexIsWalkedOnceByPiecesThatFollowOneAnother)
{
    struct Case {
        std::size_t count;
        std::size_t threads;
        std::size_t pieces;
    };
    const Case cases[] = {
        {0, 4, 4}, {1, 4, 8}, {3, 4, 8}, {10, 1, 3}, {10, 3, 1}, {10, 4, 10}, {1000, 4, 7}, {1001, 2, 64}, {5, 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " in " << c.pieces << " on " << c.threads);
        std::vector<std::atomic<int>> walked(c.count);
        std::mutex lock;
        std::vector<std::pair<std::size_t, std::size_t>> ranges(std::max<std::size_t>(c.pieces, 1), {1, 0});
        std::size_t calls = 0;
        ParallelParts::run(c.count, c.threads, c.pieces, [&](std::size_t piece, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                walked[i].fetch_add(1);
            const std::lock_guard held(lock);
            ranges.at(piece) = {begin, end};
            ++calls;
        });
        for (std::size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(walked[i].load(), 1) << "index " << i;
        // The pieces run: each starts where the one before ended, none is empty,
        // and together they cover the range.
        std::size_t end = 0;
        std::size_t used = 0;
        for (const auto& [first, last] : ranges) {
            if (first > last)
                continue;
            EXPECT_EQ(first, end);
            EXPECT_LT(first, last);
            end = last;
            ++used;
        }
        EXPECT_EQ(end, c.count);
        EXPECT_EQ(used, std::min(c.count, std::max<std::size_t>(c.pieces, 1)));
        EXPECT_EQ(calls, used);
    }
}

TEST(ParallelParts, APiecesFaultReachesTheCallerOnceTheOthersEnd)
{
    for (const std::size_t threads : {1, 2, 4}) {
        std::atomic<int> running = 0;
        EXPECT_THROW(ParallelParts::run(100, threads, 10,
                         [&](std::size_t piece, std::size_t, std::size_t) {
                             running.fetch_add(1);
                             if (piece == 3)
                                 throw std::runtime_error("piece 3");
                             std::this_thread::yield();
                             running.fetch_sub(1);
                         }),
            std::runtime_error);
        // Only the throwing piece is still counted: every other piece taken ended first.
        EXPECT_EQ(running.load(), 1) << threads << " threads";
    }
}

TEST(ParallelParts, ThreadsAreNeverMoreThanAsked)
{
    EXPECT_EQ(ParallelParts::threadsFor(1), 1u);
    EXPECT_GE(ParallelParts::threadsFor(4), 1u);
    EXPECT_LE(ParallelParts::threadsFor(4), 4u);
}

}  // namespace
}  // namespace tessarel
