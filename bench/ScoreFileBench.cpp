// Saving and opening a large score: 80 staves of 200 measures, about 85,000
// notes, as a score file (typed stream) and as an exchange file (keyed
// archive). Counters: the
// file's size (and a hash of a saved file's bytes), and the most memory opening it held at once beyond the bytes of
// the file, against that size (C++ allocations, counted here).
// A first open is timed in a fresh process: the score-open tool reading the saved
// file from the disk, as the editor does when it starts with a file (its start-up
// alone is timed beside it). An 80 × 400 score's exchange file is saved and opened
// again, once: what the program writes must open. A whole save (the bytes
// written through AtomicFile, the exchange file's in pieces as they are made,
// synced and renamed) is timed beside the bytes alone.

#include "document/samples/SampleScore.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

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
    std::size_t heldGrowth = 0;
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
        heldGrowth = scoreBenchLive.load() - before;
        state.PauseTiming();
        score.reset();
        state.ResumeTiming();
    }
    state.counters["fileBytes"] = static_cast<double>(bytes.size());
    state.counters["peakBytes"] = static_cast<double>(peakGrowth);
    // What the open score holds once built: the rest of the peak is the reading's own.
    state.counters["heldBytes"] = static_cast<double>(heldGrowth);
    state.counters["peakPerFileByte"] = static_cast<double>(peakGrowth) / static_cast<double>(bytes.size());
}

// The whole save: the bytes written to a file beside the old one (the exchange
// file's piece by piece while the rest is made), synced and renamed over it
// (real time: the disk's wait counts). Run as it comes, one round is the
// process's first save, which also pays for its fresh memory.
void saveLargeScoreToDisk(benchmark::State& state, ScoreFile::Kind kind)
{
    ScoreView& score = largeScore();
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       (kind == ScoreFile::Kind::Keyed ? "bench-save.qvp" : "bench-save.qv");
    // The first round's fresh memory: the most it held at once beyond what was
    // live before, and the pages the kernel had to map and clear for it (each
    // costs more in a virtual machine than writing it again).
    std::size_t firstPeak = 0;
    long firstFaults = 0;
    bool first = true;
    const auto minorFaults = [] {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    for (auto _ : state) {
        const std::size_t before = scoreBenchLive.load();
        scoreBenchPeak = before;
        const long faultsBefore = minorFaults();
        std::string error;
        if (!ScoreFile::save(score, file, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (first) {
            firstPeak = scoreBenchPeak.load() - before;
            firstFaults = minorFaults() - faultsBefore;
            first = false;
        }
    }
    std::error_code ignored;
    state.counters["firstPeakBytes"] = static_cast<double>(firstPeak);
    state.counters["firstPageFaults"] = static_cast<double>(firstFaults);
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(file, ignored));
    std::filesystem::remove(file, ignored);
}

void BM_SaveLargeScoreFile(benchmark::State& state) { saveLargeScore(state, ScoreFile::Kind::Typed); }
void BM_OpenLargeScoreFile(benchmark::State& state) { openLargeScore(state, ScoreFile::Kind::Typed); }
void BM_SaveLargeExchangeFile(benchmark::State& state) { saveLargeScore(state, ScoreFile::Kind::Keyed); }
void BM_OpenLargeExchangeFile(benchmark::State& state) { openLargeScore(state, ScoreFile::Kind::Keyed); }

// Runs the score-open tool on the file (none: its start-up alone), with
// `--save-as saveAs` when that is given, adding the processor time it took (user
// and system) to *cpuSeconds; false with the reason when it could not run or did
// not open the file. *printed, when given, receives what the tool printed.
bool runScoreOpen(const std::filesystem::path* file, std::string& reason, double* cpuSeconds,
    const std::filesystem::path* saveAs = nullptr, std::string* printed = nullptr)
{
    int output[2] {-1, -1};
    if (printed != nullptr && ::pipe2(output, O_CLOEXEC) != 0) {
        reason = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (printed != nullptr)
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string tool = TESSAREL_SCORE_OPEN_TOOL;
    std::string argument = file != nullptr ? file->string() : std::string();
    std::string saveOption = "--save-as";
    std::string saveArgument = saveAs != nullptr ? saveAs->string() : std::string();
    std::vector<char*> arguments {tool.data()};
    if (file != nullptr)
        arguments.push_back(argument.data());
    if (saveAs != nullptr) {
        arguments.push_back(saveOption.data());
        arguments.push_back(saveArgument.data());
    }
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, tool.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (printed != nullptr) {
        ::close(output[1]);
        printed->clear();
        char buffer[256];
        for (ssize_t got = 0; spawned == 0 && (got = ::read(output[0], buffer, sizeof buffer)) != 0;) {
            if (got > 0)
                printed->append(buffer, static_cast<std::size_t>(got));
            else if (errno != EINTR)
                break;
        }
        ::close(output[0]);
    }
    if (spawned != 0) {
        reason = "cannot run " + tool + ": " + std::strerror(spawned);
        return false;
    }
    int status = 0;
    rusage usage {};
    while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + 1e-6 * time.tv_usec; };
    *cpuSeconds += seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // Without a file the tool shows its usage and exits with 2.
    const int expected = file != nullptr ? 0 : 2;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected) {
        reason = tool + " did not open " + argument + (saveAs != nullptr ? " and save " + saveArgument : std::string());
        return false;
    }
    return true;
}

std::filesystem::path savedLargeScore(ScoreFile::Kind kind)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       (kind == ScoreFile::Kind::Keyed ? "bench-large-score.qvp" : "bench-large-score.qv");
    std::string error;
    if (!ScoreFile::save(largeScore(), file, &error))
        return {};
    return file;
}

void firstOpenInFreshProcess(benchmark::State& state, ScoreFile::Kind kind)
{
    const std::filesystem::path file = savedLargeScore(kind);
    if (file.empty()) {
        state.SkipWithError("the large score could not be saved");
        return;
    }
    std::string reason;
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (!runScoreOpen(&file, reason, &cpuSeconds)) {
            state.SkipWithError(reason.c_str());
            break;
        }
    }
    // The child's own processor time, which a busy machine stretches less than
    // the time the benchmark sees.
    state.counters["childCpuMs"] = benchmark::Counter(1e3 * cpuSeconds, benchmark::Counter::kAvgIterations);
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

// The first save after an open, as a user saves the score they just opened: the
// score-open tool opens the saved file in a fresh process, saves it again beside
// it and reports the save's own time (manual time: the open is not counted).
void firstSaveAfterOpenInFreshProcess(benchmark::State& state, ScoreFile::Kind kind)
{
    const std::filesystem::path file = savedLargeScore(kind);
    if (file.empty()) {
        state.SkipWithError("the large score could not be saved");
        return;
    }
    std::filesystem::path saved = file;
    saved.replace_filename("bench-resaved" + file.extension().string());
    std::string reason;
    std::string printed;
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (!runScoreOpen(&file, reason, &cpuSeconds, &saved, &printed)) {
            state.SkipWithError(reason.c_str());
            break;
        }
        const std::size_t at = printed.find("saved in ");
        if (at == std::string::npos) {
            state.SkipWithError("the tool did not say how long its save took");
            break;
        }
        state.SetIterationTime(std::strtod(printed.c_str() + at + 9, nullptr) / 1e3);
    }
    std::error_code ignored;
    state.counters["fileBytes"] = static_cast<double>(std::filesystem::file_size(saved, ignored));
    std::filesystem::remove(saved, ignored);
    std::filesystem::remove(file, ignored);
}

void BM_FreshProcessStart(benchmark::State& state)
{
    std::string reason;
    double cpuSeconds = 0;
    for (auto _ : state) {
        if (!runScoreOpen(nullptr, reason, &cpuSeconds)) {
            state.SkipWithError(reason.c_str());
            break;
        }
    }
    state.counters["childCpuMs"] = benchmark::Counter(1e3 * cpuSeconds, benchmark::Counter::kAvgIterations);
}
void BM_FirstOpenScoreFile(benchmark::State& state) { firstOpenInFreshProcess(state, ScoreFile::Kind::Typed); }
void BM_FirstOpenExchangeFile(benchmark::State& state) { firstOpenInFreshProcess(state, ScoreFile::Kind::Keyed); }
void BM_FirstSaveAfterOpenScoreFile(benchmark::State& state)
{
    firstSaveAfterOpenInFreshProcess(state, ScoreFile::Kind::Typed);
}
void BM_FirstSaveAfterOpenExchangeFile(benchmark::State& state)
{
    firstSaveAfterOpenInFreshProcess(state, ScoreFile::Kind::Keyed);
}

// 80 staves of 400 measures, twice the large score: its exchange file is saved and
// opened again (built once; a single round, as it holds gigabytes while open).
void BM_SaveAndReopenExchangeFile80x400(benchmark::State& state)
{
    std::unique_ptr<ScoreView> score = SampleScore::buildLarge(80, 400);
    std::size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = ScoreFile::encode(*score, ScoreFile::Kind::Keyed);
        size = bytes.size();
        std::string error;
        auto reopened = ScoreFile::decode(bytes, &error);
        if (!reopened) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.PauseTiming();
        reopened.reset();
        state.ResumeTiming();
    }
    state.counters["fileBytes"] = static_cast<double>(size);
}

BENCHMARK(BM_SaveLargeScoreFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveLargeScoreToDisk, scoreFile, ScoreFile::Kind::Typed)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(saveLargeScoreToDisk, exchangeFile, ScoreFile::Kind::Keyed)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeScoreFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLargeExchangeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeExchangeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshProcessStart)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpenScoreFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstOpenExchangeFile)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSaveAfterOpenScoreFile)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSaveAfterOpenExchangeFile)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndReopenExchangeFile80x400)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
