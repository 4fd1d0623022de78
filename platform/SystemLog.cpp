/*
 * Sends diagnostic messages to one replaceable sink or, while that is empty, to standard error. A
 * sink gets the message as it came; only text for standard error passes through logLine first. The
 * sink and the debug switch are function-local statics, built at first use and shared by all
 * callers.
 */
#include "platform/SystemLog.h"

#include "platform/PrintableText.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace tessarel {

namespace {

SystemLogSink& currentSink()
{
    static SystemLogSink sink;
    return sink;
}

bool& debugOn()
{
    static bool on = [] {
        const char* value = std::getenv("TESSAREL_LOG_DEBUG");
        return value != nullptr && std::string_view(value) != "0";
    }();
    return on;
}

}  // namespace

void systemLogDebug(std::string_view message)
{
    if (debugOn())
        systemLog(message);
}

bool setSystemLogDebug(bool on)
{
    return std::exchange(debugOn(), on);
}

void systemLog(std::string_view message)
{
    if (const SystemLogSink& sink = currentSink()) {
        sink(message);
        return;
    }
    const std::string line = logLine(message);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string logLine(std::string_view message)
{
    std::string line;
    line.reserve(message.size() + 1);
    while (!message.empty()) {
        const std::size_t end = message.find('\n');
        line += printableLine(message.substr(0, end));
        line += '\n';
        // npos means no line feed is left: end + 1 would then wrap to 0 and the loop never end.
        message.remove_prefix(end == std::string_view::npos ? message.size() : end + 1);
    }
    return line.empty() ? std::string("\n") : line;
}

SystemLogSink setSystemLogSink(SystemLogSink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace tessarel
