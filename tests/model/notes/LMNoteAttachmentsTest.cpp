/*
 * Checks what a note carries besides its pitch and length: fermatas, the slur flag, follower data,
 * eighth-tone accidentals, staff position, and conversion to a grace note and back. Several cases
 * join a member note to a chord note with setChord, because part of this state is kept on the
 * chord or read from it. Tests that need a staff or a score take them from NoteOnStaff.
 */
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include "model/beams/LMTuplet.h"
#include "model/notes/GFWDData.h"
#include "model/notes/LMGraceNote.h"
#include "model/signs/LMFermata.h"
#include "tests/support/LMNoteTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

TEST(LMNoteAttachments, SignsChainOnTheNoteOrGoToItsChord)
{
    auto note = LMNote::create(LMNote::quarterCode);
    auto first = LMFermata::create(440);
    auto second = LMFermata::create(456);
    note->addFermata(first);
    // The soft form appends: fermata() stays on the first sign, and the second is reached through
    // its nextSymbol while still naming the note as its owner.
    note->addFermataSoft(second);
    EXPECT_TRUE(note->hasFermata());
    EXPECT_EQ(note->fermata(), first);
    EXPECT_EQ(first->nextSymbol(), second);
    EXPECT_EQ(second->noteAssoc(), note.get());

    auto chord = LMNote::create(LMNote::chordCode);
    auto member = LMNote::create(LMNote::quarterCode);
    member->setChord(chord.get());
    member->addFermata(LMFermata::create(440));
    EXPECT_FALSE(member->hasFermata());
    EXPECT_TRUE(chord->hasFermata());

    note->removeFermata();
    EXPECT_FALSE(note->hasFermata());
    EXPECT_EQ(note->fermata(), nullptr);
    // Freeing after the removal must be harmless, as nothing is attached by then.
    note->freeFermata();
    EXPECT_FALSE(note->hasFermata());
}

TEST(LMNoteAttachments, SlurFlagAndFollowerData)
{
    auto note = LMNote::create(LMNote::quarterCode);
    // A null slur still raises the flag, so hasSlur does not depend on a slur object being there.
    note->setSlur(nullptr);
    EXPECT_TRUE(note->hasSlur());
    note->setHasSlur(false);
    EXPECT_FALSE(note->hasSlur());

    auto chord = LMNote::create(LMNote::chordCode);
    chord->setHasSlur(true);
    note->setChord(chord.get());
    note->setHasSlur(true);
    // Called on the member, this must clear the chord's flag as well as its own.
    note->clearSlur();
    EXPECT_FALSE(note->hasSlur());
    EXPECT_FALSE(chord->hasSlur());

    auto data = std::make_shared<GFWDData>();
    note->setGFWDData(data);
    ASSERT_NE(note->gfwdData(), nullptr);
    // The note ends up with another object than the one passed in, so later edits through the
    // caller's pointer cannot be relied on to reach it.
    EXPECT_NE(note->gfwdData(), data);
    note->setImageID(17);
    note->saveIDDuringCopy();
    EXPECT_EQ(note->saveID(), 17);
}

TEST(LMNoteAttachments, EighthTonesFoldIntoTheAccidental)
{
    struct Row {
        float deviation;
        int32_t accidental;
        int32_t expected;
    };
    // Only certain pairs of deviation and accidental have a combined sign. 0.25 on 1 gives 21, but
    // 0.25 on 2 stays 2, and a deviation such as 0.3 leaves the accidental alone.
    const Row rows[] {
        {0.25f, 1, 21},
        {0.25f, 2, 2},
        {0.25f, 3, 17},
        {0.5f, -1, 5},
        {0.75f, 0, 20},
        {-0.25f, -2, -2},
        {-0.25f, 2, 23},
        {-0.5f, 1, 6},
        {-0.75f, 2, 22},
        {1.5f, -2, 5},
        {1.5f, 1, 1},
        {-1.5f, 0, 4},
        {-1.5f, -1, -1},
        {0.3f, 1, 1},
        {0.25f, 6, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.deviation << " on " << row.accidental);
        auto note = LMNote::create(LMNote::quarterCode);
        note->setAccidental(row.accidental);
        // Starts switched off, so adjustEightTone has to switch the display on itself, even in
        // rows where the accidental's number does not change.
        note->setAccOn(false);
        note->adjustEightTone(row.deviation);
        EXPECT_EQ(note->accidental(), row.expected);
        EXPECT_EQ(note->accOn(), row.expected != 0 && row.expected != 3);
    }
}

TEST(LMNoteAttachments, ReplacingOnTheStaffKeepsTheStem)
{
    NoteOnStaff place;
    auto note = place.note(4);
    // A signed length, so the last check also fails if the stem flips to the other side of the
    // head.
    const float stem = note->y2() - note->y1();
    note->setSteps(6);
    note->adjustToStaffWithoutSlurs();
    EXPECT_FLOAT_EQ(note->y1(), place.yOfSteps(6));
    EXPECT_FLOAT_EQ(note->y2() - note->y1(), stem);
}

TEST(LMNoteAttachments, HandPlacedAccidentalsAskTheChord)
{
    auto chord = LMNote::create(LMNote::chordCode);
    auto member = LMNote::create(LMNote::quarterCode);
    EXPECT_FALSE(member->isAccAdjusted());
    member->setChord(chord.get());
    // Set on the chord alone: the member answers true through its chord.
    chord->setAccAdjusted(true);
    EXPECT_TRUE(member->isAccAdjusted());
}

TEST(LMNoteAttachments, ConversionsGiveAFreshIdAndTheOldPlaces)
{
    NoteOnStaff place;
    auto note = place.note(2, LMNote::eighthCode);
    note->setImageID(place.score.nextID());
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->addNote(note.get());
    note->setTupletImage(tuplet);
    auto grace = note->convertToGraphicNote();
    ASSERT_TRUE(std::dynamic_pointer_cast<LMGraceNote>(grace));
    EXPECT_EQ(grace->routineCode(), 168);
    EXPECT_NE(grace->imageID(), note->imageID());
    EXPECT_EQ(grace->steps(), 2);
    // Conversion makes a new note object, so the tuplet must be pointed at the replacement, both
    // on the way to the grace note and on the way back.
    EXPECT_EQ(tuplet->startNote(), grace.get());
    auto regular = grace->convertToRegularNote();
    EXPECT_EQ(regular->routineCode(), LMNote::eighthCode);
    EXPECT_EQ(tuplet->startNote(), regular.get());
}

}  // namespace
}  // namespace tessarel
