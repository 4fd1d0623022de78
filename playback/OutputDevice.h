#pragma once

#include <cstdint>

namespace tessarel {

// Where a staff's events sound: its output device. The score stores a device
// as its code, 2 to the device's number, but 130072 (not 131072) for `nothing`.
enum class OutputDevice : int32_t {
    midi = 0,            // the MIDI output: channel and MIDI bank
    legacySynth = 1,     // never available; plays as sampler module 0
    samplerModule0 = 2,  // sampler modules 0-5 are devices 2-7
    chain0 = 8,          // instrument chains 0-5 are devices 8-13
    audioTrack = 14,
    networkTrack = 15,
    outsideSampler = 16,
    nothing = 17,
};

inline constexpr int32_t outputDeviceCount = 18;

// The stored code of a device; an unknown device gives 4 (sampler module 0).
constexpr int32_t outputDeviceCode(int32_t device)
{
    return device >= 0 && device < 17 ? (1 << device) : device == 17 ? 130072 : 4;
}

}  // namespace tessarel
