// The audio callback against its deadline. A JACK client that has not
// finished its cycle when the next one is due is an xrun ("… was not
// finished" in jackd's log); at 256 frames and 44.1 kHz the callback has
// 5.8 ms.
//
// BM_CallbackBlock: one 256-frame block of the graph's render (what the
// device's callback runs) while the six samplers play a thick orchestral
// chord, 16 channels × 6 notes per sampler where the bank allows. The counter
// "share_of_period" is the block's processor time over the period; the
// longest block of the run is "longest_share".
//
// BM_DummyJackXruns: the graph played through a JACK stream on a dummy JACK
// server of the bench's own (as the tests run it, without real-time
// priority) for a few seconds, once rendering the chord and once stopped
// (silence: the callback does next to nothing). The counter "xruns" is the
// count of "was not finished" lines jackd logs. Where the silent client has as
// many xruns as the playing one, they are the dummy driver's and the
// scheduler's (a non-real-time thread on a loaded machine), not the callback.
// Skipped when jackd or the General MIDI bank is missing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/DLSAudioSystem.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/RtAudioOutput.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tessarel::AudioGraph;

constexpr double callbackRate = 44100.0;
constexpr int callbackFrames = AudioGraph::blockFrames;
constexpr double callbackPeriod = callbackFrames / callbackRate;

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Every sampler reads the General MIDI bank (shared) and plays six notes on
// each of its sixteen channels, a different program on each: 576 notes asked,
// as many voices as FluidSynth's polyphony keeps.
bool playThickChord(AudioGraph& graph)
{
    const std::string bank = tessarel::DLSAudioSystem::systemBankPath();
    for (int32_t index = 0; index < AudioGraph::samplerCount; ++index) {
        tessarel::SamplerSynth& sampler = graph.sampler(index);
        if (!sampler.loadBank(bank))
            return false;
        for (int32_t channel = 0; channel < 16; ++channel) {
            sampler.sendChannelMessage(static_cast<uint8_t>(0xC0 | channel),
                static_cast<uint8_t>((40 + 7 * channel + index) % 128), 0);
            for (int32_t note = 0; note < 6; ++note) {
                const int32_t key = 43 + 5 * note + (channel % 4);
                sampler.startNote(channel, key, 100, static_cast<float>(key), 0);
            }
        }
    }
    return true;
}

void BM_CallbackBlock(benchmark::State& state)
{
    AudioGraph graph(callbackRate);
    if (!playThickChord(graph)) {
        state.SkipWithError("no General MIDI SoundFont is installed (Debian timgm6mb-soundfont)");
        return;
    }
    std::vector<float> output(2 * callbackFrames);
    // The notes' attacks are the dearest blocks: the run starts with them.
    double longest = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        const double before = threadSeconds();
        graph.renderInterleaved(output.data(), callbackFrames);
        const double took = threadSeconds() - before;
        longest = std::max(longest, took);
        total += took;
        benchmark::DoNotOptimize(output.data());
    }
    int32_t voices = 0;
    for (int32_t index = 0; index < AudioGraph::samplerCount; ++index)
        voices += graph.sampler(index).activeVoices();
    state.counters["voices"] = voices;
    if (state.iterations() > 0) {
        state.counters["share_of_period"] = total / static_cast<double>(state.iterations()) / callbackPeriod;
        state.counters["longest_share"] = longest / callbackPeriod;
    }
}
BENCHMARK(BM_CallbackBlock)->Iterations(2000)->Unit(benchmark::kMicrosecond);

bool callbackBenchOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::error_code ignored;
        if (!folder.empty() && fs::exists(fs::path(folder) / program, ignored))
            return true;
    }
    return false;
}

pid_t callbackBenchSpawn(const std::vector<std::string>& arguments, const fs::path& log)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? child : -1;
}

void callbackBenchEnd(pid_t child)
{
    kill(child, SIGTERM);
    for (int tries = 0; tries < 100; ++tries) {
        if (waitpid(child, nullptr, WNOHANG) == child)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

int countNotFinished(const fs::path& log)
{
    std::ifstream in(log);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find("was not finished") != std::string::npos ? 1 : 0;
    return count;
}

// range(0): 1 plays the chord, 0 keeps the graph stopped (silence).
void BM_DummyJackXruns(benchmark::State& state)
{
    const bool playing = state.range(0) != 0;
    if (!callbackBenchOnPath("jackd")) {
        state.SkipWithError("jackd is not installed (Debian jackd2)");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("tessarel-callback-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string name = "tessarel-bench-" + std::to_string(::getpid());
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    constexpr double seconds = 4.0;
    double xruns = 0.0;
    double cycles = 0.0;
    for (auto _ : state) {
        const fs::path log = folder / "jackd.log";
        const pid_t server = callbackBenchSpawn(
            {"jackd", "--no-realtime", "-n", name, "-d", "dummy", "-r", "44100", "-p", "256"}, log);
        if (server <= 0) {
            state.SkipWithError("jackd could not be started");
            break;
        }
        AudioGraph graph(callbackRate);
        if (playing && !playThickChord(graph)) {
            callbackBenchEnd(server);
            state.SkipWithError("no General MIDI SoundFont is installed (Debian timgm6mb-soundfont)");
            break;
        }
        if (!playing)
            graph.stop();
        tessarel::RtAudioOutput output(tessarel::AudioOutput::Backend::jack);
        bool running = false;
        for (int tries = 0; tries < 100 && !running; ++tries) {
            tessarel::RtAudioOutput probe(tessarel::AudioOutput::Backend::jack);
            if (probe.hasOutputDevice())
                running = output.start(graph);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!running) {
            callbackBenchEnd(server);
            state.SkipWithError("no JACK stream on the dummy server");
            break;
        }
        const int before = countNotFinished(log);
        const uint64_t startFrames = graph.framesRendered();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        const int after = countNotFinished(log);
        cycles += static_cast<double>(graph.framesRendered() - startFrames) / callbackFrames;
        output.stop();
        callbackBenchEnd(server);
        xruns += after - before;
    }
    unsetenv("JACK_DEFAULT_SERVER");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    if (state.iterations() > 0) {
        state.counters["xruns"] = xruns / static_cast<double>(state.iterations());
        state.counters["cycles"] = cycles / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_DummyJackXruns)->Arg(0)->Arg(1)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
