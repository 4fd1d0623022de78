#pragma once

#include <string>

namespace tessarel {

// Whether a JACK server is there to be a client of. Without one, libjack
// writes four lines of its own on standard error for every client it is asked
// for (and RtMidi a fifth of its own): the MIDI system and the sound output
// ask here first, where libjack's complaint about the missing server is kept
// from standard error, and go to JACK only when a server answered. The reason
// is theirs to tell, once, in the program's own log. libjack's lines outside
// the probe go to standard error as libjack writes them.
class JackServerProbe {
public:
    // One client of the name given, opened and closed at once; never starts
    // a server. Any thread.
    static bool serverAnswers(const std::string& clientName);
};

}  // namespace tessarel
