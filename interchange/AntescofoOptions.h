#pragma once

#include <cstdint>

namespace tessarel {

class Preferences;

// The choices of a follower score export: how much commentary the text
// carries, which voices take part, whether durations are written as
// fractions and tempo changes inside the score, and whether break-point
// functions become actions.
struct AntescofoOptions {
    // Which voices are exported.
    enum ExtractFrom : int32_t {
        FirstStaffOfPage = 0,
        OneStaff = 1,
        TopStaves = 2,
        AllVoices = 3,
    };

    // 0 none, 1 measure comments, 2 also numbered cue names, 3 also a cue
    // name on each measure's first event.
    int32_t asVerbose = 1;
    bool asIncludeHeader = true;
    int32_t asExtractFrom = AllVoices;
    // Counted from 1.
    int32_t asWhichStaff = 2;
    int32_t asTopStaves = 2;
    bool asUseRationals = true;
    bool asIncludeTempo = true;
    bool asShouldIncludeBPF = false;
    float asBPFBeatResolution = 0.25f;

    // The saved choices; the tempo and break-point switches keep their
    // defaults, as no setting holds them.
    static AntescofoOptions fromPreferences(const Preferences& preferences);
};

}  // namespace tessarel
