#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tessarel::testing {

// Runs work in a child process, so that a crash, a stack overflow or a runaway
// allocation is reported instead of ending the test run, and so that limits the
// work sets on the process (a file-size limit standing for a full disk) stay in
// the child; and measures the peak memory it took beyond what the process held
// before it. Its time is not measured: it depends on the machine and its load,
// and speed belongs in the benchmarks. Shared by the test folders that list it.
class ResourceProbe {
public:
    struct Result {
        // How the child ended when it did not finish: its signal or exit status.
        std::string crash;
        // What the work threw (its what()), empty when it returned.
        std::string error;
        std::uint64_t peakGrowthBytes = 0;
        // What a reporting work returned: figures counted in the child.
        std::string report;
    };

    // Whether the peak counts ThreadSanitizer's shadow memory, several bytes for
    // each byte the work touches: a bound on it says nothing of the work there (the
    // other builds check it).
#if defined(__SANITIZE_THREAD__)
    static constexpr bool peakHoldsShadowMemory = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    static constexpr bool peakHoldsShadowMemory = true;
#else
    static constexpr bool peakHoldsShadowMemory = false;
#endif
#else
    static constexpr bool peakHoldsShadowMemory = false;
#endif

    static Result run(const std::function<void()>& work);
    // The same for work that counts what it did and returns it as text.
    static Result runReporting(const std::function<std::string()>& work);
};

}  // namespace tessarel::testing
