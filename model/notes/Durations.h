#pragma once

// Duration arithmetic of notes: the undotted value of each note value and the
// duration that dots and two nested tuplet ratios make of it, in quarter notes
// (quarter = 1.0). Single precision throughout: the figures stored in score files
// and compared by the editor are the ones this arithmetic produces.

namespace tessarel {

// Note values: a note's routine code minus its family's first code.
inline constexpr int noteValueDoubleWhole = 0;
inline constexpr int noteValueHundredTwentyEighth = 8;
inline constexpr int noteValueChord = 9;

// One tuplet level: `tuplet` notes in the time of `inTimeOf` (3 in the time of 2 is
// the triplet). 1:1 is no tuplet.
struct TupletRatio {
    int tuplet = 1;
    int inTimeOf = 1;

    friend bool operator==(const TupletRatio&, const TupletRatio&) = default;
};

// Undotted duration of a note value: 8, 4, 2, 1, 0.5 ... 0.03125 for 0 ... 8; the
// chord's place (9) and anything outside 0 ... 9 give 0.
float undottedDuration(int noteValue);

// Factor of a ratio as the duration arithmetic takes it, inTimeOf / tuplet. A ratio
// with a term below 1 (only a damaged file or import makes one) counts as 1:1, so
// that no duration becomes infinite or negative.
float tupletFactor(TupletRatio ratio);

// Duration of a note value with its dots and its outer and inner tuplet ratio,
// rounded to five decimals: (outer factor x value) x inner factor x dot multiplier.
float noteDurationFor(int noteValue, int dots, TupletRatio outer, TupletRatio inner);

}  // namespace tessarel
