#pragma once

#include <cstdint>

namespace tessarel {

class RBPart;
class RBScore;

// The metronome's events in a take: the clicks of its last part, the hook
// events of part 0 that drive the measure and beat counter, and the time after
// which playing the take stops.
class RecorderClickTrack {
public:
    static constexpr int32_t loudClickKey = 96;
    static constexpr int32_t softClickKey = 84;
    // Clicks are laid out while a measure starts before this beat.
    static constexpr float clickBeats = 300.0f;
    static constexpr int32_t maxHooks = 2000;

    // Empties the part and fills it with one click a beat from beat 0, the loud
    // key on each downbeat, each click ended half a beat later.
    static void fillClicks(RBPart& clicks, int64_t beatsPerMeasure, int32_t loudVelocity, int32_t softVelocity);
    // Replaces the part's hook events with `count` of them (at most maxHooks) at
    // beats 0, 1, 2, ..., and sorts the part.
    static void fillHooks(RBPart& first, int64_t count);
    // 1 + the time of the last event of parts 1-16 (those that exist and hold events).
    static double lastEventTime(const RBScore& score);
};

}  // namespace tessarel
