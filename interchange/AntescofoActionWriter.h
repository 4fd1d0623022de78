#pragma once

#include <string>

namespace tessarel {

class AntescofoType;
struct AntescofoExport;

// Writes the actions of a follower score: the action library's function and
// macro definitions once after the opening tempo, and each action event as
// its line or block where the score text places it. The score text decides
// where; this decides what.
class AntescofoActionWriter {
public:
    virtual ~AntescofoActionWriter() = default;
    // An export starts: what it collected (the action-data notes, the score)
    // stays readable until it ends, and numbering starts again.
    virtual void beginExport(const AntescofoExport& state) { (void)state; }
    virtual void loadMacros(int verbosity, std::string& text) = 0;
    // One action, its delays counted from the reference start and the start
    // of the action written last.
    virtual void parseFWDMessage(
        const AntescofoType& action, int verbosity, float referenceStart, float lastActionStart, std::string& text) = 0;
};

}  // namespace tessarel
