#include "tests/support/ResourceProbe.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>

namespace tessarel::testing {

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
std::uint64_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            std::istringstream value(line.substr(field.size() + 1));
            std::uint64_t kilobytes = 0;
            value >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

void writeAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

struct Report {
    std::uint64_t peakGrowthBytes;
    std::uint64_t errorLength;
    std::uint64_t reportLength;
};

}  // namespace

ResourceProbe::Result ResourceProbe::run(const std::function<void()>& work)
{
    return runReporting([&] {
        work();
        return std::string();
    });
}

ResourceProbe::Result ResourceProbe::runReporting(const std::function<std::string()>& work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {"pipe failed", {}, 0, {}};
    const pid_t child = ::fork();
    if (child < 0)
        return {"fork failed", {}, 0, {}};
    if (child == 0) {
        ::close(channel[0]);
        const std::uint64_t before = statusBytes("VmRSS");
        // Restarts the peak from what the process holds now (Linux 4.0 and later).
        std::ofstream("/proc/self/clear_refs") << "5";
        std::string error;
        std::string counted;
        try {
            counted = work();
        } catch (const std::exception& thrown) {
            error = thrown.what();
        }
        const std::uint64_t peak = statusBytes("VmHWM");
        const Report report {peak > before ? peak - before : 0, error.size(), counted.size()};
        writeAll(channel[1], &report, sizeof report);
        writeAll(channel[1], error.data(), error.size());
        writeAll(channel[1], counted.data(), counted.size());
        // No exit handlers: the leak check belongs to the parent, whose heap this is.
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    Result result;
    if (WIFSIGNALED(status))
        result.crash = std::string("signal ") + ::strsignal(WTERMSIG(status));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.crash = "exit status " + std::to_string(WEXITSTATUS(status));
    Report report {};
    if (received.size() < sizeof report) {
        if (result.crash.empty())
            result.crash = "no report";
        return result;
    }
    std::memcpy(&report, received.data(), sizeof report);
    result.peakGrowthBytes = report.peakGrowthBytes;
    result.error = received.substr(sizeof report, report.errorLength);
    result.report = received.substr(sizeof report + report.errorLength, report.reportLength);
    return result;
}

}  // namespace tessarel::testing
