// The program's start: from a fresh process through every start-up stage
// (both inspectors built; the other panels wait for their first showing) to the
// first window painted and the quit, and the same inside one process from the
// application object's birth.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/QVApp.h"
#include "platform/DefaultsStore.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Settings of their own: no window of the user's last run comes back.
fs::path startupBenchSettings()
{
    const fs::path folder = fs::temp_directory_path() / ("tessarel-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

void BM_StartupFreshProcess(benchmark::State& state)
{
    const fs::path settings = startupBenchSettings();
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string program = TESSAREL_PROGRAM;
    std::string flag = "--quit-after-start";
    char* arguments[] = {program.data(), flag.data(), nullptr};
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            state.SkipWithError(("cannot run " + program + ": " + std::strerror(spawned)).c_str());
            break;
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError((program + " did not start and quit cleanly").c_str());
            break;
        }
    }
    std::error_code ignored;
    fs::remove_all(settings, ignored);
}
BENCHMARK(BM_StartupFreshProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartupInProcess(benchmark::State& state)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_StartupBench";
    static char* argv[] = {name, nullptr};
    for (auto _ : state) {
        tessarel::QVApp app(argc, argv);
        app.setDefaultsStore(std::make_unique<tessarel::DefaultsStore>());
        app.start({});
        tessarel::ScoreWindow* window = app.mainWindow();
        if (window == nullptr) {
            state.SkipWithError("no first window");
            break;
        }
        window->pageView()->repaint();
        benchmark::DoNotOptimize(window);
    }
}
BENCHMARK(BM_StartupInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
