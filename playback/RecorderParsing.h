#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "playback/SetupData.h"

namespace tessarel {

class RBNote;

// What the MIDI recorder reads from text: its window's number fields, the
// split key of a track ("C3", "F#4"), and the meter, key and tempo events of a
// take, which become the set-up data the transfer into a score reads.
class RecorderParsing {
public:
    // The integer value of a text field as the window reads it: leading blanks,
    // an optional sign and digits; anything else gives 0.
    static int64_t integerValue(const std::string& text);
    // Up to `count` whole numbers of a message, in order.
    static std::vector<int64_t> integers(const std::string& message, std::size_t count);
    // The denominator of a file's meter from its power of two (0-5; 4 otherwise).
    static int32_t denominatorOf(int64_t exponent);
    // A key name: letter, optional "b" or "#", octave digit; 60 when unreadable.
    static int32_t splitPoint(const std::string& text);
    // The set-up data of a take's tempo, key or meter event; nothing for an event
    // of another type, one the switches leave out, or a meter of no beats.
    static std::optional<SetupData> setupDataOf(int32_t type, const RBNote& event, bool importTempo,
        bool importTimeSignatures);
};

}  // namespace tessarel
