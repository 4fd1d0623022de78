#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

// An EPS picture is a PostScript program: it is never run inside the editor.
// Ghostscript runs it in a child process of its own (-dSAFER: no file access
// but its own input and output and the temporary folder; -dEPSCrop: the page
// is the bounding box) and writes it as PDF, which the editor then draws as
// any PDF. The child's temporary and working folder is an empty one of its own,
// removed afterwards, and it gets none of this process's environment or open
// files, so a picture cannot read or leave files in the user's temporary
// folder. The child has a time limit and a memory limit; past either it is
// ended and there is no picture.
class EPSConverter {
public:
    static constexpr std::chrono::milliseconds defaultTimeLimit {10000};
    static constexpr std::uint64_t memoryLimitBytes = std::uint64_t {1} << 30;
    static constexpr const char* program = "gs";

    // Whether the Ghostscript program is installed (on the search path).
    static bool isAvailable();
    // The PDF of the EPS bytes; none with the reason when Ghostscript is
    // missing, refuses the program, ends with an error or runs past the limit.
    static std::optional<std::vector<std::uint8_t>> convertToPDF(std::span<const std::uint8_t> eps,
        std::string* error = nullptr, std::chrono::milliseconds timeLimit = defaultTimeLimit);
};

}  // namespace tessarel
