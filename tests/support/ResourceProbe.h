#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tessarel::testing {

// Runs work in a child process, so that a crash, a stack overflow or a runaway
// allocation is reported instead of ending the test run, and so that limits the
// work sets on the process (a file-size limit standing for a full disk) stay in
// the child; and measures it: the peak memory it took beyond what the process
// held before it, and its time. Shared by the test folders that list it.
class ResourceProbe {
public:
    struct Result {
        // How the child ended when it did not finish: its signal or exit status.
        std::string crash;
        // What the work threw (its what()), empty when it returned.
        std::string error;
        std::uint64_t peakGrowthBytes = 0;
        double seconds = 0;
    };

    static Result run(const std::function<void()>& work);
};

}  // namespace tessarel::testing
