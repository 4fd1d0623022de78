// Notes and rests built from note data: the meter splits a length into tied
// notes or further rests at barlines and beats; pasted notes and the grace and
// Tolvek builders; chains that would never end are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "editing/undo/Undoer.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/LMTolvekNote.h"
#include "model/signs/LMArticulation.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {

using test::EntryScore;

// One written note or rest as the tests expect it. The beat counts in the meter's unit and the
// duration in quarters, so a quarter in 6/8 lasts 1.0 but covers two beats.
struct Piece {
    int32_t measure;
    float beat;
    float duration;
    int32_t code;
    int32_t dots;
};

// Exact comparison of floats holds here because the values used are sums of halves, quarters,
// eighths and so on, which binary floats store exactly. Triplet lengths do not fit this and are
// compared with a tolerance in their own test.
bool operator==(const Piece& a, const Piece& b)
{
    return a.measure == b.measure && a.beat == b.beat && a.duration == b.duration && a.code == b.code
        && a.dots == b.dots;
}

// GoogleTest finds this function through the namespace of Piece, so it has to stay beside the
// type; without it a failed comparison would print raw bytes.
void PrintTo(const Piece& piece, std::ostream* out)
{
    *out << "(m" << piece.measure << " b" << piece.beat << " " << piece.duration << "q code " << piece.code << " dots "
         << piece.dots << ")";
}

// The pieces of a voice, with whether each note is tied on to the next.
std::vector<Piece> piecesOf(const EntryScore& on, int32_t voice)
{
    // The voice is the number counted through the whole score, not the one within a staff, and the
    // pieces come measure by measure.
    std::vector<Piece> pieces;
    for (const auto& image : on.voiceObjects(voice)) {
        int32_t dots = 0;
        float duration = 0.0f;
        // An object of neither class would keep the length 0 and so match no expected piece.
        if (const auto* note = dynamic_cast<const LMNote*>(image.get())) {
            dots = note->dotted();
            duration = note->noteDuration();
        } else if (const auto* rest = dynamic_cast<const LMRest*>(image.get())) {
            dots = rest->dotted();
            duration = rest->noteDuration();
        }
        pieces.push_back({ image->measureNum(), image->beatPos(), duration, image->routineCode(), dots });
    }
    return pieces;
}

// Staff, voice and tuplet stay at the defaults of the record. Key 0 marks a rest, so tests that
// build rests directly pass it themselves.
Chooser::NoteData noteAt(int32_t measure, float beat, float duration, int32_t key = 60)
{
    Chooser::NoteData data;
    data.keyNote = key;
    data.measureNum = measure;
    data.beatPos = beat;
    data.duration = duration;
    return data;
}

// The calling order of a single-length note: first piece, insert, continuation.
std::shared_ptr<LMNote> enterNote(EntryScore& on, Chooser::NoteData data)
{
    // The builder makes only the first piece and leaves the length still to come in the entry
    // context, where the continuation finds it. The record is taken by value because the builder
    // may change it, as it does when it takes the articulation out.
    auto first = on.chooser.createNoteFromDataInScore(data, on.score);
    if (!first)
        return nullptr;
    Chooser::insertNewNote(first, on.score);
    // Only the first piece is saved here; the continuation records the pieces it makes, so saving
    // them again would count them twice.
    on.score.undoer().saveSingleImage(first);
    on.chooser.createTiedNotesInScore(first, on.score);
    return first;
}

std::shared_ptr<LMRest> enterRest(EntryScore& on, Chooser::NoteData data)
{
    // Setting the key to 0 lets callers use noteAt with its default key and still get a rest.
    data.keyNote = 0;
    auto first = on.chooser.createRestFromDataInScore(data, on.score);
    if (!first)
        return nullptr;
    Chooser::insertNewRest(first, on.score);
    on.score.undoer().saveSingleImage(first);
    // As with notes, this continues from the first rest with the length left in the context, so no
    // other entry may come between.
    on.chooser.createOtherRestsInScore(first, on.score);
    return first;
}

TEST(NotesFromData, TheMeterSplitsANoteIntoTiedPieces)
{
    struct Case {
        const char* name;
        int32_t numerator;
        int32_t denominator;
        float beat;
        float duration;
        std::vector<Piece> pieces;
    };
    // A whole note from beat 1 of 4/4 has 3 quarters before the barline, a dotted half, and 1
    // after it. A length of 1.5 from beat 0.5 first fills up to beat 1 with 0.5. For 1.625, the
    // first quarter leaves 0.625 at beat 1, and that splits once more into 0.125 and 0.5.
    const std::vector<Case> cases {
        { "4/4 whole on the second beat passes the barline", 4, 4, 1.0f, 4.0f,
            { { 0, 1.0f, 3.0f, 66, 1 }, { 1, 0.0f, 1.0f, 67, 0 } } },
        { "4/4 dotted quarter on the second eighth", 4, 4, 0.5f, 1.5f,
            { { 0, 0.5f, 0.5f, 68, 0 }, { 0, 1.0f, 1.0f, 67, 0 } } },
        { "3/4 dotted quarter at the start stays whole", 3, 4, 0.0f, 1.5f, { { 0, 0.0f, 1.5f, 67, 1 } } },
        { "6/8 quarter on the second eighth stays whole", 6, 8, 1.0f, 1.0f, { { 0, 1.0f, 1.0f, 67, 0 } } },
        { "4/4 note ending on the barline counts as inside", 4, 4, 2.0f, 2.0f, { { 0, 2.0f, 2.0f, 66, 0 } } },
        { "4/4 1.25 quarters from the start: a quarter tied to a sixteenth", 4, 4, 0.0f, 1.25f,
            { { 0, 0.0f, 1.0f, 67, 0 }, { 0, 1.0f, 0.25f, 69, 0 } } },
        { "4/4 1.625 quarters: the continuation splits again, its off-beat eighth first", 4, 4, 0.0f, 1.625f,
            { { 0, 0.0f, 1.0f, 67, 0 }, { 0, 1.0f, 0.125f, 70, 0 }, { 0, 1.125f, 0.5f, 68, 0 } } },
        { "2/4 three halves from the start run over two barlines", 2, 4, 0.0f, 6.0f,
            { { 0, 0.0f, 2.0f, 66, 0 }, { 1, 0.0f, 2.0f, 66, 0 }, { 2, 0.0f, 2.0f, 66, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryScore on(c.numerator, c.denominator);
        // The undo type is set before the first entry, since the case ends by counting the images
        // in the record.
        on.score.undoer().setUndoType(1);
        const auto first = enterNote(on, noteAt(0, c.beat, c.duration));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(piecesOf(on, 0), c.pieces);
        // A remainder other than 0 would mean that the chain stopped early, and the next
        // continuation would pick it up.
        EXPECT_EQ(on.context().remainingDuration(), 0.0f);
        EXPECT_EQ(on.context().pasteImage(), nullptr);
        // Every piece is tied to the next, keeps the pitch and hides its accidental.
        const std::vector<LMNote*> after = first->notesTiedAfter();
        // notesTiedAfter leaves out the first note, so its count is one below the number of
        // pieces.
        ASSERT_EQ(after.size() + 1, c.pieces.size());
        for (const LMNote* note : after) {
            EXPECT_TRUE(note->endsTie());
            EXPECT_FALSE(note->accOn());
            EXPECT_EQ(note->keyNote(), 60);
            EXPECT_EQ(note->steps(), first->steps());
        }
        // The first note and every continuation are in the record.
        EXPECT_EQ(on.score.undoer().undoObject()->imageList().size(), c.pieces.size());
    }
}

TEST(NotesFromData, ATripletValueAcrossTheBarlineSplitsIntoTripletPieces)
{
    // A triplet quarter on the last triplet eighth of a 4/4 measure reaches
    // past the barline: two triplet eighths tied over it. A triplet rest there
    // becomes two triplet eighth rests. (Inside the measure a triplet quarter
    // is never longer than a beat and stays whole.)
    for (const bool rest : {false, true}) {
        SCOPED_TRACE(rest ? "rest" : "note");
        EntryScore on(4, 4);
        on.score.undoer().setUndoType(1);
        // Beat 11/3 is one third before the barline. Of the length 2/3, one third fits into the
        // measure and one third goes over to beat 0 of the next.
        Chooser::NoteData data = noteAt(0, 11.0f / 3.0f, 2.0f / 3.0f, rest ? 0 : 60);
        // The tuplet has to be given in the record, since the pieces are expected to keep its 3 in
        // the time of 2.
        data.tupletValue = 3;
        data.inTimeOf = 2;
        if (rest)
            enterRest(on, data);
        else
            enterNote(on, data);
        const auto pieces = piecesOf(on, 0);
        ASSERT_EQ(pieces.size(), 2u);
        const float starts[] {11.0f / 3.0f, 0.0f};
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].measure, static_cast<int32_t>(i));
            // Thirds have no exact binary form and pick up rounding on the way, so Piece's exact
            // comparison would not do.
            EXPECT_NEAR(pieces[i].beat, starts[i], 1e-4);
            EXPECT_NEAR(pieces[i].duration, 1.0f / 3.0f, 1e-4);
            EXPECT_EQ(pieces[i].code, rest ? 84 : 68);
        }
        const auto objects = on.voiceObjects(0);
        for (const auto& object : objects) {
            // A cast to a reference throws when the object is of the wrong kind, so a rest where a
            // note belongs fails the test instead of reading a null pointer.
            const int32_t tuplet = rest ? dynamic_cast<const LMRest&>(*object).tuplet()
                                        : dynamic_cast<const LMNote&>(*object).tuplet();
            EXPECT_EQ(tuplet, 3);
        }
    }
}

TEST(NotesFromData, AFirstNoteOnTheLastBarlineAddsAPage)
{
    EntryScore on(4, 4);
    on.score.undoer().setUndoType(1);
    // Taken before entry, because the count grows with the new page and last + 1 must name a
    // measure that does not exist yet.
    const int32_t last = on.score.measureMaster().measureCount() - 1;
    const std::size_t pages = on.score.pageList().size();
    // From beat 2 of the last 4/4 measure two quarters fit; the other two need a following
    // measure, which only a new page can give.
    enterNote(on, noteAt(last, 2.0f, 4.0f));
    EXPECT_GT(on.score.pageList().size(), pages);
    EXPECT_EQ(piecesOf(on, 0), (std::vector<Piece> { { last, 2.0f, 2.0f, 66, 0 }, { last + 1, 0.0f, 2.0f, 66, 0 } }));
}

TEST(NotesFromData, ComplexLastPiecesSplitOnlyWhenNothingRemains)
{
    // The first two values go in and the last two must come out.
    struct Case {
        float piece;
        float remaining;
        float piece2;
        float remaining2;
    };
    // A split keeps the sum: 1.625 becomes 1.0 with 0.625 to follow. A length of 1.5 stays, being
    // one dotted note, and 1.25 stays when 0.5 is already waiting, since only the last piece of a
    // chain is split.
    const Case cases[] {
        { 0.3125f, 0.0f, 0.25f, 0.0625f },
        { 0.625f, 0.0f, 0.5f, 0.125f },
        { 1.125f, 0.0f, 1.0f, 0.125f },
        { 1.25f, 0.0f, 1.0f, 0.25f },
        { 1.625f, 0.0f, 1.0f, 0.625f },
        { 1.875f, 0.0f, 1.0f, 0.875f },
        { 2.25f, 0.0f, 2.0f, 0.25f },
        { 2.5f, 0.0f, 2.0f, 0.5f },
        { 2.75f, 0.0f, 2.0f, 0.75f },
        { 3.25f, 0.0f, 3.0f, 0.25f },
        { 1.5f, 0.0f, 1.5f, 0.0f },
        { 1.25f, 0.5f, 1.25f, 0.5f },
    };
    for (const Case& c : cases) {
        // Both values are changed through references, so each case works on copies.
        float piece = c.piece;
        float remaining = c.remaining;
        Chooser::fixComplexDuration(piece, remaining);
        EXPECT_EQ(piece, c.piece2) << c.piece;
        EXPECT_EQ(remaining, c.remaining2) << c.piece;
    }
}

TEST(NotesFromData, TheBuilderFillsTheNoteFromTheRecord)
{
    EntryScore on(4, 4);
    // The record names the third beat of the second measure, on staff 1 in voice 2 of that staff,
    // so the voice through the score is 3 + 2 = 5.
    Chooser::NoteData data = noteAt(1, 2.0f, 1.0f, 61);
    data.gStaffNum = 1;
    data.voice = 2;
    // A velocity of 0 counts as not given, and the note takes the current one of the preferences.
    data.velocity = 0;
    data.hasSlash = true;
    data.headType = 3;
    data.articulation = LMArticulation::create(120);
    // The choice of accidental lives in the entry context and not in the record, so it has to be
    // set before the note is built.
    on.context().setAccidental(EntryContext::keyAccidental);
    const auto note = on.chooser.insertNoteFromDataInScore(data, on.score);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->routineCode(), 67);
    EXPECT_EQ(note->staffAssoc(), &on.staff(1));
    EXPECT_EQ(note->voiceNum(), 5);
    EXPECT_EQ(note->forceDirection(), -1);
    EXPECT_EQ(note->velocity(), on.score.preferences().currentVel());
    EXPECT_TRUE(note->hasSlash());
    EXPECT_EQ(note->headType(), 3);
    EXPECT_EQ(note->keyNote(), 61);
    EXPECT_EQ(note->lastSteps(), note->steps());
    // The chooser remembers the steps of the note it has just made, apart from the copy kept on
    // the note.
    EXPECT_EQ(on.chooser.lastQKSteps(), note->steps());
    // The record's articulation is copied onto the note and leaves the record.
    ASSERT_NE(note->articulation(), nullptr);
    EXPECT_EQ(note->articulation()->routineCode(), 120);
    // The copied articulation points back to its own note.
    EXPECT_EQ(note->articulation()->noteAssoc(), note.get());
    // With the articulation gone, building again from the same record gives a note without it.
    EXPECT_EQ(data.articulation, nullptr);
    EXPECT_GT(note->x1(), 0.0f);
    EXPECT_FLOAT_EQ(note->x1(), Chooser::getXPosFromBeatPosInMeasure(2.0f, 1, on.score));
    // Forced stems by voice.
    EXPECT_EQ(Chooser::calcStemForceFrom(0), 0);
    EXPECT_EQ(Chooser::calcStemForceFrom(1), 1);
    EXPECT_EQ(Chooser::calcStemForceFrom(2), -1);
    // The argument is the voice within a staff and is not reduced: as a score-wide number 7 would
    // be voice 1 of staff 2 and give 1, but it gives 0.
    EXPECT_EQ(Chooser::calcStemForceFrom(7), 0);
    // A staff the measure does not have gives a note without a staff.
    Chooser::NoteData nowhere = noteAt(0, 0.0f, 1.0f);
    // The score has two staves, so 9 finds none. The note is still returned, with a null staff
    // that callers have to expect.
    nowhere.gStaffNum = 9;
    const auto lost = on.chooser.insertNoteFromDataInScore(nowhere, on.score);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->staffAssoc(), nullptr);
    // No length, no note.
    Chooser::NoteData none = noteAt(0, 0.0f, 0.0f);
    EXPECT_EQ(on.chooser.createNoteFromDataInScore(none, on.score), nullptr);
}

TEST(NotesFromData, ATypedTiedDurationBuildsItsNotesInOrder)
{
    EntryScore on(4, 4);
    on.score.undoer().setUndoType(1);
    // The command types a half tied to a quarter.
    on.chooser.setCommand("h_q");
    on.context().setCursor(0, 2.0f);
    // Parsing must come before building: it fills the chooser's list of durations, and a positive
    // second entry shows that the tied quarter was understood.
    const Chooser::DurList& parsed = on.chooser.parseDuration(on.context());
    ASSERT_GT(parsed[1].duration, 0.0f);
    // The record's own duration is 0, so the lengths of the notes can only come from the parsed
    // command.
    Chooser::NoteData data = noteAt(0, 2.0f, 0.0f, 64);
    const auto first = on.chooser.buildNoteFromDataInScore(data, on.score);
    ASSERT_NE(first, nullptr);
    Chooser::insertNewNote(first, on.score);
    // The ties are built from a first note that already stands in its measure, and the call
    // returns the last note of the chain.
    const auto last = on.chooser.buildTiesFromInScore(first, on.score);
    ASSERT_NE(last, nullptr);
    // The half fills beats 2 and 3 of measure 0, which puts the tied quarter at the start of
    // measure 1.
    EXPECT_EQ(piecesOf(on, 0), (std::vector<Piece> { { 0, 2.0f, 2.0f, 66, 0 }, { 1, 0.0f, 1.0f, 67, 0 } }));
    // The tie is linked from both ends, so a change to one end has to keep the other in step.
    EXPECT_EQ(first->tiedTo(), last);
    EXPECT_EQ(last->tiedFrom(), first.get());
}

TEST(RestsFromData, TheMeterFillsARestWithFurtherRests)
{
    struct Case {
        const char* name;
        int32_t numerator;
        int32_t denominator;
        float beat;
        float duration;
        std::vector<Piece> pieces;
    };
    // A rest filling its measure becomes 81 even where that measure lasts only 3 quarters, but in
    // 1/4 it stays a quarter rest. Four quarters from beat 1 give 1 + 2 + 1, where a note at the
    // same place has a dotted half before the barline.
    const std::vector<Case> cases {
        { "4/4 a whole measure rest", 4, 4, 0.0f, 4.0f, { { 0, 0.0f, 4.0f, 81, 0 } } },
        { "3/4 a whole measure rest", 3, 4, 0.0f, 3.0f, { { 0, 0.0f, 3.0f, 81, 0 } } },
        { "1/4 a quarter filling its measure stays a quarter rest", 1, 4, 0.0f, 1.0f, { { 0, 0.0f, 1.0f, 83, 0 } } },
        { "4/4 four quarters from the second beat run over the barline", 4, 4, 1.0f, 4.0f,
            { { 0, 1.0f, 1.0f, 83, 0 }, { 0, 2.0f, 2.0f, 82, 0 }, { 1, 0.0f, 1.0f, 83, 0 } } },
        { "4/4 a dotted quarter rest on the second eighth", 4, 4, 0.5f, 1.5f,
            { { 0, 0.5f, 0.5f, 84, 0 }, { 0, 1.0f, 1.0f, 83, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryScore on(c.numerator, c.denominator);
        on.score.undoer().setUndoType(1);
        ASSERT_NE(enterRest(on, noteAt(0, c.beat, c.duration, 0)), nullptr);
        EXPECT_EQ(piecesOf(on, 0), c.pieces);
        EXPECT_EQ(on.context().remainingDuration(), 0.0f);
        // Further rests go into the undo record like the first, one image for each piece.
        EXPECT_EQ(on.score.undoer().undoObject()->imageList().size(), c.pieces.size());
    }
}

// Voices are numbered three to a staff: voice 1 of staff 1 is voice 4. Every
// rest a split makes stays in the voice of the first, on its staff.
TEST(RestsFromData, RestsSplitOnALowerStaffStayInTheVoiceWithinThatStaff)
{
    // These are the pieces of the 4/4 case above that starts on beat 1, now expected on the lower
    // staff.
    const std::vector<Piece> pieces {{0, 1.0f, 1.0f, 83, 0}, {0, 2.0f, 2.0f, 82, 0}, {1, 0.0f, 1.0f, 83, 0}};
    for (const int32_t voice : {0, 1, 2}) {
        SCOPED_TRACE(voice);
        EntryScore on(4, 4);
        on.score.undoer().setUndoType(1);
        Chooser::NoteData data = noteAt(0, 1.0f, 4.0f, 0);
        data.gStaffNum = 1;
        // The record takes the voice within the staff, while piecesOf below needs the score-wide
        // number, 3 + voice.
        data.voice = voice;
        ASSERT_NE(enterRest(on, data), nullptr);
        EXPECT_EQ(piecesOf(on, 3 + voice), pieces);
        for (const auto& image : on.voiceObjects(3 + voice))
            EXPECT_EQ(image->staffAssoc(), &on.staff(1));
        // Looking through every other voice catches a split that takes the number within the staff
        // for a score-wide one and drops its rests on the upper staff.
        for (const int32_t other : {0, 1, 2, 3, 4, 5}) {
            if (other != 3 + voice) {
                EXPECT_TRUE(on.voiceObjects(other).empty()) << other;
            }
        }
    }
    // A gap filled on staff 1, voice 2 (global voice 5), run over the barline.
    EntryScore on(4, 4);
    on.score.undoer().setUndoType(1);
    // Unlike the record, this call takes the score-wide voice number, and the duration stands
    // before the beat.
    on.chooser.insertRest(0, 1, 5, 4.0f, 1.0f, on.score);
    EXPECT_EQ(piecesOf(on, 5), pieces);
    // Voice 2 is where the rests would land if the staff were left out when 5 is turned into a
    // voice within its staff and back.
    EXPECT_TRUE(on.voiceObjects(2).empty());
}

TEST(RestsFromData, FurtherRestsArePlainAndSitAtTheFirstRestsHeight)
{
    EntryScore on(4, 4);
    on.score.undoer().setUndoType(1);
    Chooser::NoteData data = noteAt(0, 0.0f, 1.0f, 0);
    auto first = on.chooser.createRestFromDataInScore(data, on.score);
    ASSERT_NE(first, nullptr);
    // A rest of a tuplet, moved up by the user.
    first->setTupletValue(3);
    first->setInTimeOf(2);
    // The height is moved first and the steps are then counted again, so that both agree when the
    // further rests are compared with them.
    first->setY1FromSteps(first->steps() + 4);
    first->countSteps();
    Chooser::insertNewRest(first, on.score);
    // The first rest used up its whole length, so a remainder is set by hand to make the
    // continuation run.
    on.context().setRemainingDuration(2.0f);
    const auto last = on.chooser.createOtherRestsInScore(first, on.score);
    ASSERT_NE(last, nullptr);
    const auto objects = on.voiceObjects(0);
    ASSERT_EQ(objects.size(), 3u);
    // The loop starts at 1 because the first rest keeps its triplet; only the further ones must be
    // plain.
    for (std::size_t i = 1; i < objects.size(); ++i) {
        const auto& rest = dynamic_cast<const LMRest&>(*objects[i]);
        EXPECT_EQ(rest.tuplet(), 1);
        EXPECT_EQ(rest.inTimeOf(), 1);
        EXPECT_FLOAT_EQ(rest.y1(), first->y1());
        EXPECT_EQ(rest.steps(), first->steps());
    }
}

TEST(RestsFromData, GapsAndWholeMeasureRests)
{
    EntryScore on(4, 4);
    on.score.undoer().setUndoType(1);
    // The length comes before the beat. A gap of 0.05 quarters is too short for a rest, while
    // 0.0625, a sixteenth of a quarter, gets one.
    on.chooser.insertRest(0, 0, 0, 0.05f, 0.0f, on.score);
    EXPECT_TRUE(on.voiceObjects(0).empty());
    // The record stays empty too, so a skipped gap leaves nothing to undo.
    EXPECT_TRUE(on.score.undoer().undoObject()->imageList().empty());
    on.chooser.insertRest(0, 0, 0, 0.0625f, 0.0f, on.score);
    EXPECT_EQ(on.voiceObjects(0).size(), 1u);
    EXPECT_EQ(on.score.undoer().undoObject()->imageList().size(), 1u);

    // The whole-measure rest keeps the voice number it is given and records nothing.
    Chooser::insertWholeRestInScore(1, 1, 4, 4.0f, 0.0f, on.score);
    const auto objects = on.voiceObjects(4);
    ASSERT_EQ(objects.size(), 1u);
    const auto& whole = dynamic_cast<const LMRest&>(*objects[0]);
    EXPECT_EQ(whole.routineCode(), 81);
    EXPECT_EQ(whole.voiceNum(), 4);
    EXPECT_EQ(whole.dotted(), 0);
    EXPECT_FLOAT_EQ(whole.y1(), on.staff(1).midLine());
    // The count is still the one image of the short gap rest, which shows that the whole-measure
    // rest was not recorded.
    EXPECT_EQ(on.score.undoer().undoObject()->imageList().size(), 1u);
}

TEST(ChainsFromData, APieceThatIsNotPositiveEndsTheChain)
{
    // Taking a piece from infinity leaves infinity, and comparisons with NaN are false, so a loop
    // that waits for the remainder to reach 0 would run for ever on either.
    const float endless[] { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
    for (const float remaining : endless) {
        EntryScore on(4, 4);
        on.score.undoer().setUndoType(1);
        Chooser::NoteData noteData = noteAt(0, 0.0f, 1.0f);
        auto first = on.chooser.insertNoteFromDataInScore(noteData, on.score);
        ASSERT_NE(first, nullptr);
        Chooser::insertNewNote(first, on.score);
        // The bad length is put into the context as well as passed in, so the check below shows
        // that the refusal also clears the context.
        on.context().setRemainingDuration(remaining);
        const auto last = on.chooser.makeTieInScore(1.0f, remaining, 1.0f, first, 0, on.score);
        // When no piece can follow, the tie builder hands back the note it was given, while
        // makeNextRest below returns null; callers have to tell the end of a chain in two ways.
        EXPECT_EQ(last, first);
        EXPECT_EQ(on.context().remainingDuration(), 0.0f);
        EXPECT_EQ(on.voiceObjects(0).size(), 1u);

        // The rest goes into measure 1, away from the note standing in measure 0.
        Chooser::NoteData restData = noteAt(1, 0.0f, 1.0f, 0);
        auto rest = on.chooser.insertRestFromDataInScore(restData, on.score);
        ASSERT_NE(rest, nullptr);
        Chooser::insertNewRest(rest, on.score);
        on.context().setRemainingDuration(remaining);
        EXPECT_EQ(on.chooser.makeNextRest(1.0f, remaining, 1.0f, rest, 1, on.score), nullptr);
        EXPECT_EQ(on.context().remainingDuration(), 0.0f);

        // A record of such a length makes nothing at all.
        Chooser::NoteData data = noteAt(0, 0.0f, remaining);
        EXPECT_EQ(on.chooser.createNoteFromDataInScore(data, on.score), nullptr);
        // Key 0 turns the same record into a rest, so both builders are tried with the same bad
        // length.
        data.keyNote = 0;
        EXPECT_EQ(on.chooser.createRestFromDataInScore(data, on.score), nullptr);
    }
}

TEST(PastingNotes, APastedDottedQuarterOnTheSecondEighthComesBackTied)
{
    EntryScore on(4, 4);
    on.score.undoer().setUndoType(1);
    // The copied note is one dotted quarter at beat 0.5. Pasting applies the meter afresh, so it
    // comes back as 0.5 up to beat 1 and a quarter from there.
    auto copied = LMNote::create(67);
    copied->setDotted(1);
    copied->setQVDuration(1.5f);
    copied->setKeyNote(66);
    copied->setSteps(3);
    copied->setAccidental(1);
    copied->setNoteVelocity(99);
    copied->setRelDuration(0.5f);
    copied->setSaveID(4711);
    copied->setMeasureNum(0);
    copied->setBeatPos(0.5f);
    copied->setVoiceNum(0);
    // Pasting makes only the first piece; the caller inserts it and asks for the continuation, in
    // the same order as for an entered note.
    const auto first = on.chooser.pasteNote(copied, on.score);
    ASSERT_NE(first, nullptr);
    Chooser::insertNewNote(first, on.score);
    const auto second = on.chooser.createTiedNotesInScore(first, on.score);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(piecesOf(on, 0), (std::vector<Piece> { { 0, 0.5f, 0.5f, 68, 0 }, { 0, 1.0f, 1.0f, 67, 0 } }));
    // The values of the copied note must reach the tied continuation as well as the first piece.
    for (const LMNote* note : { first.get(), second.get() }) {
        EXPECT_EQ(note->velocity(), 99);
        EXPECT_EQ(note->relDur(), 0.5f);
        EXPECT_EQ(note->saveID(), 4711);
        EXPECT_EQ(note->steps(), 3);
    }
    // Once the chain is complete the context holds no pasted image, so a later entry cannot take
    // over its values.
    EXPECT_EQ(on.context().pasteImage(), nullptr);
}

TEST(PastingNotes, APastedRestTakesTheMiddleOfItsStaff)
{
    EntryScore on(4, 4);
    auto copied = LMRest::create(83);
    copied->setQVDuration(1.0f);
    copied->setMeasureNum(2);
    copied->setBeatPos(1.0f);
    // The copied rest has no staff set; the staff follows from the score-wide voice, and 3 is the
    // first voice of staff 1.
    copied->setVoiceNum(3);
    // Steps of 9 put the copied rest at a height of its own, which pasting must give up for the
    // middle line.
    copied->setSteps(9);
    const auto rest = on.chooser.pasteRest(*copied, on.score);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->staffAssoc(), &on.staff(1));
    EXPECT_FLOAT_EQ(rest->y1(), on.staff(1).midLine());
    EXPECT_EQ(rest->voiceNum(), 3);
    EXPECT_EQ(rest->measureNum(), 2);
}

TEST(PastingNotes, GraceNotesWithAndWithoutTheGraceCommand)
{
    struct Case {
        const char* command;
        float size;
        float duration;
        bool slash;
        int32_t stem;
    };
    // Without the grace command the note keeps the full size of 24, its length of 0.5 and a free
    // stem. With it the size is 0.7 times 24, or 16.8, the length becomes 0.125, and a slash and a
    // forced stem are added.
    const Case cases[] { { "&e", 24.0f, 0.5f, false, 0 }, { "ge", 0.7f * 24.0f, 0.125f, true, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EntryScore on(4, 4);
        on.chooser.setCommand(c.command);
        // The mouse position has to be set first, because the x of the grace note comes from it
        // and not from the beat in the record.
        on.chooser.setMouseLocs({ 150.0, on.staff(0).midLine() }, {});
        Chooser::NoteData data = noteAt(0, 0.0f, 0.5f);
        const auto grace = on.chooser.createGraceNoteFromData(168, data, on.score);
        ASSERT_NE(grace, nullptr);
        EXPECT_FLOAT_EQ(grace->pointSize(), c.size);
        EXPECT_EQ(grace->noteDuration(), c.duration);
        EXPECT_EQ(grace->hasSlash(), c.slash);
        EXPECT_EQ(grace->forceDirection(), c.stem);
        EXPECT_FLOAT_EQ(grace->x1(), 150.0f);
    }
}

TEST(PastingNotes, PastedGraceAndTolvekNotesKeepTheirKinds)
{
    EntryScore on(4, 4);
    auto grace = LMGraceNote::create(168);
    grace->setKeyNote(62);
    grace->setPointSize(12.0f);
    grace->setForceDirection(-1);
    grace->setQVDuration(0.5f);
    grace->setMeasureNum(1);
    grace->setAccidental(3);
    const auto pastedGrace = on.chooser.pasteNote(grace, on.score);
    // The cast checks the kind itself: pasting must not turn a grace note into an ordinary one.
    ASSERT_NE(std::dynamic_pointer_cast<LMGraceNote>(pastedGrace), nullptr);
    EXPECT_EQ(pastedGrace->pointSize(), 12.0f);
    EXPECT_EQ(pastedGrace->forceDirection(), -1);

    auto tolvek = LMTolvekNote::create(367);
    tolvek->setKeyNote(62);
    tolvek->setQVDuration(1.5f);
    tolvek->setAccidental(3);
    tolvek->setPointSize(20.0f);
    const auto pastedTolvek = on.chooser.pasteNote(tolvek, on.score);
    ASSERT_NE(std::dynamic_pointer_cast<LMTolvekNote>(pastedTolvek), nullptr);
    // The copied note was given a length of 1.5 but no dot, so the one dot here is worked out from
    // the length.
    EXPECT_EQ(pastedTolvek->dotted(), 1);
    EXPECT_EQ(pastedTolvek->pointSize(), 20.0f);

    // A pasted Tolvek grace note takes its position from its key, not the
    // copied spelling (F sharp written as G flat comes back as F sharp).
    auto tolvekGrace = LMGraceTolvekNote::create(388);
    tolvekGrace->setKeyNote(66);
    // Key 66 with steps 5 and a flat is the G flat spelling, which the paste must not carry over.
    tolvekGrace->setSteps(5);
    tolvekGrace->setAccidental(-1);
    tolvekGrace->setQVDuration(0.5f);
    const auto pastedTolvekGrace = on.chooser.pasteNote(tolvekGrace, on.score);
    ASSERT_NE(std::dynamic_pointer_cast<LMGraceTolvekNote>(pastedTolvekGrace), nullptr);
    EXPECT_EQ(pastedTolvekGrace->steps(), Chooser::countSteps(66, 10, 0, on.context()));
    // Without this check the line above would also pass if counting from the key happened to give
    // the copied steps.
    EXPECT_NE(pastedTolvekGrace->steps(), 5);
    EXPECT_EQ(on.context().pasteImage(), nullptr);
}

}  // namespace
}  // namespace tessarel
