/*
 * Checks how a note's length follows from its rhythm, dots, tuplets and ties, and how sounding
 * length, velocity, tremolo offset, dot position and tie shape change. Most notes come from
 * noteOfRhythm; those that depend on preferences come from NoteOnStaff, whose controller holds
 * them. A tie is a flag plus a link to the next note, and that link keeps the next note alive, so
 * tests that build a loop cut it again before they end.
 */
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include "model/notes/ExtendedData.h"
#include "tests/support/LMNoteTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// The rhythm counts halvings from the whole note: the length is 4 divided by 2 to the rhythm, so 2
// gives 1, -1 gives 8 and 7 gives 0.03125. setRhythm replaces the value that the note was created
// with.
std::shared_ptr<LMNote> noteOfRhythm(int32_t rhythm)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->setRhythm(rhythm);
    return note;
}

TEST(LMNoteDurations, RhythmAndDots)
{
    auto note = noteOfRhythm(2);
    EXPECT_EQ(note->routineCode(), LMNote::quarterCode);
    EXPECT_EQ(note->noteDuration(), 1.0f);
    // Five additions but four different lengths: the fifth dot changes nothing, as four is the
    // limit.
    const float dotted[] = {1.5f, 1.75f, 1.875f, 1.9375f, 1.9375f};
    for (float expected : dotted) {
        note->addDot();
        EXPECT_EQ(note->noteDuration(), expected);
    }
    EXPECT_EQ(note->dotted(), 4);
    note->removeDot();
    EXPECT_EQ(note->noteDuration(), 1.875f);
    // Three dots are left at this point, so the last two calls check that the count stops at zero.
    for (int i = 0; i < 5; ++i)
        note->removeDot();
    EXPECT_EQ(note->dotted(), 0);
    EXPECT_EQ(note->noteDuration(), 1.0f);

    EXPECT_EQ(noteOfRhythm(-1)->noteDuration(), 8.0f);
    EXPECT_EQ(noteOfRhythm(7)->noteDuration(), 0.03125f);
}

TEST(LMNoteDurations, HalvingAndDoublingStopAtTheEnds)
{
    auto shortest = noteOfRhythm(7);
    // A deliberately wrong length. Halving cannot go below code 72, but it must still work the
    // length out again, giving 0.03125 and not half of 5.
    shortest->setQVDuration(5.0f);
    shortest->halveDuration();
    EXPECT_EQ(shortest->routineCode(), 72);
    EXPECT_EQ(shortest->noteDuration(), 0.03125f);
    shortest->doubleDuration();
    EXPECT_EQ(shortest->routineCode(), 71);
    EXPECT_EQ(shortest->noteDuration(), 0.0625f);

    auto longest = noteOfRhythm(-1);
    longest->doubleDuration();
    EXPECT_EQ(longest->routineCode(), 64);
    EXPECT_EQ(longest->noteDuration(), 8.0f);
    longest->halveDuration();
    EXPECT_EQ(longest->noteDuration(), 4.0f);
}

TEST(LMNoteDurations, DotsOfWholeValuesMoveRight)
{
    struct Row {
        int32_t code;
        int32_t dotHor;
    };
    // Codes 64 and 65 and their grace forms 164 and 165 get their dot shifted by one; shorter
    // values keep it at 0.
    const Row rows[] = {{64, 1}, {65, 1}, {164, 1}, {165, 1}, {66, 0}, {67, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        auto note = LMNote::create(row.code);
        note->setDotted(1);
        EXPECT_EQ(note->dotted(), 1);
        EXPECT_EQ(note->dotHor(), row.dotHor);
    }
}

TEST(LMNoteDurations, TupletsAndNestedTuplets)
{
    auto eighth = noteOfRhythm(3);
    eighth->setTupletValue(3);
    eighth->setInTimeOf(2);
    eighth->recalcDuration();
    EXPECT_EQ(eighth->noteDuration(), 0.33333f);

    auto sixteenth = noteOfRhythm(4);
    sixteenth->setTupletValue(3);
    sixteenth->setInTimeOf(2);
    sixteenth->setTupletValue2(5);
    sixteenth->setInTimeOf2(4);
    // Both ratios apply: 0.25 * 2/3 * 4/5 = 0.13333. The end position follows the length, as the
    // note begins at beat 0.
    sixteenth->recalcDuration();
    EXPECT_EQ(sixteenth->noteDuration(), 0.13333f);
    EXPECT_EQ(sixteenth->endBeatPos(), 0.13333f);

    auto dottedTriplet = noteOfRhythm(2);
    dottedTriplet->setTupletValue(3);
    dottedTriplet->setInTimeOf(2);
    // No recalcDuration is needed here, because adding a dot works the length out again with the
    // triplet included: 1.5 * 2/3 = 1.
    dottedTriplet->addDot();
    EXPECT_EQ(dottedTriplet->noteDuration(), 1.0f);

    // A ratio a damaged file left at 0 counts as no tuplet.
    auto broken = noteOfRhythm(2);
    broken->setTupletValue(0);
    broken->recalcDuration();
    EXPECT_EQ(broken->noteDuration(), 1.0f);
}

TEST(LMNoteDurations, DotPositionsSetByHand)
{
    auto note = noteOfRhythm(2);
    // Code 7 only marks the dot as placed by hand. Codes 1 and 2 move it one step down and up in
    // dotHor, and codes 3 and 4 one step up and down in dotVert. The steps add up: after one 1,
    // two 2s end at +1.
    note->shiftDotPos(7);
    EXPECT_TRUE(note->manualDot());
    EXPECT_EQ(note->dotHor(), 0);
    EXPECT_EQ(note->dotVert(), 0);
    note->shiftDotPos(1);
    EXPECT_EQ(note->dotHor(), -1);
    note->shiftDotPos(2);
    note->shiftDotPos(2);
    EXPECT_EQ(note->dotHor(), 1);
    note->shiftDotPos(3);
    EXPECT_EQ(note->dotVert(), 1);
    note->shiftDotPos(4);
    note->shiftDotPos(4);
    EXPECT_EQ(note->dotVert(), -1);
}

// Three quarters tied together, and a lone quarter.
struct TieChain {
    TieChain()
    {
        for (auto& note : notes)
            note = noteOfRhythm(2);
        for (int i = 0; i < 2; ++i) {
            notes[i]->setStartsTie(true);
            notes[i]->setTiedTo(notes[i + 1]);
            notes[i + 1]->setEndsTie(true);
            notes[i + 1]->setTiedFrom(notes[i].get());
        }
    }
    // Cuts the forward links while the array still holds all three notes.
    ~TieChain()
    {
        for (auto& note : notes)
            note->setTiedTo(nullptr);
    }
    std::shared_ptr<LMNote> notes[3];
};

TEST(LMNoteDurations, TieChainsCountFromTheirFirstNote)
{
    TieChain chain;
    struct Row {
        int index;
        float full;
        float connected;
        float added;
    };
    // For three tied quarters, fullDuration gives the whole chain at its first note and 0 at the
    // notes tied into. connectedDuration counts from the asked note to the end: 3, 2, 1.
    // addDuration agrees with it inside a chain, but gives 0 for a note without ties, as checked
    // below.
    const Row rows[] = {{0, 3.0f, 3.0f, 3.0f}, {1, 0.0f, 2.0f, 2.0f}, {2, 0.0f, 1.0f, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const LMNote& note = *chain.notes[row.index];
        EXPECT_EQ(note.fullDuration(), row.full);
        EXPECT_EQ(note.connectedDuration(), row.connected);
        EXPECT_EQ(note.addDuration(), row.added);
    }
    auto lone = noteOfRhythm(2);
    EXPECT_EQ(lone->fullDuration(), 1.0f);
    EXPECT_EQ(lone->addDuration(), 0.0f);
    EXPECT_EQ(lone->connectedDuration(), 1.0f);
}

TEST(LMNoteDurations, ATieChainThatRunsBackIntoItselfEnds)
{
    auto first = noteOfRhythm(2);
    auto second = noteOfRhythm(1);
    // The first note is not marked as ending a tie, although the loop comes back to it, so it
    // still counts as the head of the chain and fullDuration is not 0.
    first->setStartsTie(true);
    second->setStartsTie(true);
    second->setEndsTie(true);
    first->setTiedTo(second);
    second->setTiedTo(first);
    // A quarter and a half make 3 from either note: the walk must stop when it meets a note it has
    // already counted.
    EXPECT_EQ(first->fullDuration(), 3.0f);
    EXPECT_EQ(first->connectedDuration(), 3.0f);
    EXPECT_EQ(second->addDuration(), 3.0f);
    // The walks that take a chain apart see each note once.
    EXPECT_EQ(first->notesTiedAfter(), (std::vector<LMNote*> {second.get()}));
    EXPECT_EQ(second->notesTiedAfter(), (std::vector<LMNote*> {first.get()}));
    second->setTiedTo(nullptr);  // let both go
}

TEST(LMNoteDurations, NotesTiedAfterFollowTheChainAndStopAtARepeat)
{
    auto a = noteOfRhythm(2);
    auto b = noteOfRhythm(2);
    auto c = noteOfRhythm(2);
    for (auto* note : {a.get(), b.get()})
        note->setStartsTie(true);
    a->setTiedTo(b);
    b->setTiedTo(c);
    EXPECT_EQ(a->notesTiedAfter(), (std::vector<LMNote*> {b.get(), c.get()}));
    EXPECT_TRUE(c->notesTiedAfter().empty());
    // A damaged chain that loops back into its middle: c ties on to b again.
    c->setStartsTie(true);
    // The loop does not include the starting note a, so comparing against the start alone would
    // never end the walk; it has to remember each note it has passed.
    c->setTiedTo(b);
    EXPECT_EQ(a->notesTiedAfter(), (std::vector<LMNote*> {b.get(), c.get()}));
    EXPECT_EQ(a->connectedDuration(), 3.0f);
    // A note tied to itself.
    auto self = noteOfRhythm(2);
    self->setStartsTie(true);
    self->setTiedTo(self);
    // The starting note is left out of its own list, yet its length is still counted once.
    EXPECT_TRUE(self->notesTiedAfter().empty());
    EXPECT_EQ(self->connectedDuration(), 1.0f);
    self->setTiedTo(nullptr);
    c->setTiedTo(nullptr);
}

TEST(LMNoteDurations, SoundingLength)
{
    NoteOnStaff on;
    auto quarter = on.note(4);
    quarter->setRhythm(2);
    auto half = on.note(4);
    half->setRhythm(1);
    quarter->setStartsTie(true);
    quarter->setTiedTo(half);
    half->setEndsTie(true);
    // The chain's 3 quarters lose 0.125 in total. Scaling the whole chain by 0.875 would give
    // 2.625 instead, so a long tie is not shortened in proportion.
    EXPECT_FLOAT_EQ(quarter->midiDuration(false), 2.875f);
    EXPECT_FLOAT_EQ(quarter->midiDuration(true), 3.0f);

    auto glissando = on.note(4);
    glissando->setRhythm(2);
    glissando->setStartsGliss(true);
    glissando->setGlissTo(half);
    // Glissandi are played by default; without them the note sounds as any other.
    on.controller.getPreferences().setPerformGlissando(false);
    EXPECT_FLOAT_EQ(glissando->midiDuration(false), 0.875f);
    on.controller.getPreferences().setPerformGlissando(true);
    // A glissando that is played loses only 0.0625 of its quarter, half of what an ordinary
    // quarter loses.
    EXPECT_FLOAT_EQ(glissando->midiDuration(false), 0.9375f);
    quarter->setTiedTo(nullptr);
}

TEST(LMNoteDurations, VelocityArticulationsAndMuting)
{
    NoteOnStaff on;
    auto note = on.note(4);
    note->setNoteVelocity(100);
    // 100 + 30 stops at 120. The stored value is the limited one, since taking off 50 then gives
    // 70 and not 80.
    note->addVelocity(30);
    EXPECT_EQ(note->velocity(), 120);
    note->addVelocity(-50);
    EXPECT_EQ(note->velocity(), 70);

    // Differs from the note's own 70, so the checks below can tell a reset to the preference from
    // a velocity left alone.
    on.controller.getPreferences().setCurrentVel(90);
    note->setHasArticulation(true);
    note->setRelDuration(0.5f);
    // Removing only drops the flag: velocity and relative length keep their values. Freeing an
    // attached articulation also resets them, to the current velocity of 90 and to 0.875.
    note->removeArticulation();
    EXPECT_FALSE(note->hasArticulation());
    EXPECT_EQ(note->velocity(), 70);
    EXPECT_EQ(note->relDur(), 0.5f);

    note->freeArticulation();  // nothing attached any more: nothing changes
    EXPECT_EQ(note->velocity(), 70);
    note->setHasArticulation(true);
    note->freeArticulation();
    EXPECT_EQ(note->velocity(), 90);
    EXPECT_EQ(note->relDur(), 0.875f);

    note->setIsMuted(true);
    EXPECT_TRUE(note->isMuted());
    // Once the note is an extended one, the answer comes from its ExtendedData, which starts out
    // not muted, and the note's own flag no longer counts.
    note->setExtendedData(std::make_shared<ExtendedData>());
    note->setIsExtendedNote(true);
    EXPECT_FALSE(note->isMuted());
}

TEST(LMNoteDurations, ExtendedDataFollowsVelocityAndFullDuration)
{
    auto note = noteOfRhythm(2);
    auto data = std::make_shared<ExtendedData>();
    note->setExtendedData(data);
    note->setIsExtendedNote(true);
    note->setNoteVelocity(33);
    EXPECT_EQ(data->getVelocity(), 33);
    // Sets the length and makes the note sound for all of it, with a relative length of 1. The
    // extended data holds the same length in thousandths, so 1.5 becomes 1500.
    note->setFullDuration(1.5f);
    EXPECT_EQ(note->noteDuration(), 1.5f);
    EXPECT_EQ(note->relDur(), 1.0f);
    EXPECT_EQ(data->getDuration(), 1500);
}

TEST(LMNoteDurations, TremoloStrokeOffsetsFollowTheValue)
{
    struct Row {
        int32_t code;
        int32_t offset;
    };
    const Row rows[] = {{67, 9}, {68, 1}, {69, 2}, {70, 3}, {71, 4}, {72, 4}, {168, 1}, {172, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        auto note = LMNote::create(row.code);
        // A marker value: code 67 is expected to keep it, while the shorter values overwrite it
        // with 1 to 4. Code 72 shares the 4 of code 71, and grace codes follow the ordinary ones.
        note->setTremOffset(9);
        note->setTremolo(2);
        EXPECT_EQ(note->tremolo(), 2);
        EXPECT_EQ(note->tremOffset(), row.offset);
    }
    auto note = LMNote::create(68);
    // Unlike setTremolo, this stores the value without touching the offset.
    note->setTremoloValue(3);
    EXPECT_EQ(note->tremOffset(), 0);
}

TEST(LMNoteDurations, TieShapeAdjustments)
{
    auto note = noteOfRhythm(2);
    // Moves both ends of the tie by 2. The later change of 1 to the second end alone makes that
    // one 3, while the first stays at 2.
    note->shiftTieHeight(2);
    note->alterTieHeight(3);
    note->alterTieStartX(-1);
    note->alterTieEndX(4);
    note->alterTieYOffset2(1);
    EXPECT_EQ(note->tieYOffset(), 2);
    EXPECT_EQ(note->tieYOffset2(), 3);
    EXPECT_EQ(note->tieHeight(), 3);
    EXPECT_EQ(note->tieStartX(), -1);
    EXPECT_EQ(note->tieEndX(), 4);
}

}  // namespace
}  // namespace tessarel
