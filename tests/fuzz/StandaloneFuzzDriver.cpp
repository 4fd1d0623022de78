// Runs a fuzz target once over every file of the corpus folders given on the
// command line, for test builds without libFuzzer. Like libFuzzer it takes
// -rss_limit_mb=N and -timeout=N (seconds): an input that makes the process grow
// by more than N megabytes ends the run with a failure naming it, so that inputs
// decoding into far more memory than their size are caught here too, not only in
// long fuzzing runs. The timeout is a hang guard, set far above any input's time
// on a slow machine; speed is measured by the benchmarks.

#include "tests/fuzz/FuzzTarget.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The input being run, for the timeout's message (written from a signal handler).
char runningInput[4096];

void timedOut(int)
{
    static constexpr char prefix[] = "timeout: the input did not end within -timeout, a hang: ";
    [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, prefix, sizeof prefix - 1);
    ignored = ::write(STDERR_FILENO, runningInput, std::strlen(runningInput));
    ignored = ::write(STDERR_FILENO, "\n", 1);
    ::_exit(1);
}

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            std::istringstream value(line.substr(field.size() + 1));
            double kilobytes = 0;
            value >> kilobytes;
            return kilobytes / 1024;
        }
    }
    return 0;
}

// The value of -name=N among the arguments, or fallback.
long option(const std::string& argument, const std::string& name, long fallback)
{
    const std::string prefix = "-" + name + "=";
    return argument.rfind(prefix, 0) == 0 ? std::atol(argument.c_str() + prefix.size()) : fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    long rssLimitMb = 0;
    long timeoutSeconds = 0;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("-")) {
            rssLimitMb = option(argument, "rss_limit_mb", rssLimitMb);
            timeoutSeconds = option(argument, "timeout", timeoutSeconds);
            continue;
        }
        std::filesystem::path path(argument);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
    }
    if (files.empty()) {
        std::cerr << "no corpus files\n";
        return 1;
    }
    std::sort(files.begin(), files.end());
    std::signal(SIGALRM, timedOut);
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::snprintf(runningInput, sizeof runningInput, "%s", file.c_str());
        // The peak restarts from what the process holds now (Linux 4.0 and later).
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = statusMegabytes("VmRSS");
        ::alarm(static_cast<unsigned>(timeoutSeconds));
        LLVMFuzzerTestOneInput(data.data(), data.size());
        ::alarm(0);
        const double grown = statusMegabytes("VmHWM") - before;
        if (rssLimitMb > 0 && grown > static_cast<double>(rssLimitMb)) {
            std::cerr << "out-of-memory: " << file.string() << " took " << static_cast<long>(grown)
                      << " MB (limit " << rssLimitMb << " MB)\n";
            return 1;
        }
    }
    std::cout << "ran " << files.size() << " inputs\n";
    return 0;
}
