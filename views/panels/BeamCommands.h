#pragma once

#include <cstdint>

namespace tessarel {

// The commands on how the beams, beam flags, tremolo beams and duration bars
// of the main score's selected notes look, as the Rhythm menu and the notes
// pane send them. Each ends with the main window made key; without a main
// score nothing happens. The application answers it.
class BeamCommands {
public:
    virtual ~BeamCommands() = default;

    // Tags 40001 and -1 extend on the left, any other on the right.
    virtual void extendBeam(int32_t tag) = 0;
    virtual void clearExtendBeam() = 0;
    // -1 one step left, any other one step right.
    virtual void setBeamFlag(int32_t tag) = 0;
    virtual void clearBeamFlag() = 0;
    // The selection's first and last notes joined by (tremolo cell + 1) beams.
    virtual void createTremoloBeam(int32_t tremoloMatrixTag) = 0;
    virtual void clearTremoloBeam() = 0;
    virtual void showDurationBar() = 0;
};

}  // namespace tessarel
