/*
 * Checks what a note contributes to playback: its fractional pitch, velocity, ornament keys and
 * duration, and, as layout aids, custom heads and the leftmost x. Pitch functions take a key that
 * already includes the accidental's whole semitones and add what the microtonal sign still lacks.
 * Ornaments and tremolos count as playable when the note carries them and the matching preference
 * is on, so those tests use a note on a staff with a controller; the others mostly need just a
 * bare note.
 */
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include <array>

#include "model/beams/LMTremoloBeam.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "tests/support/LMNoteTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// The key passed in already counts the whole semitones, so just the remainder is added. Code 4
// alters by -1.5 and counts -1, leaving -0.5: 60 becomes 59.5, packed as 59 * 256 + 100 = 15204.
// Code 6 alters by 0.5 but counts 1, so it leaves the same -0.5.
TEST(LMNotePlayback, MicrotonalAccidentalsGiveFractionalKeys)
{
    struct Row {
        int32_t accidental;
        int32_t activity;
        int32_t expected;
    };
    const Row rows[] {
        {4, 0, 15204},
        {6, 0, 15204},
        {5, 0, 15460},
        {7, 4, 15460},
        {10, 0, 60 * 256 - 206},
        {16, 0, 60 * 256 - 106},
        {17, 0, 60 * 256 + 50},
        {23, 0, 60 * 256 + 150},
        {10, 4, 60},
        {21, 4, 60 * 256 + 50},
        {23, 4, 60 * 256 + 150},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "accidental " << row.accidental << " activity " << row.activity);
        NoteOnStaff place;
        // Under activity 4 the lowering for code 10 is not applied and the plain key 60 comes
        // back, while the raising codes keep their fraction.
        place.controller.setActivity(row.activity);
        auto note = place.note(0);
        note->setAccidental(row.accidental);
        EXPECT_EQ(note->calcAdjustedPitch(60), row.expected);
    }
}

// The same remainder is expressed in hundredths here. Key 61 with code 10 lacks -1.75 + 1 = -0.75,
// so it sounds at 60.25, which is 6025.
TEST(LMNotePlayback, FollowerPitchInCents)
{
    struct Row {
        int32_t key;
        int32_t accidental;
        int32_t expected;
    };
    // Each eighth-tone code the adjustment makes sounds its alteration: 16 and
    // 17 are a natural lowered and raised by a quarter semitone.
    for (const Row row : {Row {61, 21, 6125}, Row {61, 10, 6025}, Row {60, 8, 6000}, Row {60, 4, 5950},
             Row {60, 5, 6050}, Row {60, 15, 6075}, Row {60, 11, 5975}, Row {60, 1, 6000}, Row {60, 16, 5975},
             Row {60, 17, 6025}, Row {61, 20, 6075}, Row {59, 14, 5925}, Row {61, 18, 6025}, Row {59, 12, 5875}}) {
        SCOPED_TRACE(testing::Message() << row.key << " " << row.accidental);
        auto note = LMNote::create(LMNote::quarterCode);
        note->setKeyNote(row.key);
        note->setAccidental(row.accidental);
        EXPECT_EQ(note->antescofoPitch(), row.expected);
    }
    auto transposed = LMNote::create(LMNote::quarterCode);
    transposed->setKeyNote(60);
    // The transposition is counted in semitones and added to the key: 60 + 2 gives 6200.
    transposed->setTransInterval(2);
    EXPECT_EQ(transposed->antescofoPitch(), 6200);
}

// The repair lowers the velocity by an amount that depends on the articulation: 120 takes 100 to
// 70 and 123 takes it to 65, while 121 leaves 64 alone. A note without an articulation keeps its
// value.
TEST(LMNotePlayback, VelocityRepairForAccents)
{
    struct Row {
        int32_t articulation;
        int32_t velocity;
        int32_t expected;
    };
    for (const Row row : {Row {120, 100, 70}, Row {124, 30, 5}, Row {122, 127, 125}, Row {123, 100, 65},
             Row {121, 64, 64}}) {
        SCOPED_TRACE(row.articulation);
        auto note = LMNote::create(LMNote::quarterCode);
        note->setNoteVelocity(row.velocity);
        note->setHasArticulation(true);
        note->passArticulation(LMArticulation::create(row.articulation));
        note->fixVelocity();
        EXPECT_EQ(note->velocity(), row.expected);
    }
    auto plain = LMNote::create(LMNote::quarterCode);
    plain->setNoteVelocity(127);
    plain->fixVelocity();
    EXPECT_EQ(plain->velocity(), 127);

    // A chord's member is repaired by the chord's articulation.
    auto chord = LMNote::create(LMNote::chordCode);
    chord->setHasArticulation(true);
    chord->passArticulation(LMArticulation::create(120));
    // The member has no articulation of its own; the reduction from 100 to 70 is found through its
    // chord.
    auto member = LMNote::create(LMNote::quarterCode);
    member->setChord(chord.get());
    member->setNoteVelocity(100);
    member->fixVelocity();
    EXPECT_EQ(member->velocity(), 70);
}

TEST(LMNotePlayback, OrnamentsFollowThePlaybackSwitches)
{
    NoteOnStaff place;
    auto note = place.note(2);
    note->setKeyNote(64);
    EXPECT_FALSE(note->hasPlayableOrnament());
    // This sign is attached but not playable, so the search has to pass over it and find the trill
    // added later.
    auto fermata = LMFermata::create(440);
    note->addFermata(fermata);
    EXPECT_EQ(note->getPlayableOrnament(), nullptr);
    auto trill = LMFermata::create(LMFermata::trillCode);
    note->addFermata(trill);
    EXPECT_EQ(note->getPlayableOrnament(), trill.get());
    EXPECT_TRUE(note->hasPlayableOrnament());
    place.controller.getPreferences().setPerformTrill(false);
    EXPECT_FALSE(note->hasPlayableOrnament());
    // A tremolo makes the note playable by itself, under its own switch; the trill switch is still
    // off here.
    note->setTremoloValue(3);
    EXPECT_TRUE(note->hasPlayableOrnament());
    place.controller.getPreferences().setPerformTremolo(false);
    EXPECT_FALSE(note->hasPlayableOrnament());
}

TEST(LMNotePlayback, OrnamentKeys)
{
    // E4 on the bottom line of a treble staff: the upper neighbour is F4, the lower D4.
    NoteOnStaff place;
    auto note = place.note(0);
    note->setKeyNote(64);
    auto turn = LMFermata::create(LMFermata::turnCode);
    note->setFermata(turn);
    // The turn fills the whole array, so no end mark follows it. Shorter ornaments put -1 after
    // their last key.
    std::array<int32_t, 5> out {};
    note->calculateOrnament(out);
    EXPECT_EQ(out, (std::array<int32_t, 5> {64, 65, 64, 62, 64}));

    note->removeFermata();
    auto trill = LMFermata::create(LMFermata::trillCode);
    // The sign's sharp raises the upper neighbour from 65 to 66.
    trill->setAccidental(2);
    note->setFermata(trill);
    // Filling with 9 makes it visible which slots the call wrote.
    out.fill(9);
    note->calculateOrnament(out);
    EXPECT_EQ(out[0], 64);
    EXPECT_EQ(out[1], 66);
    EXPECT_EQ(out[2], -1);

    note->removeFermata();
    // A tremolo repeats the note's own key instead of moving to a neighbour.
    note->setTremoloValue(2);
    out.fill(9);
    note->calculateOrnament(out);
    EXPECT_EQ(out[0], 64);
    EXPECT_EQ(out[1], 64);
    EXPECT_EQ(out[2], -1);

    // With neither sign nor tremolo, slot 1 is set to 0 and slot 2 is left untouched.
    note->setTremoloValue(0);
    out.fill(9);
    note->calculateOrnament(out);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 9);
}

TEST(LMNotePlayback, TremoloBeamsPlayAtBothEnds)
{
    NoteOnStaff place;
    auto start = place.note(0);
    auto end = place.note(0);
    EXPECT_FALSE(start->isPlayableTremoloBeam());
    start->setStartsTremoloBeam(true);
    // The flag alone is not enough at the starting note; it also needs the beam object. The ending
    // note is playable with just its flag.
    EXPECT_FALSE(start->isPlayableTremoloBeam());
    start->setTremoloBeam(std::make_shared<LMTremoloBeam>());
    end->setEndsTremoloBeam(true);
    EXPECT_TRUE(start->isPlayableTremoloBeam());
    EXPECT_TRUE(end->isPlayableTremoloBeam());
    place.controller.getPreferences().setPerformTremoloBeam(false);
    EXPECT_FALSE(start->isPlayableTremoloBeam());
}

// Each higher code halves the value, from 8192 at 64 to 32 at 72, and 167 lasts as long as 67. One
// dot multiplies by 1.5 and two by 1.75, so 1024 becomes 1792; with three dots the plain 1024 is
// expected.
TEST(LMNotePlayback, OMDurationsAndCustomHeads)
{
    struct Row {
        int32_t code;
        int32_t dots;
        int32_t expected;
    };
    for (const Row row : {Row {68, 1, 768}, Row {67, 2, 1792}, Row {67, 3, 1024}, Row {64, 0, 8192},
             Row {72, 0, 32}, Row {167, 0, 1024}}) {
        SCOPED_TRACE(testing::Message() << row.code << " " << row.dots);
        auto note = LMNote::create(row.code);
        note->setDotted(row.dots);
        EXPECT_EQ(note->omDuration(), row.expected);
    }
    auto note = LMNote::create(LMNote::quarterCode);
    // Custom heads are the types from 16 to 255; these values lie just outside that range or at
    // zero.
    for (const int32_t head : {0, 15, 256}) {
        note->setHeadType(head);
        EXPECT_FALSE(note->hasCustomHead()) << head;
    }
    for (const int32_t head : {16, 255}) {
        note->setHeadType(head);
        EXPECT_TRUE(note->hasCustomHead()) << head;
    }
}

TEST(LMNotePlayback, LeftmostXCountsTheShownAccidental)
{
    auto note = LMNote::create(LMNote::wholeCode);
    note->setPointSize(24.0f);
    // The qualified call goes straight to the base class setter and passes by any version in
    // LMNote.
    note->LMImage::setx1(100.0f);
    EXPECT_FLOAT_EQ(note->furthestLeftPosition(), 100.0f - 3.6f);
    note->setAccidental(1);
    note->setAccOn(true);
    note->setAccPos(2);
    note->setShiftFlag(1);
    // A shown accidental moves the edge left from 96.4 to 80.08.
    EXPECT_FLOAT_EQ(note->furthestLeftPosition(), 100.0f - 3.6f - 1.5f - 6.0f - 6.72f - 2.1f);
    // Code 3 takes no room even with the shown flag on, and the column and shift set above then
    // count for nothing.
    note->setAccidental(3);
    note->setAccOn(true);
    EXPECT_FLOAT_EQ(note->furthestLeftPosition(), 100.0f - 3.6f);
}

}  // namespace
}  // namespace tessarel
