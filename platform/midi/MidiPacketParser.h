#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessarel {

// A note that arrived on the MIDI input: a note-on with its velocity (1-127),
// or a note-off (also what a note-on of velocity 0 means).
struct MidiNoteEvent {
    bool on = false;
    uint8_t key = 0;
    uint8_t velocity = 0;

    friend bool operator==(const MidiNoteEvent&, const MidiNoteEvent&) = default;
};

// Reads the notes out of one packet of MIDI bytes as the input delivers them.
// Only note-on and note-off are kept, on every channel alike; other channel
// messages are stepped over by their length. A data byte where a status byte
// belongs (running status) or any system byte (0xF0-0xFF) ends the packet, and
// a message cut off by the packet's end is dropped: nothing is read past it.
class MidiPacketParser {
public:
    static std::vector<MidiNoteEvent> handleMIDIStatus(std::span<const uint8_t> packet);
};

}  // namespace tessarel
