#pragma once

#include <cstdint>
#include <string>

namespace tessarel {

// Where a break-point function puts the events of its playback: the player
// of the performance being built (document/playback), which the model does
// not know. Times are beats from the playback start.
class BPFPlaybackSink {
public:
    virtual ~BPFPlaybackSink() = default;
    // A controller value 0-127 of a kind (1 volume, 2 pan, 3 modulation,
    // 4 bend, 5 the numbered controller) in the voice at the time.
    virtual void addControlBPFInVoiceAt(float value, int32_t voice, float time, int32_t kind, int32_t controller) = 0;
    // A text for Max in the voice at the time.
    virtual void addMaxBPFInVoiceAt(const std::string& text, int32_t voice, float time) = 0;
};

}  // namespace tessarel
