#include "platform/SystemLog.h"

#include <cstdio>
#include <string>
#include <utility>

namespace tessarel {

namespace {

SystemLogSink& currentSink()
{
    static SystemLogSink sink;
    return sink;
}

}  // namespace

void systemLog(std::string_view message)
{
    if (const SystemLogSink& sink = currentSink()) {
        sink(message);
        return;
    }
    const std::string text(message);
    std::fputs(text.c_str(), stderr);
}

SystemLogSink setSystemLogSink(SystemLogSink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace tessarel
