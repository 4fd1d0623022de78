#pragma once

#include <cstdint>

namespace tessarel {

class DefaultsStore;

// The MIDI system the client opens, kept in the user's defaults beside the
// preferences table (it is chosen in the MIDI ports panel and applied at
// once, not with the preferences): 0 automatic (the ALSA sequencer, else a
// running JACK server), 1 the ALSA sequencer only, 2 JACK only.
class MidiSystemChoice {
public:
    static constexpr const char* key = "MidiApi";
    static constexpr int32_t automatic = 0;
    static constexpr int32_t alsa = 1;
    static constexpr int32_t jack = 2;

    // The stored choice; a missing or unknown value reads as automatic.
    static int32_t read(const DefaultsStore& store);
    // Stores the choice (an unknown one as automatic) and writes the store out.
    static void write(DefaultsStore& store, int32_t choice);
};

}  // namespace tessarel
