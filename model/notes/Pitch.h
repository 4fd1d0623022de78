#pragma once

// Pitch arithmetic of notes: the white-key table that staff positions index, the
// alteration a key signature gives each staff degree, the semitone and microtonal
// alterations of accidental codes, and the performance key numbers that carry
// fractional pitches to playback. Plain functions over constant tables.

namespace tessarel {

// Entries of the white-key table: index 0 is C-1, 35 middle C (MIDI 60), 74 G9
// (MIDI 127); the last entry, 75, is 0 (it catches positions far above any staff).
inline constexpr int diatonicKeyCount = 76;
inline constexpr int lastDiatonicIndex = diatonicKeyCount - 1;

// Accidental codes of a note.
inline constexpr int accidentalDoubleFlat = -2;
inline constexpr int accidentalFlat = -1;
inline constexpr int accidentalNone = 0;
inline constexpr int accidentalSharp = 1;
inline constexpr int accidentalDoubleSharp = 2;
// No accidental of its own: the note follows the key signature until resolved.
inline constexpr int accidentalFromKeySig = 3;
inline constexpr int firstMicrotonalAccidental = 4;
inline constexpr int lastMicrotonalAccidental = 25;

// Key types 8 and 9 select the score's first and second custom key signature.
inline constexpr int firstCustomKeySig = 8;
inline constexpr int secondCustomKeySig = 9;

// Clamps a diatonic index into the white-key table (0 ... 75).
int clampDiatonicIndex(int diatonicIndex);

// MIDI key of the white key at a diatonic index, the index clamped first (so 75 and
// everything above answer 0, everything below 0 answers C-1 = 0).
int diatonicKey(int diatonicIndex);

// Staff degree of a diatonic index, 0 = C ... 6 = B. Floor modulo: positions below
// C-1 keep their degree rather than falling outside the week of seven.
int staffDegree(int diatonicIndex);

// The octave of a diatonic index counted from C-1 (0 for C-1 ... B-1, 5 for
// middle C's octave minus one: index 35 gives 5). Floor division, the twin of
// staffDegree, so that positions below C-1 count octaves down.
int diatonicOctave(int diatonicIndex);

// Alteration (-1, 0 or 1) that the key signature of keySig sharps (positive) or
// flats (negative) gives to a staff degree 0 = C ... 6 = B. Key types outside
// -7 ... 7 (the custom key signatures included) and degrees outside 0 ... 6 give 0.
int keySigAlteration(int keySig, int degree);

// Whole-semitone alteration that an accidental code adds to the white key: -2 ... 2
// themselves, 3 nothing, microtonal codes their whole-semitone part, unknown codes 0.
int pitchFromAccidental(int accidental);

// Alteration of the written note in semitones, microtonal fractions included:
// -2 ... 2 themselves, 3 nothing, 4 ... 25 the quarter- and eighth-tone values,
// unknown codes 0.
float accidentalAlteration(int accidental);

// True for the codes 4 ... 25.
bool isMicrotonalAccidental(int accidental);

// Performance key number of a pitch in semitones (60.5 is a quarter tone above middle
// C): a whole pitch is the MIDI key itself; a fractional one is key x 256 + the
// fraction of a semitone above that key x 200 (50 a quarter, 100 a half, 150 three
// quarters), key being the whole semitone below the pitch.
int performanceKey(float pitch);

}  // namespace tessarel
