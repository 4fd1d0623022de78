#pragma once

namespace tessarel {

// Whether a JACK server is running, asked with one client of our own. Every
// client RtMidi makes asks again, and without a server libjack spends 5-9 ms
// on each ask retrying: the MIDI ports asked four times at every start.
class JackServer {
public:
    static bool answers();
};

}  // namespace tessarel
