#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemLog.h"

namespace tessarel::test {

// Collects the system log while it lives, so a test can see what was refused.
struct LogWatch {
    std::vector<std::string> lines;
    SystemLogSink previous;

    LogWatch()
    {
        previous = setSystemLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogWatch() { setSystemLogSink(previous); }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    bool mentions(const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

}  // namespace tessarel::test
