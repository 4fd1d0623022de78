/*
 * Checks the lookup functions that turn a staff position into a key number. An index counted in
 * white keys from C-1 gives a base key through diatonicKey and a letter through staffDegree;
 * keySigAlteration or the accidental functions supply the alteration, and performanceKey packs a
 * pitch into one integer. The tests share no state, and those that walk a table name the failing
 * row through SCOPED_TRACE.
 */
#include "model/notes/Pitch.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

// Seven indexes span an octave of twelve keys: index 37 is 5 * 7 + 2, so its key is 5 * 12 + 4 =
// 64. Because the last entry holds 0, an index past the top reads as key 0 and not as 127.
TEST(PitchTablesTest, WhiteKeyTableRunsFromCMinusOneToG9)
{
    struct Row {
        int index;
        int key;
    };
    const Row rows[] = {
        {0, 0},     // C-1
        {1, 2},     // D-1
        {6, 11},    // B-1
        {7, 12},    // C0
        {25, 43},   // G2, bottom line of the bass staff
        {35, 60},   // middle C
        {37, 64},   // E4, bottom line of the treble staff
        {41, 71},   // B4
        {74, 127},  // G9
        {75, 0},    // the catch-all last entry
        {200, 0},   // clamped to 75
        {-5, 0},    // clamped to 0
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(diatonicKey(row.index), row.key);
    }
}

// The C++ remainder truncates towards zero, so -8 % 7 is -1, which is no letter. The floor modulo
// gives 6, since -8 = -2 * 7 + 6.
TEST(PitchTablesTest, StaffDegreeIsAFloorModulo)
{
    EXPECT_EQ(staffDegree(0), 0);
    EXPECT_EQ(staffDegree(38), 3);  // F4
    EXPECT_EQ(staffDegree(-1), 6);  // the B below C-1
    EXPECT_EQ(staffDegree(-7), 0);
    EXPECT_EQ(staffDegree(-8), 6);
}

// Positive signatures count sharps and negative ones flats; a step further from 0 adds one letter
// and keeps the earlier ones.
TEST(PitchTablesTest, KeySignaturesAlterTheirDegreesInOrder)
{
    // Columns C D E F G A B.
    struct Row {
        int keySig;
        int alterations[7];
    };
    const Row rows[] = {
        {0, {0, 0, 0, 0, 0, 0, 0}},
        {1, {0, 0, 0, 1, 0, 0, 0}},
        {2, {1, 0, 0, 1, 0, 0, 0}},
        {3, {1, 0, 0, 1, 1, 0, 0}},
        {4, {1, 1, 0, 1, 1, 0, 0}},
        {5, {1, 1, 0, 1, 1, 1, 0}},
        {6, {1, 1, 1, 1, 1, 1, 0}},
        {7, {1, 1, 1, 1, 1, 1, 1}},
        {-1, {0, 0, 0, 0, 0, 0, -1}},
        {-2, {0, 0, -1, 0, 0, 0, -1}},
        {-3, {0, 0, -1, 0, 0, -1, -1}},
        {-4, {0, -1, -1, 0, 0, -1, -1}},
        {-5, {0, -1, -1, 0, -1, -1, -1}},
        {-6, {-1, -1, -1, 0, -1, -1, -1}},
        {-7, {-1, -1, -1, -1, -1, -1, -1}},
        {8, {0, 0, 0, 0, 0, 0, 0}},  // custom signatures are not in the table
        {-8, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keySig);
        for (int degree = 0; degree < 7; ++degree)
            EXPECT_EQ(keySigAlteration(row.keySig, degree), row.alterations[degree]) << "degree " << degree;
    }
    // Degrees outside 0 to 6 answer 0 even under seven sharps, where the real degrees answer 1.
    EXPECT_EQ(keySigAlteration(7, 7), 0);
    EXPECT_EQ(keySigAlteration(7, -1), 0);
}

// The semitone column is not the alteration rounded: codes 15 and 16 both lower by 0.25, yet 15
// counts -1 and 16 counts 0.
TEST(PitchTablesTest, EveryAccidentalHasItsSemitoneAndMicrotonalAlteration)
{
    struct Row {
        int accidental;
        int semitones;
        float alteration;
    };
    const Row rows[] = {
        {-2, -2, -2.0f},   {-1, -1, -1.0f},  {0, 0, 0.0f},     {1, 1, 1.0f},     {2, 2, 2.0f},
        {3, 0, 0.0f},      {4, -1, -1.5f},   {5, -1, -0.5f},   {6, 1, 0.5f},     {7, 1, 1.5f},
        {8, 0, 0.0f},      {9, 0, 0.0f},     {10, -1, -1.75f}, {11, -1, -1.25f}, {12, -1, -1.25f},
        {13, -1, -0.75f},  {14, -1, -0.75f}, {15, -1, -0.25f}, {16, 0, -0.25f},  {17, 0, 0.25f},
        {18, 1, 0.25f},    {19, 1, 0.75f},   {20, 1, 0.75f},   {21, 1, 1.25f},   {22, 1, 1.25f},
        {23, 1, 1.75f},    {24, 0, -0.25f},  {25, 0, 0.25f},   {26, 0, 0.0f},    {-3, 0, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.accidental);
        EXPECT_EQ(pitchFromAccidental(row.accidental), row.semitones);
        EXPECT_EQ(accidentalAlteration(row.accidental), row.alteration);
        // The code's range decides, not the presence of a fraction: 8 and 9 count as microtonal
        // though they alter nothing.
        EXPECT_EQ(isMicrotonalAccidental(row.accidental), row.accidental >= 4 && row.accidental <= 25);
    }
}

// The fraction is measured upwards from the key below, so 59.75 becomes 59 * 256 + 150 = 15254.
TEST(PitchTablesTest, FractionalPitchesBecomeKeyTimes256PlusFractionTimes200)
{
    struct Row {
        float pitch;
        int key;
    };
    const Row rows[] = {
        {60.0f, 60},                 // whole pitches stay MIDI keys
        {127.0f, 127},
        {60.25f, 60 * 256 + 50},
        {60.5f, 60 * 256 + 100},
        {60.75f, 60 * 256 + 150},
        {59.5f, 59 * 256 + 100},     // a quarter flat below C4
        {60.0f - 0.25f, 59 * 256 + 150},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pitch);
        EXPECT_EQ(performanceKey(row.pitch), row.key);
    }
    // Every microtonal code on middle C: the written pitch and its key number agree.
    for (int accidental = 4; accidental <= 25; ++accidental) {
        SCOPED_TRACE(accidental);
        const float pitch = 60.0f + accidentalAlteration(accidental);
        const int key = performanceKey(pitch);
        // Codes 8 and 9 leave the pitch at 60 and come here unpacked. The lowest packed value in
        // this loop is 58 * 256 + 50 = 14898, so 128 separates the two forms.
        if (key < 128)
            EXPECT_EQ(static_cast<float>(key), pitch);
        else
            EXPECT_FLOAT_EQ(static_cast<float>(key / 256) + static_cast<float>(key % 256) / 200.0f, pitch);
    }
}

}  // namespace
}  // namespace tessarel
