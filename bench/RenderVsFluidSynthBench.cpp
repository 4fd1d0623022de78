// Offline rendering of a whole score against the FluidSynth command line:
// the large sample scores of 10 staves × 50 measures and 40 staves × 100
// measures, written as Standard MIDI files, rendered to WAV by
// `score-perform FILE.mid --render OUT.wav --soundfont BANK` and by
// `fluidsynth -ni -F OUT.wav -r 44100 BANK FILE.mid`, on the same file and
// bank, each a fresh process (its start and bank load count, as a user
// waits for them). The iteration time is score-perform's; the counter
// "fluidsynth_s" is FluidSynth's time and "speed_vs_fluidsynth" is FluidSynth's
// time over ours (1 or more: at least as fast). Skipped when the fluidsynth
// program is not installed (Debian fluidsynth).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/DLSAudioSystem.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program to its end, its output thrown away; the seconds it took, or
// a negative number when it could not run or failed.
double renderBenchRun(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1.0;
}

bool renderBenchOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        std::error_code ignored;
        if (fs::exists(fs::path(folders.substr(start, end - start)) / program, ignored))
            return true;
        start = end + 1;
    }
    return false;
}

void renderVsFluidSynth(benchmark::State& state)
{
    const auto staves = state.range(0);
    const auto measures = state.range(1);
    const std::string bank = tessarel::DLSAudioSystem::systemBankPath();
    if (!renderBenchOnPath("fluidsynth")) {
        state.SkipWithError("the fluidsynth program is not installed (Debian fluidsynth)");
        return;
    }
    std::error_code ignored;
    if (!fs::exists(bank, ignored)) {
        state.SkipWithError("no General MIDI SoundFont is installed (Debian timgm6mb-soundfont)");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("tessarel-render-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string name = std::to_string(staves) + "x" + std::to_string(measures);
    const std::string score = (folder / (name + ".qv")).string();
    const std::string midi = (folder / (name + ".mid")).string();
    if (renderBenchRun({TESSAREL_SAMPLE_SCORE_TOOL, "--large", std::to_string(staves), std::to_string(measures), score}) < 0 ||
        renderBenchRun({TESSAREL_SCORE_EXPORT_TOOL, score, midi}) < 0) {
        state.SkipWithError("the score or its MIDI file could not be written");
        fs::remove_all(folder, ignored);
        return;
    }
    const std::string ours = (folder / "ours.wav").string();
    const std::string theirs = (folder / "fluidsynth.wav").string();
    double fluidTotal = 0.0;
    double oursTotal = 0.0;
    for (auto _ : state) {
        const double tookOurs = renderBenchRun({TESSAREL_SCORE_PERFORM_TOOL, midi, "--render", ours, "--soundfont", bank});
        const double tookTheirs = renderBenchRun({"fluidsynth", "-ni", "-F", theirs, "-r", "44100", bank, midi});
        if (tookOurs < 0 || tookTheirs < 0) {
            state.SkipWithError(tookOurs < 0 ? "score-perform --render failed" : "fluidsynth failed");
            break;
        }
        state.SetIterationTime(tookOurs);
        oursTotal += tookOurs;
        fluidTotal += tookTheirs;
    }
    if (state.iterations() > 0 && oursTotal > 0.0) {
        state.counters["fluidsynth_s"] = fluidTotal / static_cast<double>(state.iterations());
        state.counters["speed_vs_fluidsynth"] = fluidTotal / oursTotal;
    }
    fs::remove_all(folder, ignored);
}
BENCHMARK(renderVsFluidSynth)
    ->Args({10, 50})
    ->Args({40, 100})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
