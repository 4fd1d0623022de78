// Numbered and early-notation notes built from western notes and rests in a
// key, their playback events, and tie chains that a file links back on
// themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/NoteEventSink.h"

namespace tessarel {
namespace {

// One event as the player receives it, used for expected events as well as recorded ones.
struct CypherHeardNote {
    int32_t key;
    float duration;
    float time;
};

// What a note sends to the player, in order.
class CypherHeardNotes : public NoteEventSink {
public:
    // Velocity and voice are the same in all these tests and are checked here, so the recorded
    // events need just key, duration and time. Callers have to pass voice 3 to addNotes.
    void addANoteAtInVoice(const LMImage& note, int32_t key, int32_t velocity, float duration, float time,
        int32_t voice) override
    {
        (void)note;
        EXPECT_EQ(velocity, 64);
        EXPECT_EQ(voice, 3);
        heard.push_back({key, duration, time});
    }
    std::vector<CypherHeardNote> heard;
};

// Steps count from E4 as 0. The step and the key are set separately, so a case can pair one
// written step with different sounding keys and see which accidental the conversion finds.
std::shared_ptr<LMNote> conversionNote(int32_t steps, int32_t key, float duration = 1.0f, int32_t tuplet = 1)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->setClef(10);
    note->setSteps(steps);
    note->setKeyNote(key);
    note->setQVDuration(duration);
    note->setTupletValue(tuplet);
    return note;
}

TEST(LMCypherConversion, DegreesOctavesAndWrittenAccidentalsInAKey)
{
    struct Case {
        const char* name;
        int32_t key;
        int32_t steps;
        int32_t midi;
        int32_t degree;
        int32_t octave;
        int32_t accidental;
    };
    // The octave counts from the key's tonic, not from C. In G the tonic is G4, so F4 is degree 7
    // of the octave below, -1. An accidental of 3 means that no sign is needed, 0 is a natural and
    // 1 a sharp. G major already has F-sharp, 66, so the key 65 on the same step needs a natural.
    const std::vector<Case> cases {
        {"E4 in C", 0, 0, 64, 3, 0, 3},
        {"C5 in C", 0, 5, 72, 1, 1, 3},
        {"B3 in C", 0, -3, 59, 7, -1, 3},
        {"F4 in G is a natural", 1, 1, 65, 7, -1, 0},
        {"F-sharp 4 in G needs none", 1, 1, 66, 7, -1, 3},
        {"B3 in B", 5, -3, 59, 1, 0, 3},
        {"C-flat 4 in C-flat", -7, -2, 59, 1, 0, 3},
        {"C-sharp 4 in C", 0, -2, 61, 1, 0, 1},
        {"B-flat 4 in F needs none", -1, 4, 70, 4, 0, 3},
        {"B natural 4 in F", -1, 4, 71, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LMCypher note;
        auto source = conversionNote(c.steps, c.midi);
        EXPECT_TRUE(note.createCypherFromInKey(*source, c.key));
        ASSERT_NE(note.cypher(), nullptr);
        EXPECT_EQ(note.cypher()->scaleDegree(), c.degree);
        EXPECT_EQ(note.cypher()->octave(), c.octave);
        EXPECT_EQ(note.cypher()->cypherAccidental(), c.accidental);
        EXPECT_EQ(note.cypher()->key(), c.key);
        EXPECT_EQ(note.cypher()->pitch(), c.midi) << "the note keeps its own key";
        EXPECT_FALSE(note.cypher()->accBracketOn());
    }
}

TEST(LMCypherConversion, DurationKindsFromLengthsAndTuplets)
{
    struct Case {
        const char* name;
        float duration;
        int32_t tuplet;
        int32_t type;
    };
    // The type is an index into noteDurationArray, checked below. Tuplet lengths are first taken
    // back to their written value: 0.33333 x 3/2 is about 0.5, index 6, and 0.2 x 5/4 = 0.25,
    // index 8. The match must allow for rounding, since 0.33333 gives slightly less than 0.5.
    const std::vector<Case> cases {
        {"quarter", 1.0f, 1, 4},
        {"dotted quarter", 1.5f, 1, 3},
        {"dotted eighth", 0.75f, 1, 5},
        {"eighth", 0.5f, 1, 6},
        {"triplet eighth", 0.33333f, 3, 6},
        {"triplet eighth of a third", 1.0f / 3.0f, 3, 6},
        {"triplet quarter", 0.66667f, 3, 4},
        {"quintuplet sixteenth", 0.2f, 5, 8},
        {"dotted sixteenth", 0.375f, 1, 7},
        {"thirty-second", 0.125f, 1, 9},
        {"a length of no kind keeps the quarter", 0.3f, 1, 4},
        {"a half keeps the quarter (extenders carry the rest)", 2.0f, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LMCypher note;
        note.createCypherFromInKey(*conversionNote(0, 64, c.duration, c.tuplet), 0);
        EXPECT_EQ(note.cypher()->noteType(), c.type);
    }
    EXPECT_EQ(CypherStruct::noteDurationArray,
        (std::array<float, 10> {4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.375f, 0.25f, 0.125f}));
}

TEST(LMCypherConversion, RestsExtendersAndKeysWithoutATonic)
{
    LMCypher rest;
    auto source = LMRest::create(LMRest::quarterCode);
    // Half a quarter, to show that the type follows the duration that is set and not the quarter
    // code the rest was made with.
    source->setQVDuration(0.5f);
    EXPECT_TRUE(rest.createCypherFromInKey(*source, 2));
    EXPECT_EQ(rest.cypher()->scaleDegree(), CypherStruct::restDegree);
    EXPECT_EQ(rest.cypher()->pitch(), 0);
    EXPECT_EQ(rest.cypher()->noteType(), 6);

    LMCypher dash;
    dash.createExtenderCypherFromInKey(*conversionNote(0, 64), -3);
    EXPECT_EQ(dash.cypher()->scaleDegree(), CypherStruct::extenderDegree);
    // Rests carry pitch 0 and extenders -1; the playback test below relies on both being silent.
    EXPECT_EQ(dash.cypher()->pitch(), -1);
    EXPECT_EQ(dash.cypher()->noteType(), 3);
    EXPECT_EQ(dash.cypher()->key(), -3);
    EXPECT_FALSE(dash.cypher()->hasAccidental());

    // A custom key signature has no tonic: C's is taken, and the caller is told.
    for (const int32_t custom : {8, 9}) {
        LMCypher note;
        // The false return reports the missing tonic, yet the descriptor is still filled in: E4
        // becomes degree 3, as in C.
        EXPECT_FALSE(note.createCypherFromInKey(*conversionNote(0, 64), custom)) << custom;
        EXPECT_EQ(note.cypher()->scaleDegree(), 3);
        EXPECT_EQ(note.cypher()->octave(), 0);
        EXPECT_EQ(LMCypher::tonicKey(custom), 60);
        EXPECT_EQ(LMCypher::tonicStep(custom), 35);
    }
    // The tonic of two flats is B-flat 4, key 70. The tonic of five sharps is B3, one step below
    // the 35 of C4.
    EXPECT_EQ(LMCypher::tonicKey(-2), 70);
    EXPECT_EQ(LMCypher::tonicStep(5), 34);
    // Degrees outside 0-9 have no key.
    for (const int32_t degree : {-1, 10, 100})
        EXPECT_EQ(LMCypher::getPitch(degree, 0, 60, 3), 0) << degree;
}

OrnStruct cypherConversionOrnament(int32_t pitch)
{
    OrnStruct figure;
    figure.setScaleDegree(1);
    figure.setPitch(pitch);
    return figure;
}

// The pitch is set directly, without a conversion, so a test can also pass 0 for a rest or -1 for
// an extender.
std::shared_ptr<LMCypher> cypherConversionPlayed(float beat, int32_t pitch, const CypherStruct& descriptor = {})
{
    auto note = std::make_shared<LMCypher>();
    note->setCypher(descriptor);
    note->setBeatPos(beat);
    note->setQVDuration(1.0f);
    note->setPitch(pitch);
    return note;
}

TEST(LMCypherPlayback, OrnamentsPlayOnlyAsAChainThenTheGiftThenTheNote)
{
    struct Case {
        const char* name;
        std::vector<int32_t> slots;  // entry slots filled: 2 orn1, 1 orn2, 0 orn3, 4 gift
        std::vector<CypherHeardNote> heard;
    };
    // Onset 10 + 2 × beat 1 = 12; the note sounds 0.95.
    const std::vector<Case> cases {
        {"plain", {}, {{63, 0.95f, 12.0f}}},
        {"orn1", {2}, {{65, 0.0625f, 11.9375f}, {63, 0.95f, 12.0f}}},
        {"orn2 without orn1 plays no ornament", {1}, {{63, 0.95f, 12.0f}}},
        {"all three", {2, 1, 0},
            {{65, 0.0625f, 11.9375f}, {66, 0.0625f, 11.875f}, {67, 0.0625f, 11.8125f}, {63, 0.95f, 12.0f}}},
        {"orn1 and orn3 without orn2", {2, 0}, {{65, 0.0625f, 11.9375f}, {63, 0.95f, 12.0f}}},
        {"gift", {4}, {{70, 0.0625f, 12.8875f}, {63, 0.95f, 12.0f}}},
    };
    // Indexed by slot; no case uses slot 3. With the transposition of 3 in the call below, slots
    // 2, 1, 0 and 4 sound as 65, 66, 67 and 70.
    const int32_t pitchOfSlot[] {64, 63, 62, 0, 67};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CypherStruct descriptor;
        for (const int32_t slot : c.slots)
            descriptor.passOrnStruct(cypherConversionOrnament(pitchOfSlot[slot]), slot);
        CypherHeardNotes player;
        // The first 3 is added to the keys, so 60 sounds as 63; 10 and 2 are the start and the
        // length of a beat that give the onset of 12; the last 3 is the voice.
        cypherConversionPlayed(1.0f, 60, descriptor)->addNotes(player, 3, 10.0f, 2.0f, 3);
        // Stops the test on a wrong count, because the loop below indexes both lists.
        ASSERT_EQ(player.heard.size(), c.heard.size());
        for (std::size_t k = 0; k < c.heard.size(); ++k) {
            EXPECT_EQ(player.heard[k].key, c.heard[k].key) << k;
            EXPECT_NEAR(player.heard[k].duration, c.heard[k].duration, 1e-5) << k;
            EXPECT_NEAR(player.heard[k].time, c.heard[k].time, 1e-5) << k;
        }
    }
}

TEST(LMCypherPlayback, RestsExtendersAndNotesATieArrivesAtAreSilent)
{
    auto first = cypherConversionPlayed(0.0f, 64);
    auto second = cypherConversionPlayed(1.0f, 64);
    // Both ends of the tie are set, as the first note needs the link to add up the chain and the
    // second needs its mark to stay silent. The first then sounds 0.95 x (1 + 1) = 1.9.
    first->setStartsTie(true);
    first->setTiedTo(second.get());
    second->setEndsTie(true);
    second->setTiedFrom(first.get());
    CypherHeardNotes player;
    first->addNotes(player, 0, 0.0f, 1.0f, 3);
    second->addNotes(player, 0, 0.0f, 1.0f, 3);
    cypherConversionPlayed(2.0f, 0)->addNotes(player, 0, 0.0f, 1.0f, 3);
    cypherConversionPlayed(3.0f, -1)->addNotes(player, 0, 0.0f, 1.0f, 3);
    ASSERT_EQ(player.heard.size(), 1u);
    EXPECT_EQ(player.heard[0].key, 64);
    EXPECT_NEAR(player.heard[0].duration, 1.9f, 1e-5) << "0.95 of the chain's two quarters";
}

TEST(LMAncientPlayback, TheAccidentalSoundsAndTheTieSignAddsABeat)
{
    struct Case {
        const char* name;
        int32_t steps;
        int32_t accidental;
        bool tieSign;
        std::vector<CypherHeardNote> heard;
    };
    // The key comes from the step and the accidental: F4 is 65 and a sharp makes it 66, B4 is 71
    // and a flat makes it 70. The tie sign needs no second note to link to; it adds a beat by
    // itself, 0.95 x (1 + 1) = 1.9.
    const std::vector<Case> cases {
        {"E4", 0, 3, false, {{64, 0.95f, 1.0f}}},
        {"F-sharp 4 is a glyph of its own", 1, 1, false, {{66, 0.95f, 1.0f}}},
        {"B-flat 4 sounds 70", 4, -1, false, {{70, 0.95f, 1.0f}}},
        {"a tie sign holds one beat more", 2, 3, true, {{67, 1.9f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = LMNote::create(LMNote::quarterCode);
        source->setSteps(c.steps);
        source->setAccidental(c.accidental);
        source->recalcDuration();
        LMAncient note;
        note.createAncientFrom(*source);
        note.ancient()->setHasTie(c.tieSign);
        note.setQVDuration(1.0f);
        note.setBeatPos(1.0f);
        CypherHeardNotes player;
        note.addNotes(player, 0, 0.0f, 1.0f, 3);
        ASSERT_EQ(player.heard.size(), 1u);
        EXPECT_EQ(player.heard[0].key, c.heard[0].key);
        EXPECT_NEAR(player.heard[0].duration, c.heard[0].duration, 1e-5);
        EXPECT_NEAR(player.heard[0].time, c.heard[0].time, 1e-5);
    }
    // A rest goes through the same conversion but sends nothing to the player.
    LMAncient rest;
    rest.createAncientFrom(*LMRest::create(LMRest::quarterCode));
    rest.setQVDuration(1.0f);
    CypherHeardNotes player;
    rest.addNotes(player, 0, 0.0f, 1.0f, 3);
    EXPECT_TRUE(player.heard.empty());
}

// Two notes each tied to the other, as a damaged file can link them: every
// duration still comes back, counting each note once.
template <typename Note>
void cypherConversionLoopEnds()
{
    Note a;
    Note b;
    a.setQVDuration(1.0f);
    b.setQVDuration(2.0f);
    // Both notes start a tie and neither ends one, so no flag stops a walk along the chain.
    for (Note* note : {&a, &b}) {
        note->setStartsTie(true);
        note->setEndsTie(false);
    }
    a.setTiedTo(&b);
    b.setTiedTo(&a);
    // The walk has to stop when it comes back to a note it has counted: 1 + 2 = 3 from either
    // side.
    EXPECT_FLOAT_EQ(a.fullDuration(), 3.0f);
    EXPECT_FLOAT_EQ(b.fullDuration(), 3.0f);
    EXPECT_FLOAT_EQ(a.addDuration(), 3.0f);
    // A note tied to itself.
    Note self;
    // The shortest loop: the note's own 1.5 is counted once and the link back to itself adds
    // nothing.
    self.setQVDuration(1.5f);
    self.setStartsTie(true);
    self.setTiedTo(&self);
    EXPECT_FLOAT_EQ(self.fullDuration(), 1.5f);
}

TEST(TabTieChain, ALoopedChainEndsInBothNoteClasses)
{
    // The two classes offer the same tie methods, so one template checks both and a change to
    // either chain walk is caught here.
    cypherConversionLoopEnds<LMCypher>();
    cypherConversionLoopEnds<LMAncient>();
}

}  // namespace
}  // namespace tessarel
