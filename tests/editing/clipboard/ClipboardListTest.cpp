/*
 * Checks what copying, cutting and deleting a selection write to the pasteboard and leave in the
 * score, and how pasted objects are tied, grouped into chords and placed. Ties, chords and
 * placement are tested on loose notes that no measure holds yet, the rest mostly on notes entered
 * in a score. Tests that need a score build a MemoryPasteboard first and a ClipboardScore on top
 * of it, so the board outlives the score and nothing carries over to the next test. The selection
 * is set before the command that uses it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ClipboardScore.h"
#include "editing/clipboard/PasteboardArchive.h"
#include "editing/undo/UndoKind.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/Measure.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMMoveableClef.h"
#include "platform/Pasteboard.h"
#include "platform/RoutineCodes.h"

namespace tessarel::test {
namespace {

// Builds a note that is filed in no measure, with its place set by hand. Grace note codes go
// through LMGraceNote::create. The tie target starts at -1, an id that no note here carries, so a
// note stays untied unless a test names a target.
std::shared_ptr<LMNote> looseNote(
    int32_t id, int32_t measure, float beat, int32_t voice = 0, int32_t code = LMNote::quarterCode)
{
    std::shared_ptr<LMNote> note = isAGraceNote(code) ? LMGraceNote::create(code) : LMNote::create(code);
    note->setImageID(id);
    note->setMeasureNum(measure);
    note->setBeatPos(beat);
    note->setVoiceNum(voice);
    note->setTiedToID(-1);
    return note;
}

// The ids in list order are 1, 2, 3, 2. The note a looks for 2 and gets b, which comes before
// again; c looks for 1, which lies behind it; b looks for 9 and finds nothing. Only a and b end up
// linked, and the link is checked from both sides.
TEST(Relinking, ATieRunsOnlyToTheFirstLaterObjectWithItsId)
{
    auto a = looseNote(1, 0, 0.0f);
    auto b = looseNote(2, 0, 1.0f);
    auto c = looseNote(3, 0, 2.0f);
    auto again = looseNote(2, 0, 3.0f);
    c->setTiedToID(1); // its target lies earlier in the list: no tie
    a->setTiedToID(2);
    b->setTiedToID(9); // not in the list
    EditorPaste::recreateTies({ a, b, c, again });
    EXPECT_EQ(a->tiedTo(), b);
    EXPECT_EQ(b->tiedFrom(), a.get());
    EXPECT_TRUE(a->startsTie());
    EXPECT_TRUE(b->endsTie());
    EXPECT_FALSE(b->tiedTo());
    EXPECT_FALSE(c->tiedTo());
    EXPECT_FALSE(again->endsTie());
}

TEST(Chords, NotesOfOneMeasureBeatAndVoiceBecomeOneChordInThePlaceOfTheFirst)
{
    // outputCodes and chordSizes run in parallel, one entry per expected output object, and size 0
    // marks an object that is not a chord. Only the length of outputCodes is asserted, so a new
    // case must give chordSizes the same length or the loop reads past its end. In the first case
    // notes 1 to 3 share measure 2, beat 1 and voice 0 and merge, while note 4 in voice 1 stays
    // single, hence 3 and 0.
    const struct {
        const char* what;
        std::vector<std::shared_ptr<LMImage>> input;
        std::vector<int32_t> outputCodes;
        std::vector<std::size_t> chordSizes;
    } cases[] = {
        { "three notes and one of another voice",
            { looseNote(1, 2, 1.0f), looseNote(2, 2, 1.0f), looseNote(3, 2, 1.0f), looseNote(4, 2, 1.0f, 1) },
            { RoutineCode::Chord, LMNote::quarterCode }, { 3, 0 } },
        { "beats that differ however little", { looseNote(1, 0, 1.0f), looseNote(2, 0, std::nextafter(1.0f, 2.0f)) },
            { LMNote::quarterCode, LMNote::quarterCode }, { 0, 0 } },
        { "a grace note and a note make a chord",
            { looseNote(1, 0, 0.0f, 0, RoutineCode::GraceQuarterNote), looseNote(2, 0, 0.0f) }, { RoutineCode::Chord },
            { 2 } },
        { "two grace notes make a grace chord",
            { looseNote(1, 0, 0.0f, 0, RoutineCode::GraceQuarterNote),
                looseNote(2, 0, 0.0f, 0, RoutineCode::GraceQuarterNote) },
            { RoutineCode::GraceChord }, { 2 } },
        { "a rest between stays where it was",
            { looseNote(1, 0, 0.0f), LMRest::create(LMRest::quarterCode), looseNote(2, 0, 0.0f) },
            { RoutineCode::Chord, LMRest::quarterCode }, { 2, 0 } },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EditorPaste::ImageList output;
        EditorPaste::buildChords(entry.input, output);
        ASSERT_EQ(output.size(), entry.outputCodes.size());
        for (std::size_t i = 0; i < output.size(); ++i) {
            EXPECT_EQ(output[i]->routineCode(), entry.outputCodes[i]);
            const auto* chord = dynamic_cast<const LMChord*>(output[i].get());
            EXPECT_EQ(chord != nullptr ? chord->noteList().size() : 0u, entry.chordSizes[i]);
        }
    }
    // The chord carries the id of the note whose place it took.
    EditorPaste::ImageList output;
    EditorPaste::buildChords({ looseNote(7, 0, 0.0f), looseNote(8, 0, 0.0f) }, output);
    EXPECT_EQ(output.front()->imageID(), 7);
}

TEST(CopyAll, OnlyFormsThatAreWrittenAreDeclaredAndTheLastTextWins)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    on.select({ on.enter(0, 0.0f) });
    EditorClipboard::FormMakers makers;
    makers.qlist = [](const EditorClipboard::ImageList&) { return std::string("qlist"); };
    makers.gmn = [](const EditorClipboard::ImageList&) { return std::string("[ c1/4 ]"); };
    makers.midiFile = [](const EditorClipboard::ImageList&) { return std::vector<uint8_t> { 'M', 'T', 'h', 'd' }; };
    makers.eps = [](const Rect&) { return std::vector<uint8_t> { '%', '!' }; };
    on.clipboard.setFormMakers(makers);

    // Starts with all forms off and switches on the given tags. Inside the lambda the parameter
    // hides the ClipboardScore that is also called on.
    const auto tags = [](std::initializer_list<int> on) {
        EditorClipboard::CopyTypes types {};
        for (int tag : on)
            types[static_cast<std::size_t>(tag)] = true;
        return types;
    };
    // Several makers supply text, but the pasteboard has a single plain text entry, declared once.
    // In this set the gmn text ends up in it; with tags 4 and 6 alone, further down, it is the
    // MIDI bytes. Tags 5 and 7 add no type of their own.
    on.clipboard.doCopyAll(on.score, tags({ 0, 4, 5, 6, 7, 8, 10 }), Rect {});
    EXPECT_EQ(board.types(),
        (std::vector<std::string> { std::string(Pasteboard::TessarelPboardType), std::string(Pasteboard::plainTextType),
            std::string(Pasteboard::epsType) }));
    EXPECT_EQ(board.text(Pasteboard::plainTextType), "[ c1/4 ]");
    EXPECT_EQ(board.text(Pasteboard::epsType), "%!");

    on.clipboard.doCopyAll(on.score, tags({ 4, 6 }), Rect {});
    EXPECT_EQ(board.text(Pasteboard::plainTextType), "MThd");
    EXPECT_FALSE(board.hasType(Pasteboard::TessarelPboardType));

    // Tags 5 and 7 alone have nothing to write and declare nothing.
    on.clipboard.doCopyAll(on.score, tags({ 5, 7 }), Rect {});
    EXPECT_TRUE(board.types().empty());
}

TEST(Picture, TheConvertedPictureIsKeptOnlyWhenItIsATiffImage)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    EditorClipboard::FormMakers makers;
    makers.pdf = [](const Rect&) { return std::vector<uint8_t> { '%', 'P', 'D', 'F' }; };
    std::vector<uint8_t> converted;
    // Captures by reference, so each assignment to converted below changes what the next copy
    // receives without setting the makers again.
    makers.pdfToTiff = [&converted](const std::vector<uint8_t>&) { return converted; };
    on.clipboard.setFormMakers(makers);
    // A TIFF file starts with its byte order and the number 42 stored in that order: II, 42, 0 for
    // little-endian and MM, 0, 42 for big-endian. The next four bytes are the offset of the first
    // directory, here 8.
    converted = { 'I', 'I', 42, 0, 8, 0, 0, 0 };
    EXPECT_EQ(on.clipboard.copyPICTInside(Rect {}), converted);
    converted = { 'M', 'M', 0, 42, 0, 0, 0, 8 };
    EXPECT_EQ(on.clipboard.copyPICTInside(Rect {}), converted);
    // As long as the valid headers, so it is the content and not the length that gets it dropped.
    converted = { '%', 'P', 'D', 'F', 0, 0, 0, 0 };
    EXPECT_TRUE(on.clipboard.copyPICTInside(Rect {}).empty());
    converted.clear();
    EXPECT_TRUE(on.clipboard.copyPICTInside(Rect {}).empty());
}

TEST(Copy, OffsetsAreStoredFromTheEarliestNoteNegativeBeforeIt)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    auto later = on.enter(1, 2.0f);
    auto earliest = on.enter(1, 0.0f);
    auto next = on.enter(2, 1.0f);
    // The list is not in time order, so the earliest note has to be found by its position in the
    // score, not taken from the front. With four beats to a measure and measure 1, beat 0 as zero,
    // measure 1, beat 2 is 2 and measure 2, beat 1 is 4 + 1 = 5.
    EditorClipboard::ImageList list { later, earliest, next };
    on.clipboard.savePasteOffsetInScore(list, on.score);
    EXPECT_EQ(earliest->pasteOffset(), 0.0f);
    EXPECT_FLOAT_EQ(later->pasteOffset(), 2.0f);
    EXPECT_FLOAT_EQ(next->pasteOffset(), 5.0f);
    EXPECT_EQ(earliest->saveID(), earliest->imageID());
    // Offsets now count from the start of measure 2, so the note one measure earlier gets 0 - 4 =
    // -4.
    on.clipboard.savePasteOffsetStartingInScore(list, 2, on.score);
    EXPECT_FLOAT_EQ(earliest->pasteOffset(), -4.0f);
}

} // namespace
} // namespace tessarel::test

namespace tessarel::test {
namespace {

TEST(ExactPaste, AnObjectWhosePlaceCannotBeReachedIsKeptAtTheStartAndCounted)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    auto near = looseNote(1, 0, 0.0f);
    auto far = looseNote(2, 0, 0.0f);
    for (const auto& note : { near, far }) {
        note->setSaveStaffNum(0);
        note->setPointSize(24.0f);
    }
    // Further than the score may grow in one step.
    far->setPasteOffset(4.0f * static_cast<float>(Editor::maxMeasuresGrown + 10));
    on.cursorAt(1, 0.0f);
    // The offset of far exceeds the growth limit by ten measures of four beats. Such an object is
    // not dropped: it counts as placed as well as clamped, and goes to measure 0 instead of the
    // cursor's measure 1, where near lands.
    const EditorPaste::Outcome outcome = on.paste.exactPasteImages({ near, far }, on.score);
    EXPECT_EQ(outcome.placed, 2u);
    EXPECT_EQ(outcome.clamped, 1u);
    EXPECT_EQ(far->measureNum(), 0);
    EXPECT_EQ(near->measureNum(), 1);
}

} // namespace
} // namespace tessarel::test

namespace tessarel::test {
namespace {

// Compares addresses, so an equal copy of the image does not count. A number instead of a yes or
// no also reveals an image filed twice.
std::size_t holdCount(const Measure& measure, const LMImage& image)
{
    std::size_t count = 0;
    for (const auto& entry : measure.noteList())
        count += entry.get() == &image ? 1 : 0;
    return count;
}

TEST(Cut, TimeSignaturesAndMovableClefsStayAndOnlyACopyCarriesThem)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    std::shared_ptr<LMImage> meter;
    for (const auto& image : on.measure(0, 0).noteList())
        if (image->routineCode() == RoutineCode::TimeSig)
            meter = image;
    ASSERT_TRUE(meter);
    auto clef = LMMoveableClef::addClef(on.score, RoutineCode::FirstMoveableClef + 1, 1, 0, 24.0f, 2.0f);
    ASSERT_TRUE(clef);
    auto note = on.enter(1, 0.0f);
    // Decodes what the last copy or cut left on the pasteboard. The data is dereferenced without a
    // check, so the program's own type must have been written before the call.
    const auto readBack = [&board] {
        return PasteboardArchive::decode(*board.dataForType(Pasteboard::TessarelPboardType), InsertPaste).images;
    };

    on.select({ meter, clef, note });
    on.clipboard.doCopy(on.score);
    EXPECT_EQ(readBack().size(), 3u);
    EXPECT_EQ(on.score.editList().size(), 3u);

    on.select({ meter, clef, note });
    on.clipboard.doCut(on.score);
    // The selection is the same as for the copy, but only the note reaches the pasteboard, since
    // the time signature and the clef are still in the score.
    const auto cut = readBack();
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut.front()->routineCode(), note->routineCode());
    EXPECT_EQ(holdCount(on.measure(0, 0), *meter), 1u);
    EXPECT_EQ(holdCount(on.measure(0, clef->measureNum()), *clef), 1u);
    EXPECT_EQ(holdCount(on.measure(0, 1), *note), 0u);
    EXPECT_TRUE(on.score.editList().empty());

    // Delete leaves them too, and writes nothing.
    const uint64_t writes = board.writeCount();
    auto other = on.enter(2, 0.0f);
    on.select({ meter, clef, other });
    on.clipboard.doDelete(on.score);
    EXPECT_EQ(board.writeCount(), writes);
    EXPECT_EQ(holdCount(on.measure(0, 0), *meter), 1u);
    EXPECT_EQ(holdCount(on.measure(0, clef->measureNum()), *clef), 1u);
    // Record 0 is the newest: the delete now stands in front of the earlier cut. It holds one
    // image, the note, because the other two were not removed.
    EXPECT_EQ(on.score.undoer().recordAt(0).undoType(), UndoKind::deleteImages);
    EXPECT_EQ(on.score.undoer().recordAt(0).imageList().size(), 1u);
}

// A tuplet in the selection is not an object the user removes: deleting or
// cutting its notes leaves it filed in its measure and out of the record.
TEST(Cut, ATupletInTheSelectionStaysInItsMeasureAndOutOfTheRecord)
{
    for (const bool cut : { false, true }) {
        SCOPED_TRACE(cut ? "cut" : "delete");
        MemoryPasteboard board;
        ClipboardScore on(board);
        std::vector<std::shared_ptr<LMImage>> triplet;
        // Three notes in the time of two: each lasts a third of a beat, at beats 0, 1/3 and 2/3,
        // with keys 60, 62 and 64.
        for (int i = 0; i < 3; ++i) {
            Chooser::NoteData data;
            data.keyNote = 60 + 2 * i;
            data.measureNum = 1;
            data.beatPos = static_cast<float>(i) / 3.0f;
            data.duration = 1.0f / 3.0f;
            data.tupletValue = 3;
            data.inTimeOf = 2;
            auto note = on.chooser.createNoteFromDataInScore(data, on.score);
            Chooser::insertNewNote(note, on.score);
            triplet.push_back(note);
        }
        std::vector<LMImage*> members { triplet[0].get(), triplet[1].get(), triplet[2].get() };
        const std::shared_ptr<LMTuplet> tuplet = Chooser::makeTuplet(members);
        ASSERT_TRUE(tuplet);
        // The tuplet is given its measure and voice and then filed by hand. The count of 1 is
        // asserted before the command, so that the same count afterwards shows that it stayed.
        tuplet->setMeasureNum(1);
        tuplet->setVoiceNum(0);
        on.measure(0, 1).addImage(tuplet);
        ASSERT_EQ(holdCount(on.measure(0, 1), *tuplet), 1u);

        on.select({ triplet[0], triplet[1], triplet[2], tuplet });
        if (cut)
            on.clipboard.doCut(on.score);
        else
            on.clipboard.doDelete(on.score);
        EXPECT_EQ(holdCount(on.measure(0, 1), *tuplet), 1u);
        for (const auto& note : triplet)
            EXPECT_EQ(holdCount(on.measure(0, 1), *note), 0u);
        const UndoRecord& record = on.score.undoer().recordAt(0);
        EXPECT_EQ(record.undoType(), cut ? UndoKind::cut : UndoKind::deleteImages);
        EXPECT_EQ(record.imageList().size(), 3u);
        for (const auto& image : record.imageList())
            EXPECT_NE(image.get(), tuplet.get());
        // From here on only the record owns the notes: taking the score down
        // frees the records first, and the tuplet left in the measure must not
        // reach them afterwards.
        triplet.clear();
    }
}

} // namespace
} // namespace tessarel::test

namespace tessarel::test {
namespace {

TEST(ExactPaste, EachObjectIsPlacedByItsOffsetFromTheCursorWithTheGraceNoteTolerance)
{
    const struct {
        const char* what;
        int32_t code;
        float pointSize;
        // In beats from the cursor, which stands at measure 2, beat 0. An offset of 41 is ten
        // measures of four beats and one beat more, which gives measure 12, beat 1.
        float offset;
        int32_t measure;
        // May be negative: the small grace note keeps -0.5 within measure 2, while the full-size
        // one with the same offset becomes 4 - 0.5 = 3.5 in measure 1.
        float beat;
    } cases[] = {
        { "a small grace note just before a barline belongs to the measure after it", RoutineCode::GraceQuarterNote,
            16.0f, -0.5f, 2, -0.5f },
        { "a full-size grace note stays at the end of the measure before", RoutineCode::GraceQuarterNote, 24.0f, -0.5f,
            1, 3.5f },
        { "a note past the last measure makes the score grow", LMNote::quarterCode, 24.0f, 41.0f, 12, 1.0f },
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        MemoryPasteboard board;
        ClipboardScore on(board);
        auto reference = looseNote(1, 0, 0.0f);
        auto placed = looseNote(2, 0, 0.0f, 0, entry.code);
        for (const auto& note : { reference, placed })
            note->setSaveStaffNum(0);
        reference->setPointSize(24.0f);
        placed->setPointSize(entry.pointSize);
        placed->setPasteOffset(entry.offset);
        on.cursorAt(2, 0.0f);
        const EditorPaste::Outcome outcome = on.paste.exactPasteImages({ reference, placed }, on.score);
        EXPECT_EQ(outcome.placed, 2u);
        EXPECT_EQ(placed->measureNum(), entry.measure);
        EXPECT_FLOAT_EQ(placed->beatPos(), entry.beat);
        // The measure must exist in the score and not just be a number set on the note, which
        // matters most where the paste has to add measures.
        EXPECT_NE(on.score.measureInfo(entry.measure), nullptr);
    }
}

} // namespace
} // namespace tessarel::test
