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
    // One message a line, whether or not the caller ended it.
    std::string text(message);
    if (text.empty() || text.back() != '\n')
        text += '\n';
    std::fputs(text.c_str(), stderr);
}

SystemLogSink setSystemLogSink(SystemLogSink sink)
{
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace tessarel
