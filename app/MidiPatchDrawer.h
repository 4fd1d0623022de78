#pragma once

#include <cstdint>

namespace tessarel {

// The MIDI patch drawer: a program, a bank (its chooser's tag) and a channel
// handed to the player, whose MIDI output sends programs with the
// performance's channel messages instead (Controller::MidiPatchDrawer).
struct MidiPatchDrawer {
    bool open = false;
    int32_t patchNumber = 1;
    int32_t patchBank = 0;
    int32_t patchChannel = 1;
};

}  // namespace tessarel
