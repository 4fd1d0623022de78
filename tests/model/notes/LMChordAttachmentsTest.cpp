/*
 * Checks what a chord does with the things attached to it and to its members: the tuplet, tremolo
 * beam, articulation, fermatas and duration dot. Most tests build a chord on a test staff from a
 * list of steps, attach something to the chord or a member, and then look at the other side of the
 * link. Chord and members share this state, so a change on one side has to reach the other, or has
 * to be kept from it when a member is merely copied.
 */
#include "model/notes/LMChord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LMChordTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(LMChordAttachments, CleanUpKeepsOneMemberByKind)
{
    struct Row {
        size_t members;
        int32_t kind;
        std::vector<size_t> dropped;  // positions from the top
    };
    // The kind names the member to keep and the others are listed. Of four members, kind 0 keeps
    // the top one and kind 1 the second; of three, kind 2 keeps the lowest. Kind 1 on two members
    // keeps the top one, though, so the kind is not a plain index. A kind with no matching member
    // (7), or a chord of one, lists nothing.
    const Row rows[] {
        {4, 0, {1, 2, 3}},
        {4, 1, {0, 2, 3}},
        {2, 1, {1}},
        {3, 2, {0, 1}},
        {4, 7, {}},
        {1, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.members << " members, kind " << row.kind);
        NoteOnStaff place;
        std::vector<int32_t> steps;
        for (size_t i = 0; i < row.members; ++i)
            steps.push_back(8 - 2 * static_cast<int32_t>(i));
        auto chord = chordOf(place, steps);
        ASSERT_EQ(chord->noteList().size(), row.members);
        std::vector<std::shared_ptr<LMNote>> list;
        chord->cleansePart(list, row.kind);
        std::vector<std::shared_ptr<LMNote>> expected;
        // The positions are looked up after the call, so this also relies on cleansePart leaving
        // the chord's own list as it was and merely reporting the members.
        for (size_t position : row.dropped)
            expected.push_back(chord->noteList()[position]);
        EXPECT_EQ(list, expected);
    }
}

// The member in the score lends the tuplet to its copy only: copying must
// leave the score as it was.
TEST(LMChordAttachments, ACopiedFirstMemberCarriesTheChordsTupletAndTheMemberStaysAsItWas)
{
    NoteOnStaff place;
    auto chord = chordOf(place, {6, 2});
    auto tuplet = std::make_shared<LMTuplet>();
    chord->setTupletImage(tuplet);
    chord->setDrawsTuplet(true);
    auto first = chord->noteList().front();
    auto second = chord->noteList().back();
    // With the member's own flag off, a tuplet found on the copy can have come from the chord
    // alone.
    first->setDrawsTuplet(false);
    const auto held = first->tupletImage();
    const ArchiveContext copying {Controller::CutCopyDelete, 353, false};
    const ArchiveContext exactPaste {Controller::ExactPaste, 353, false};
    const auto copied = typedRoundTrip(first, copying, exactPaste);
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->drawsTuplet());
    EXPECT_NE(copied->tupletImage(), nullptr);
    EXPECT_FALSE(first->drawsTuplet());
    // Whatever the member held before must still be there, since the tuplet is lent just while the
    // copy is written.
    EXPECT_EQ(first->tupletImage(), held);
    second->setDrawsTuplet(false);
    // The loan is for the first member; a second one carrying it too would give the pasted notes
    // two tuplets.
    EXPECT_FALSE(typedRoundTrip(second, copying, exactPaste)->drawsTuplet());
}

TEST(LMChordAttachments, ReleasingAChordLetsItsTremoloPartnerGo)
{
    NoteOnStaff place;
    auto chord = chordOf(place, {6, 2});
    auto partner = place.note(0);
    chord->setTremoloBeam(std::make_shared<LMTremoloBeam>());
    chord->setStartsTremoloBeam(true);
    chord->setTremoloBeamTo(partner);
    partner->setEndsTremoloBeam(true);
    // The partner refers back to the chord by plain pointer, so preRelease has to clear it before
    // the chord goes, or the partner would point at a dead object.
    partner->setTremoloBeamFrom(chord.get());
    chord->preRelease();
    EXPECT_EQ(partner->tremoloBeamFrom(), nullptr);
    EXPECT_FALSE(partner->endsTremoloBeam());
    EXPECT_FALSE(chord->startsTremoloBeam());
}

TEST(LMChordAttachments, SignsOfTheChord)
{
    NoteOnStaff place;
    // The entry velocity is set to 50 and the chord's to 90, so the checks can tell a reset from a
    // velocity left alone.
    place.controller.getPreferences().setCurrentVel(50);
    auto chord = chordOf(place, {6, 2});
    chord->setNoteVelocity(90);
    chord->addArticulationImage(LMArticulation::create(120));
    EXPECT_TRUE(chord->hasArticulation());
    EXPECT_EQ(chord->articulation()->noteAssoc(), chord.get());
    // An accent starts again from the entry velocity, which playback raises.
    EXPECT_EQ(chord->noteList().front()->velocity(), 50);
    chord->setNoteVelocity(90);
    // A second articulation frees the first: members return to the entry velocity
    // and then play as short as a staccato asks.
    chord->addArticulationImage(LMArticulation::create(121));
    EXPECT_EQ(chord->articulation()->routineCode(), 121);
    for (const auto& member : chord->noteList()) {
        EXPECT_EQ(member->velocity(), 50);
        EXPECT_EQ(member->relDur(), 0.5f);
    }

    chord->addFermata(LMFermata::create(440));
    // A second fermata is chained behind the first as its next symbol. addFermataSoft instead
    // replaces the whole chain, so 450 ends up first with nothing after it.
    chord->addFermata(LMFermata::create(456));
    EXPECT_EQ(chord->fermata()->nextSymbol()->routineCode(), 456);
    chord->addFermataSoft(LMFermata::create(450));
    EXPECT_EQ(chord->fermata()->routineCode(), 450);
    EXPECT_EQ(chord->fermata()->nextSymbol(), nullptr);
    // A member hands new signs to the chord, and plays the chord's ornaments.
    EXPECT_EQ(chord->noteList().back()->getPlayableOrnament(), chord->fermata().get());
}

TEST(LMChordAttachments, TremoloTagAndOMDuration)
{
    struct Row {
        int32_t strokes;
        const char* tag;
    };
    // The tag's number doubles with each stroke, from 8 for one to 64 for four. A count beyond
    // four falls back to 8.
    for (const Row row : {Row {1, "\\trem<8>("}, Row {2, "\\trem<16>("}, Row {3, "\\trem<32>("},
             Row {4, "\\trem<64>("}, Row {5, "\\trem<8>("}}) {
        auto chord = LMChord::create();
        chord->setTremoloValue(row.strokes);
        std::string text;
        chord->buildGuidoTrem(text);
        EXPECT_EQ(text, row.tag) << row.strokes;
    }
    NoteOnStaff place;
    auto chord = chordOf(place, {4, 0});
    chord->mainNote()->setDotted(1);
    // 1536 is 1024 and half as much again: the dot set on the main note lengthens the chord.
    EXPECT_EQ(chord->omDuration(), 1536);
}

}  // namespace
}  // namespace tessarel
