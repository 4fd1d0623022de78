#pragma once

#include <cstdint>
#include <vector>

namespace tessarel {

// Where the MIDI controller's input notes go, on the main thread: the player.
class MidiNoteReceiver {
public:
    virtual ~MidiNoteReceiver() = default;
    virtual void newPlayNoteOn(int32_t key, int32_t velocity) = 0;
    virtual void playNoteOff(int32_t key) = 0;
    // The keys pressed since the last chord, in arrival order (step entry).
    virtual void passNotes(std::vector<int32_t> keys) = 0;
};

}  // namespace tessarel
