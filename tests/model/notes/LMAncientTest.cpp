// Early-notation notes: the descriptor built from a western note (glyph place,
// key, accidental, duration kind, circle and tie sign), what a chain sounds, and
// both archive forms read from bytes written by hand and written back.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "model/measures/MeasureInfo.h"
#include "model/notes/AncientStruct.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

TEST(AncientStruct, ANewDescriptorAndItsCopies)
{
    AncientStruct d;
    EXPECT_EQ(d.scaleDegree(), 1);
    EXPECT_EQ(d.noteType(), AncientStruct::quarterType);
    EXPECT_EQ(d.pitch(), 0);
    EXPECT_EQ(d.circleType(), AncientStruct::noCircle);
    EXPECT_EQ(d.addition(), 0);
    EXPECT_EQ(d.ancientAccidental(), AncientStruct::noAccidental);
    EXPECT_FALSE(d.hasTie());
    struct Kind {
        int32_t type;
        int32_t quarters;
    };
    // Types 0 to 3 last 4 minus the type in quarters, so type 1 gives 3. Types outside that range,
    // here 9 and -1, count as one quarter.
    for (const Kind k : {Kind {0, 4}, Kind {1, 3}, Kind {2, 2}, Kind {3, 1}, Kind {9, 1}, Kind {-1, 1}}) {
        d.setNoteType(k.type);
        EXPECT_EQ(d.numQuarters(), k.quarters) << k.type;
    }
    d.setScaleDegree(7);
    d.setHasTie(true);
    d.setAncientAccidental(-1);
    const auto copy = d.copyWithZone();
    // The original changes after the copy is taken; the copy must still answer 7, which shows that
    // the two share no state.
    d.setScaleDegree(2);
    EXPECT_EQ(copy->scaleDegree(), 7);
    EXPECT_TRUE(copy->hasTie());
    EXPECT_EQ(copy->ancientAccidental(), -1);
    // The scale has sixteen places, 0 to 15, running from B3 (59) to A5 (81). A place outside it
    // gives pitch 0 and is not clamped to the nearest end.
    EXPECT_EQ(AncientStruct::pitchFromScale(0), 59);
    EXPECT_EQ(AncientStruct::pitchFromScale(15), 81);
    EXPECT_EQ(AncientStruct::pitchFromScale(16), 0);
    EXPECT_EQ(AncientStruct::pitchFromScale(-1), 0);
}

// Builds the western note that the descriptors are made from. Steps count staff positions from E4
// at 0, so 2 is G4 and -3 is B3. The duration is computed from the note code at the end, so a test
// that wants another length must set it after this call.
std::shared_ptr<LMNote> lmAncientTestNote(int32_t code, int32_t steps, int32_t accidental, float beat)
{
    auto note = LMNote::create(code);
    note->setSteps(steps);
    note->setAccidental(accidental);
    note->setBeatPos(beat);
    note->recalcDuration();
    return note;
}

// Checks the place, key and sign that createAncientFrom picks for a pitch. The place is not the
// step plus a constant, because F-sharp has a place of its own in both octaves: step 1 gives 4 as
// F and 5 as F-sharp, and step 2 then gives 6. Past F-sharp 5 the offset grows again, so step 9
// gives 14.
TEST(LMAncient, DescriptorFromAWesternNote)
{
    struct Case {
        const char* name;
        int32_t steps;
        int32_t accidental;
        int32_t degree;
        int32_t key;
        int32_t ancientAccidental;
    };
    // The key is that of the glyph's place, without a sign that is kept beside it: B-flat 4 has
    // key 71 and sign -1, G-sharp 5 has key 79 and sign 1. F-sharp needs no sign since its place
    // already means 66 or 78. A last column of 3 means that no sign is carried. Notes beyond the
    // scale are held at its ends, places 0 and 15.
    const std::vector<Case> cases {
        {"E4", 0, 3, 3, 64, 3},
        {"F4", 1, 3, 4, 65, 3},
        {"F-sharp 4 has a glyph of its own", 1, 1, 5, 66, 3},
        {"G4", 2, 0, 6, 67, 3},
        {"B-flat 4 keeps its flat", 4, -1, 8, 71, -1},
        {"F-sharp 5", 8, 1, 13, 78, 3},
        {"G-sharp 5 keeps its sharp", 9, 1, 14, 79, 1},
        {"B3 at the bottom", -3, 3, 0, 59, 3},
        {"below the table", -6, 3, 0, 59, 3},
        {"A5", 10, 3, 15, 81, 3},
        {"high above", 14, 3, 15, 81, 3},
        {"a double sharp is not kept", 3, 2, 7, 69, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LMAncient ancient;
        ancient.createAncientFrom(*lmAncientTestNote(LMNote::quarterCode, c.steps, c.accidental, 1.0f));
        ASSERT_NE(ancient.ancient(), nullptr);
        EXPECT_EQ(ancient.ancient()->scaleDegree(), c.degree);
        EXPECT_EQ(ancient.ancient()->pitch(), c.key);
        // The key is stored twice, in the descriptor and in the note itself, and the two must
        // agree.
        EXPECT_EQ(ancient.pitch(), c.key);
        EXPECT_EQ(ancient.ancient()->ancientAccidental(), c.ancientAccidental);
        EXPECT_EQ(ancient.ancient()->noteType(), AncientStruct::quarterType);
    }
}

// Maps a length to a duration kind. Half and whole notes have no kind of their own: they become
// quarters with addition 1. A length that matches nothing, such as 1.75, also becomes a quarter
// but with addition 0, so the addition tells the two apart.
TEST(LMAncient, DurationKindsAndAdditions)
{
    struct Case {
        const char* name;
        float duration;
        int32_t tuplet;
        int32_t type;
        int32_t addition;
    };
    const std::vector<Case> cases {
        {"half", 2.0f, 1, 4, 1},
        {"whole", 4.0f, 1, 4, 1},
        {"dotted quarter", 1.5f, 1, 3, 0},
        {"eighth", 0.5f, 1, 6, 0},
        {"dotted eighth", 0.75f, 1, 5, 0},
        {"triplet eighth counts as an eighth", 1.0f / 3.0f, 3, 6, 0},
        {"quintuplet sixteenth counts as a sixteenth", 0.2f, 5, 8, 0},
        {"thirty-second", 0.125f, 1, 9, 0},
        {"a length of no kind stays a quarter", 1.75f, 1, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto note = lmAncientTestNote(LMNote::quarterCode, 0, 3, 1.0f);
        // Replaces the quarter's length that the helper computed. For tuplets this is the sounding
        // length, and the kind follows the written one: 1/3 in a triplet is 1/3 x 3/2 = 0.5, an
        // eighth, and 0.2 in a quintuplet is 0.2 x 5/4 = 0.25, a sixteenth.
        note->setQVDuration(c.duration);
        note->setTupletValue(c.tuplet);
        LMAncient ancient;
        ancient.createAncientFrom(*note);
        EXPECT_EQ(ancient.ancient()->noteType(), c.type);
        EXPECT_EQ(ancient.ancient()->addition(), c.addition);
    }
}

TEST(LMAncient, RestsCirclesAndTieSigns)
{
    auto rest = LMRest::create(LMRest::quarterCode);
    rest->recalcDuration();
    LMAncient fromRest;
    // A pitch is set beforehand so that the zero expected below proves that building from a rest
    // clears it.
    fromRest.setPitch(70);
    fromRest.createAncientFrom(*rest);
    EXPECT_EQ(fromRest.ancient()->scaleDegree(), AncientStruct::restDegree);
    EXPECT_EQ(fromRest.ancient()->pitch(), 0);
    EXPECT_EQ(fromRest.pitch(), 0);

    MeasureInfo info;
    ASSERT_TRUE(info.setTimeSig(4, 4));
    ASSERT_EQ(info.numBeats(), 4);
    struct Case {
        float beat;
        int32_t circle;
    };
    // In 4/4 the first beat gets 0, the third and fourth beats (2.0 and 3.0) get 1, and the second
    // beat gets 2. The offbeat 2.5 also gets 2, so the fraction counts and the beat is not simply
    // cut to a whole number.
    for (const Case c : {Case {0.0f, 0}, Case {2.0f, 1}, Case {3.0f, 1}, Case {1.0f, 2}, Case {2.5f, 2}}) {
        LMAncient ancient;
        // The circle is stored in the descriptor, so one has to be in place before the beat is
        // set.
        ancient.setAncient(AncientStruct {});
        ancient.setAncientBeatFrom(c.beat, &info);
        EXPECT_EQ(ancient.ancient()->circleType(), c.circle) << c.beat;
    }

    // Beat 3 followed by beat 0 puts the tied pair on either side of a barline.
    auto first = lmAncientTestNote(LMNote::quarterCode, 0, 3, 3.0f);
    auto second = lmAncientTestNote(LMNote::quarterCode, 0, 3, 0.0f);
    first->setStartsTie(true);
    first->setTiedTo(second);
    LMAncient tied;
    tied.createAncientFrom(*first);
    EXPECT_TRUE(tied.ancient()->hasTie());
    tied.setQVDuration(1.0f);
    // A tie sign over the barline sounds one beat more.
    EXPECT_FLOAT_EQ(tied.midiDuration(), 2.0f);
    // The start flag stays set while the partner is taken away: a tie sign needs both.
    first->setTiedTo(nullptr);
    LMAncient open;
    open.createAncientFrom(*first);
    EXPECT_FALSE(open.ancient()->hasTie());
}

TEST(LMAncient, ChainsSoundFromTheirFirstNoteAndCopiesOwnTheirDescriptor)
{
    // Both directions of the tie are set by hand, since the chain is followed from the first note
    // while the last one has to know that it is a continuation.
    LMAncient first;
    LMAncient last;
    first.setQVDuration(1.0f);
    last.setQVDuration(0.5f);
    first.setStartsTie(true);
    first.setTiedTo(&last);
    last.setEndsTie(true);
    last.setTiedFrom(&first);
    // The first note sounds for the whole chain, 1.0 + 0.5. The last one gives 0 so that its half
    // beat is not played twice.
    EXPECT_FLOAT_EQ(first.fullDuration(), 1.5f);
    EXPECT_FLOAT_EQ(last.fullDuration(), 0.0f);

    AncientStruct d;
    d.setScaleDegree(9);
    first.setAncient(d);
    first.setTupletValue(3);
    first.setInTimeOf(2);
    auto copy = std::dynamic_pointer_cast<LMAncient>(first.copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->routineCode(), LMAncient::ancientCode);
    ASSERT_NE(copy->ancient(), nullptr);
    // The descriptor is duplicated, not shared, so editing a copy leaves the first note alone.
    EXPECT_NE(copy->ancient(), first.ancient());
    EXPECT_EQ(copy->ancient()->scaleDegree(), 9);
    EXPECT_EQ(copy->tupletValue(), 3);
    EXPECT_EQ(copy->inTimeOf(), 2);
    // The tie partner is not duplicated: the copy points at the same next note.
    EXPECT_EQ(copy->tiedTo(), &last);
}

// ---- Archives ----------------------------------------------------------------------------------

// "[4c]" the label, "iif" string, pitch and duration, "i" tab type, "f" sounding part.
void lmAncientHandTabPart(test::HandStream& out)
{
    // Each group writes its type letters before its values, so letters and values have to change
    // together. The label takes four bytes, padded with zeros, and reads back as "A".
    out.group("[4c]");
    out.append({'A', 0, 0, 0});
    out.group("iif");
    out.integer(0);
    out.integer(71);
    out.real(0.5f);
    out.group("i");
    out.integer(LMTab::plainType);
    out.group("f");
    out.real(0.875f);
}

// Writes a complete note in the order the archive expects: image part, tablature part, descriptor,
// then the note's own groups. The version changes the image part alone. A value moved here must
// also move in the expectations of the reading test, which name the values one by one.
std::vector<uint8_t> lmAncientHand(int32_t version)
{
    test::HandStream out;
    out.group("@");
    // The class chain runs from the class itself up to the root, each with its class version.
    out.beginObject({{"LMAncient", 0}, {"LMTab", 0}, {"LMImage", 0}, {"NSObject", 0}});
    test::writeHandImage(
        out, {LMAncient::ancientCode, 2, 3, 4, 1, 1, 41, 150, 150, 300, 300, 18, 0.5f, 0, 0, {140, 290, 20, 20}},
        version);
    lmAncientHandTabPart(out);
    // The descriptor, "iiiiiic".
    out.group("@");
    out.beginObject({{"AncientStruct", 0}, {"NSObject", 0}});
    out.group("iiiiiic");
    // Degree 8, type 6, pitch 71, circle 1, addition 2 and accidental -1; the single byte after
    // them is the tie sign.
    for (int32_t value : {8, 6, 71, 1, 2, -1})
        out.integer(value);
    out.append({1});
    out.endObject();
    out.group("ii");
    // The tuplet, 3 in the time of 2.
    out.integer(3);
    out.integer(2);
    out.group("ccci");
    // Starts a tie, does not end one, is dotted. The integer after them is the ID of the next tied
    // note, where -1 stands beside a tie without a partner.
    out.append({1, 0, 1});
    out.integer(-1);
    out.endObject();
    return out.bytes();
}

TEST(LMAncientArchive, HandWrittenNotesReadFromEveryVersion)
{
    // The kind's groups are in every version the tablature part has.
    for (const int32_t version : {199, 337, 353}) {
        SCOPED_TRACE(version);
        const auto note = std::dynamic_pointer_cast<LMAncient>(
            test::readTypedArchive(lmAncientHand(version), test::readingScore(version)));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->routineCode(), LMAncient::ancientCode);
        EXPECT_EQ(note->imageID(), 41);
        EXPECT_EQ(note->tabChar(), "A");
        EXPECT_EQ(note->pitch(), 71);
        EXPECT_FLOAT_EQ(note->noteDuration(), 0.5f);
        EXPECT_EQ(note->tupletValue(), 3);
        EXPECT_EQ(note->inTimeOf(), 2);
        EXPECT_TRUE(note->startsTie());
        EXPECT_FALSE(note->endsTie());
        EXPECT_TRUE(note->dottedTie());
        EXPECT_EQ(note->tiedTieID(), -1);
        const AncientStruct* d = note->ancient();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->scaleDegree(), 8);
        EXPECT_EQ(d->noteType(), 6);
        EXPECT_EQ(d->pitch(), 71);
        EXPECT_EQ(d->circleType(), 1);
        EXPECT_EQ(d->addition(), 2);
        EXPECT_EQ(d->ancientAccidental(), -1);
        EXPECT_TRUE(d->hasTie());
    }
    const auto read = test::readTypedArchive(lmAncientHand(353), test::readingScore(353));
    ASSERT_NE(read, nullptr);
    // Writing what was read must give the hand-written bytes again. This also covers values not
    // checked one by one above, such as the sounding part 0.875. It is done for version 353 alone.
    EXPECT_EQ(test::typedArchive(read, test::saving), lmAncientHand(353));
}

TEST(LMAncientArchive, BothFormsKeepEveryValueAndTheNextTiedNoteOnly)
{
    auto note = std::make_shared<LMAncient>();
    AncientStruct d;
    d.setScaleDegree(-1);
    d.setNoteType(9);
    d.setPitch(0);
    d.setCircleType(0);
    d.setAddition(3);
    d.setAncientAccidental(2);
    d.setHasTie(true);
    note->setAncient(d);
    note->setTupletValue(5);
    note->setInTimeOf(4);
    note->setEndsTie(true);
    auto next = std::make_shared<LMAncient>();
    // A tie is archived as its partner's image ID, not as the partner, so the partner needs a
    // recognisable number.
    next->setImageID(19);
    note->setStartsTie(true);
    note->setTiedTo(next.get());
    // The keyed and the typed form go through the same checks, so a field added to one of them
    // must be added to the other.
    for (const auto& read : {test::keyedRoundTrip(note), test::typedRoundTrip(note)}) {
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->ancient(), nullptr);
        EXPECT_EQ(read->ancient()->scaleDegree(), -1);
        EXPECT_EQ(read->ancient()->noteType(), 9);
        EXPECT_EQ(read->ancient()->circleType(), 0);
        EXPECT_EQ(read->ancient()->addition(), 3);
        EXPECT_EQ(read->ancient()->ancientAccidental(), 2);
        EXPECT_TRUE(read->ancient()->hasTie());
        EXPECT_EQ(read->tupletValue(), 5);
        EXPECT_EQ(read->inTimeOf(), 4);
        EXPECT_TRUE(read->endsTie());
        EXPECT_EQ(read->tiedTieID(), 19);
        // Reading restores the ID and leaves the pointer empty; finding the partner by its ID is a
        // separate step.
        EXPECT_EQ(read->tiedTo(), nullptr);
    }
    // A note without a descriptor must come back without one, not with a default-built one.
    const auto bare = test::typedRoundTrip(std::make_shared<LMAncient>());
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->ancient(), nullptr);
}

}  // namespace
}  // namespace tessarel
