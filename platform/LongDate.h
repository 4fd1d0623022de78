#pragma once

#include <chrono>
#include <string>

namespace tessarel {

// A date and time in a long local form ("Monday 14 December 2026 10:02:30
// UTC"), for texts that say when they were written. The application may use
// the toolkit's locale form instead; this is the form without one.
class LongDate {
public:
    static std::string format(std::chrono::system_clock::time_point when);
    static std::string now() { return format(std::chrono::system_clock::now()); }
};

}  // namespace tessarel
