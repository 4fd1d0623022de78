#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tessarel {

// A note's written length: numerator, denominator of a whole note, and dots.
struct GuidoNoteDuration {
    long fNum = 1;
    long fDenom = 4;
    long fDots = 0;
};

// The printing state of one voice slot: the octave last written (a note
// writes its octave only when it changes) and the last duration.
struct GuidoVoiceStatus {
    int8_t fOctave = 1;
    GuidoNoteDuration fDur;
};

// The printing states of the voices of one conversion. One table belongs to
// one conversion, so two imports never share octave state.
class GuidoNoteStatus {
public:
    using Status = GuidoVoiceStatus;
    static constexpr int slotCount = 128;

    // The slot's status, made on first request; null for slots of 128 and above.
    Status* get(int voice);
    // Every existing status back to octave 1 and a quarter.
    void resetall();
    // Every status gone.
    void freeall();

private:
    std::array<std::optional<Status>, slotCount> m_fInstances;
};

} // namespace tessarel
