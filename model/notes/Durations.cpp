/*
 * Computes a note's duration from its value, dots and up to two nested tuplet ratios.
 */
#include "model/notes/Durations.h"

#include <array>

#include "model/core/Utilities.h"

namespace tessarel {
namespace {

constexpr std::array<float, 10> undottedDurations {8.0f, 4.0f, 2.0f, 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f, 0.03125f, 0.0f};

}  // namespace

float undottedDuration(int noteValue)
{
    // The note value indexes the table directly, so both bounds must stay within 0 to 9.
    if (noteValue < noteValueDoubleWhole || noteValue > noteValueChord)
        return 0.0f;
    return undottedDurations[noteValue];
}

float tupletFactor(TupletRatio ratio)
{
    // A ratio with a part below 1 counts as no tuplet, which also avoids dividing by zero. Three
    // in the time of two gives 2/3.
    if (ratio.tuplet < 1 || ratio.inTimeOf < 1)
        return 1.0f;
    return static_cast<float>(ratio.inTimeOf) / static_cast<float>(ratio.tuplet);
}

float noteDurationFor(int noteValue, int dots, TupletRatio outer, TupletRatio inner)
{
    // The order of the products matters to the last float bit; it is the stored one.
    float outerPart = tupletFactor(outer);
    outerPart = outerPart * undottedDuration(noteValue);
    float duration = tupletFactor(inner);
    duration = duration * outerPart;
    duration = duration * multForDots(dots);
    // Rounding comes last, on the full product, so the factors themselves are not rounded first.
    return durRound(duration);
}

}  // namespace tessarel
