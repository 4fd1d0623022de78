/*
 * Turns staff positions and accidental codes into pitches, using tables worked out at compile time
 * and small functions that look them up. Indexes and codes outside a table are clamped or answer 0
 * instead of reading past it. performanceKey stands apart: it packs a whole or fractional pitch
 * into one integer.
 */
#include "model/notes/Pitch.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessarel {
namespace {

// Semitones of C, D, E, F, G, A, B above their octave's C.
constexpr std::array<int, 7> degreeSemitones {0, 2, 4, 5, 7, 9, 11};

constexpr std::array<int, diatonicKeyCount> makeDiatonicKeys()
{
    std::array<int, diatonicKeyCount> keys {};
    // The loop stops at index 74, which is 12 * 10 + 7 = 127. By the same formula 75 would be 129,
    // above the MIDI range, so it is set apart.
    for (int index = 0; index < lastDiatonicIndex; ++index)
        keys[index] = 12 * (index / 7) + degreeSemitones[index % 7];
    keys[lastDiatonicIndex] = 0;
    return keys;
}

constexpr std::array<int, diatonicKeyCount> diatonicKeys = makeDiatonicKeys();

static_assert(diatonicKeys[35] == 60, "index 35 is middle C");
static_assert(diatonicKeys[74] == 127, "index 74 is G9");

// Rows for key types -7 ... 7, columns C ... B.
constexpr std::array<std::array<int, 7>, 15> makeKeySigTable()
{
    constexpr std::array<int, 7> sharpOrder {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
    constexpr std::array<int, 7> flatOrder {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F
    std::array<std::array<int, 7>, 15> table {};
    // Each key type takes the first keySig degrees of its order: 2 sharpens F and C in row 9, -2
    // flattens B and E in row 5. Row 7, no signature, stays zero.
    for (int keySig = 1; keySig <= 7; ++keySig) {
        for (int i = 0; i < keySig; ++i) {
            table[7 + keySig][sharpOrder[i]] = 1;
            table[7 - keySig][flatOrder[i]] = -1;
        }
    }
    return table;
}

constexpr std::array<std::array<int, 7>, 15> keySigTable = makeKeySigTable();

// Alterations of the microtonal codes 4 ... 25, in semitones.
constexpr std::array<float, 22> microtonalAlterations {
    -1.5f, -0.5f, 0.5f, 1.5f,           // 4-7 quarter tones
    0.0f, 0.0f,                         // 8, 9
    -1.75f, -1.25f, -1.25f,             // 10-12
    -0.75f, -0.75f, -0.25f, -0.25f,     // 13-16
    0.25f, 0.25f, 0.75f, 0.75f,         // 17-20
    1.25f, 1.25f, 1.75f,                // 21-23
    -0.25f, 0.25f,                      // 24, 25
};

}  // namespace

int clampDiatonicIndex(int diatonicIndex)
{
    return std::clamp(diatonicIndex, 0, lastDiatonicIndex);
}

int diatonicKey(int diatonicIndex)
{
    return diatonicKeys[clampDiatonicIndex(diatonicIndex)];
}

int staffDegree(int diatonicIndex)
{
    const int degree = diatonicIndex % 7;
    // A C++ remainder takes the dividend's sign: index -1 leaves -1, which becomes 6, a B.
    return degree < 0 ? degree + 7 : degree;
}

int diatonicOctave(int diatonicIndex)
{
    const int octave = diatonicIndex / 7;
    // Division truncates toward zero, so -1 / 7 is 0 and needs the step down; -7 divides evenly
    // and is -1 already.
    return (diatonicIndex % 7 < 0) ? octave - 1 : octave;
}

int keySigAlteration(int keySig, int degree)
{
    if (keySig < -7 || keySig > 7 || degree < 0 || degree > 6)
        return 0;
    return keySigTable[keySig + 7][degree];
}

int pitchFromAccidental(int accidental)
{
    if (accidental >= accidentalDoubleFlat && accidental <= accidentalDoubleSharp)
        return accidental;
    switch (accidental) {
    case 4:
    case 5:
        return -1;
    case 6:
    case 7:
        return 1;
    default:
        break;
    }
    if (accidental >= 10 && accidental <= 15)
        return -1;
    if (accidental >= 18 && accidental <= 23)
        return 1;
    return 0;
}

bool isMicrotonalAccidental(int accidental)
{
    return accidental >= firstMicrotonalAccidental && accidental <= lastMicrotonalAccidental;
}

float accidentalAlteration(int accidental)
{
    if (accidental >= accidentalDoubleFlat && accidental <= accidentalDoubleSharp)
        return static_cast<float>(accidental);
    if (isMicrotonalAccidental(accidental))
        return microtonalAlterations[accidental - firstMicrotonalAccidental];
    return 0.0f;
}

int performanceKey(float pitch)
{
    const float key = std::floor(pitch);
    // Fractions come in eighth tones; rounding absorbs the float error of the sum.
    const int fraction = static_cast<int>(std::lround((pitch - key) * 200.0f));
    const int wholeKey = static_cast<int>(key);
    if (fraction == 0)
        return wholeKey;
    // A pitch just short of a whole key, such as 60.999, rounds to 200 and belongs to the next
    // key, 61.
    if (fraction == 200)
        return wholeKey + 1;
    // 60.5 gives 60 * 256 + 100 = 15460. From key 1 up the result lies above 256, clear of plain
    // MIDI keys.
    return wholeKey * 256 + fraction;
}

}  // namespace tessarel
