// Saving and opening a large score: 80 staves of 200 measures, about 85,000
// notes, as a score file (typed stream) and as an exchange file (keyed
// archive). Counters: the
// file's size (and a hash of a saved file's bytes), and the most memory opening it held at once beyond the bytes of
// the file, against that size (C++ allocations, counted here).

#include "document/SampleScore.h"
#include "document/files/ScoreFile.h"
#include "document/ScoreView.h"
#include "model/measures/Measure.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

namespace {

std::atomic<std::size_t> scoreBenchLive {0};
std::atomic<std::size_t> scoreBenchPeak {0};

void* scoreBenchAllocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    const std::size_t live = scoreBenchLive += malloc_usable_size(block);
    std::size_t peak = scoreBenchPeak.load();
    while (live > peak && !scoreBenchPeak.compare_exchange_weak(peak, live)) {
    }
    return block;
}

void scoreBenchFree(void* block)
{
    if (block == nullptr)
        return;
    scoreBenchLive -= malloc_usable_size(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return scoreBenchAllocate(size); }
void* operator new[](std::size_t size) { return scoreBenchAllocate(size); }
void operator delete(void* block) noexcept { scoreBenchFree(block); }
void operator delete[](void* block) noexcept { scoreBenchFree(block); }
void operator delete(void* block, std::size_t) noexcept { scoreBenchFree(block); }
void operator delete[](void* block, std::size_t) noexcept { scoreBenchFree(block); }

namespace tessarel {
namespace {

ScoreView& largeScore()
{
    static std::unique_ptr<ScoreView> score = SampleScore::buildLarge(80, 200);
    return *score;
}

std::size_t noteCount(const ScoreView& score)
{
    std::size_t notes = 0;
    for (const auto& voice : score.voices())
        for (const auto& measure : voice)
            notes += measure->noteList().size();
    return notes;
}

void saveLargeScore(benchmark::State& state, ScoreFile::Kind kind)
{
    ScoreView& score = largeScore();
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = ScoreFile::encode(score, kind);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["fileBytes"] = static_cast<double>(size);
    // A 32-bit FNV-1a hash of the file, so that a faster writer can be seen to
    // write the same bytes.
    std::uint32_t hash = 2166136261u;
    for (const std::uint8_t byte : ScoreFile::encode(score, kind))
        hash = (hash ^ byte) * 16777619u;
    state.counters["fileHash"] = static_cast<double>(hash);
    state.counters["voiceObjects"] = static_cast<double>(noteCount(score));
}

void openLargeScore(benchmark::State& state, ScoreFile::Kind kind)
{
    const std::vector<uint8_t> bytes = ScoreFile::encode(largeScore(), kind);
    std::size_t peakGrowth = 0;
    for (auto _ : state) {
        const std::size_t before = scoreBenchLive.load();
        scoreBenchPeak = before;
        std::string error;
        auto score = ScoreFile::decode(bytes, &error);
        if (!score) {
            state.SkipWithError(error.c_str());
            return;
        }
        peakGrowth = std::max(peakGrowth, scoreBenchPeak.load() - before);
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
    state.counters["peakBytes"] = static_cast<double>(peakGrowth);
    state.counters["peakPerFileByte"] = static_cast<double>(peakGrowth) / static_cast<double>(bytes.size());
}

void BM_SaveLargeScoreFile(benchmark::State& state) { saveLargeScore(state, ScoreFile::Kind::Typed); }
void BM_OpenLargeScoreFile(benchmark::State& state) { openLargeScore(state, ScoreFile::Kind::Typed); }
void BM_SaveLargeExchangeFile(benchmark::State& state) { saveLargeScore(state, ScoreFile::Kind::Keyed); }
void BM_OpenLargeExchangeFile(benchmark::State& state) { openLargeScore(state, ScoreFile::Kind::Keyed); }

BENCHMARK(BM_SaveLargeScoreFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeScoreFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLargeExchangeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeExchangeFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
