/*
 * Turns a time point into local-time text with strftime, then closes the gap left by a padded day.
 */
#include "platform/LongDate.h"

#include <ctime>

namespace tessarel {

std::string LongDate::format(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local {};
    // A time that cannot be expressed as a local calendar date gives an empty string.
    if (localtime_r(&seconds, &local) == nullptr)
        return {};
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, "%A %e %B %Y %H:%M:%S %Z", &local);
    std::string out(text, length);
    // %e pads single-digit days with a blank.
    if (const auto doubled = out.find("  "); doubled != std::string::npos)
        out.erase(doubled, 1);
    return out;
}

}  // namespace tessarel
