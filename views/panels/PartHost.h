#pragma once

#include <cstdint>

namespace tessarel {

// What the part clean-up panel acts on: the voices of the main score's
// chords thinned, merged and removed, and notes moved to the neighbouring
// staves. Without a main score the actions do nothing.
class PartHost {
public:
    virtual ~PartHost() = default;

    // Which note of each chord Remove Other Notes keeps: 0 the highest, 1 the
    // second highest, 2 the lowest; kept for the run.
    virtual int32_t whichVoice() const = 0;
    virtual void setWhichVoice(int32_t which) = 0;
    virtual void removeOtherVoices() = 0;
    virtual void convertToVoice1() = 0;
    virtual void removeVoice2() = 0;
    virtual void removeVoice3() = 0;
    virtual void transferToStaffAbove() = 0;
    virtual void transferToStaffBelow() = 0;
};

}  // namespace tessarel
