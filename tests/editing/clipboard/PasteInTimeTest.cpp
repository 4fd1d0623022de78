// Shifting music in time, fill across and down, and exact paste at a position.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../undo/UndoTestScore.h"
#include "document/score/ImageTransfer.h"
#include "PastingScore.h"
#include "editing/undo/UndoKind.h"
#include "model/notes/LMChord.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/Pasteboard.h"

namespace tessarel::test {
namespace {

using Places = std::vector<std::pair<int32_t, float>>;

// Builds a quarter note that stands in no measure yet. It carries its place in relative form, as
// an offset in quarters and a saved staff, and its voice is the first one of that staff: staff 1
// gives voice 3. The caller hands it to one of the exact paste methods, which turn this into a
// measure, a beat and a staff.
std::shared_ptr<LMNote> looseQuarter(int32_t id, float offset, int32_t staff)
{
    auto note = LMNote::create(LMNote::quarterCode);
    note->setImageID(id);
    note->setTiedToID(-1);
    note->setPasteOffset(offset);
    note->setSaveStaffNum(staff);
    note->setVoiceNum(staff * Score::voicesPerStaff);
    note->setPointSize(24.0f);
    return note;
}

// Finds the image's staff by number within the system that holds its measure, so the result is an
// index from the top of that system. An image with no staff, or with a measure outside the score,
// gives -1.
int32_t staffIndexOf(const PastingScore& on, const LMImage& image)
{
    const System* system = on.score.findSystemFromMeasure(image.measureNum());
    if (system == nullptr || image.staffAssoc() == nullptr)
        return -1;
    return system->findStaffWithGNum(image.staffAssoc()->gStaffNum());
}

// ---- Shifting ----------------------------------------------------------------------------------

TEST(Shift, ByZeroChangesNothingAndRecordsNothing)
{
    PastingScore on;
    auto a = on.enter(1, 0.0f);
    on.select({ a });
    const auto before = on.bytes();
    const int32_t records = on.score.undoer().recordCount();
    // The second argument chooses what moves: 1 takes the selection, 0 takes the music from the
    // cursor on. Both forms must return before they open an undo step.
    on.insert.doShift(true, 1, 0.0f, on.score);
    on.insert.doShift(false, 0, 0.0f, on.score);
    EXPECT_TRUE(sameBytes(on.bytes(), before));
    EXPECT_EQ(on.score.undoer().recordCount(), records);
}

TEST(Shift, BackFromTheFirstBeatOfTheScoreStopsAtItsStart)
{
    PastingScore on;
    auto a = on.enter(0, 0.0f, 1.0f, 60);
    auto b = on.enter(0, 1.0f, 1.0f, 62);
    on.select({ a, b });
    // One quarter back from beat 0 of measure 0 would lie before the score. The block is held back
    // as a whole, so the second note keeps beat 1 and does not slide onto the first.
    on.insert.doShift(false, 1, -1.0f, on.score);
    EXPECT_EQ(on.places(0), (Places { { 0, 0.0f }, { 0, 1.0f } }));
    EXPECT_EQ(on.keys(0), (std::vector<int32_t> { 60, 62 }));
    // The moved notes are the selection afterwards.
    EXPECT_EQ(on.score.editList().size(), 2u);
}

TEST(Shift, PastWhatTheScoreMayGrowToLeavesTheMusicWhereItIs)
{
    PastingScore on;
    auto a = on.enter(1, 0.0f);
    const auto before = on.bytes();
    // At four quarters a measure this is ten measures more than the score may grow by, so the
    // target is out of reach from wherever the note starts.
    const float far = 4.0f * static_cast<float>(Editor::maxMeasuresGrown + 10);
    for (const bool clear : { false, true }) {
        // Selected again in each pass, so that the clearing shift does not depend on what the
        // plain one left selected.
        on.select({ a });
        on.insert.doShift(clear, 1, far, on.score);
    }
    EXPECT_TRUE(sameBytes(on.bytes(), before));
    // A count of zero also shows that entering notes through PastingScore adds no undo steps,
    // which is why later tests can compare with absolute counts.
    EXPECT_EQ(on.score.undoer().recordCount(), 0);
}

TEST(Shift, ClearingShiftReplacesWhatItLandsOnAndUndoBringsThatBack)
{
    PastingScore on;
    auto a = on.enter(1, 0.0f, 1.0f, 60);
    auto b = on.enter(1, 1.0f, 1.0f, 62);
    on.enter(1, 2.0f, 1.0f, 70);
    on.enter(1, 3.0f, 1.0f, 71);
    // The last argument is the staff, so this note goes into voice 3. It sits at beat 2, inside
    // the stretch from beat 2 to beat 4 that the shifted pair will cover.
    on.enter(1, 2.0f, 1.0f, 50, 1);
    const auto before = on.bytes();
    on.select({ a, b });
    on.insert.doShift(true, 1, 2.0f, on.score);
    EXPECT_EQ(on.places(0), (Places { { 1, 2.0f }, { 1, 3.0f } }));
    EXPECT_EQ(on.keys(0), (std::vector<int32_t> { 60, 62 }));
    // Every voice is cleared where the music lands, the other staff's too.
    EXPECT_TRUE(on.voiceObjects(3).empty());
    const Undoer& undo = on.score.undoer();
    // Record 0 is the newest, so the list reads backwards: the notes in the way were deleted
    // first, then the selection was cut, then it was pasted. The deletion holds three images, keys
    // 70 and 71 of the first staff and key 50 of the second.
    ASSERT_EQ(undo.recordCount(), 3);
    EXPECT_EQ(undo.recordAt(0).undoType(), UndoKind::paste);
    EXPECT_EQ(undo.recordAt(1).undoType(), UndoKind::cut);
    EXPECT_EQ(undo.recordAt(2).undoType(), UndoKind::deleteImages);
    EXPECT_EQ(undo.recordAt(2).imageList().size(), 3u);
    // One shift is three separate steps here, so it takes three undos to reach the state before
    // it.
    for (int step = 0; step < 3; ++step)
        on.score.undoer().undoLast();
    EXPECT_TRUE(sameBytes(on.bytes(), before));
}

TEST(Shift, FromTheCursorClearsOnlyWhenMovingBack)
{
    PastingScore on;
    on.enter(1, 2.0f, 1.0f, 60);
    on.enter(2, 0.0f, 1.0f, 62);
    on.enter(2, 2.0f, 1.0f, 64);
    on.cursorAt(2, 0.0f);
    on.insert.doShift(true, 0, 1.0f, on.score);
    // The note before the cursor keeps its place, and both notes from the cursor on move one
    // quarter later. As all the music after the cursor moves together, none of it can be in the
    // way of the rest.
    EXPECT_EQ(on.places(0), (Places { { 1, 2.0f }, { 2, 1.0f }, { 2, 3.0f } }));
    EXPECT_EQ(on.score.undoer().recordAt(1).undoType(), UndoKind::cut);
    // Back by three quarters from beat 1: the note on beat 2 of measure 1 is in the way.
    on.cursorAt(2, 1.0f);
    on.insert.doShift(true, 0, -3.0f, on.score);
    // Counted in quarters from the start of the score, key 62 goes from 9 to 6 and key 64 from 11
    // to 8. Key 60 stood at 6 and is gone. The place { 1, 2 } is occupied before and after, so
    // only the keys show that its note was replaced.
    EXPECT_EQ(on.places(0), (Places { { 1, 2.0f }, { 2, 0.0f } }));
    EXPECT_EQ(on.keys(0), (std::vector<int32_t> { 62, 64 }));
    // The second shift put its paste and cut on top of the deletion, which leaves the deletion at
    // index 2. The two records of the first shift lie below it.
    EXPECT_EQ(on.score.undoer().recordAt(2).undoType(), UndoKind::deleteImages);
}

// ---- Fill across and down ------------------------------------------------------------------------

TEST(Fill, AcrossThreeTimesWithOneMeasureFillsThreeMeasures)
{
    PastingScore on;
    std::vector<std::shared_ptr<LMImage>> bar;
    for (float beat : { 0.0f, 1.0f, 2.0f, 3.0f })
        bar.push_back(on.enter(0, beat, 1.0f, 60 + static_cast<int32_t>(beat)));
    on.copy(bar);
    on.cursorAt(5, 0.0f);
    const EditorPaste::Outcome outcome = on.paste.editorFillAcross(3, on.score);
    EXPECT_TRUE(outcome.error.empty()) << outcome.error;
    // The copied measure stays in the score, so its four notes come first in the list, ahead of
    // the copies in measures 5, 6 and 7.
    Places expected { { 0, 0.0f }, { 0, 1.0f }, { 0, 2.0f }, { 0, 3.0f } };
    for (int32_t m : { 5, 6, 7 })
        for (float beat : { 0.0f, 1.0f, 2.0f, 3.0f })
            expected.emplace_back(m, beat);
    EXPECT_EQ(on.places(0), expected);
    // All three copies belong to one step, so a single undo takes the whole fill back.
    EXPECT_EQ(on.score.undoer().recordCount(), 1);
    EXPECT_EQ(on.score.undoer().recordAt(0).undoType(), UndoKind::paste);
}

TEST(Fill, AcrossRepeatsMaterialFromLaterBeatsFromTheCursorOneSpanApart)
{
    PastingScore on;
    auto a = on.enter(0, 2.0f, 1.0f, 60);
    auto b = on.enter(0, 3.0f, 1.0f, 62);
    on.copy({ a, b });
    on.cursorAt(4, 0.0f);
    on.paste.editorFillAcross(3, on.score);
    // The material is two quarters long, so the copies start 0, 2 and 4 quarters after the cursor:
    // at beats 0 and 2 of measure 4 and at beat 0 of measure 5. That it was copied from beat 2 of
    // its own measure plays no part.
    EXPECT_EQ(on.places(0),
        (Places { { 0, 2.0f }, { 0, 3.0f }, { 4, 0.0f }, { 4, 1.0f }, { 4, 2.0f }, { 4, 3.0f }, { 5, 0.0f },
            { 5, 1.0f } }));
}

TEST(Fill, AcrossPastTheEndGrowsTheScoreAndNothingLandsOutsideIt)
{
    PastingScore on;
    std::vector<std::shared_ptr<LMImage>> bar;
    for (float beat : { 0.0f, 1.0f, 2.0f, 3.0f })
        bar.push_back(on.enter(0, beat));
    on.copy(bar);
    const int32_t count = on.measureCount();
    // With the cursor in the last measure, four copies need measures count - 1 to count + 2, three
    // more than the score has.
    on.cursorAt(count - 1, 0.0f);
    const EditorPaste::Outcome outcome = on.paste.editorFillAcross(4, on.score);
    EXPECT_EQ(outcome.leftOut, 0u);
    // The score grows by a page, and the store holds every measure the new page
    // shows: none of its systems stands on a measure the store lacks.
    ASSERT_EQ(on.score.pageList().size(), 2u);
    EXPECT_EQ(on.measureCount(), on.score.pageList().back()->lastMeasure() + 1);
    // A lower bound is enough here, because growth comes in whole pages and may add more than the
    // three measures needed.
    EXPECT_GE(on.measureCount(), count + 3);
    EXPECT_EQ(on.places(0).back(), (std::pair<int32_t, float> { count + 2, 3.0f }));
    for (const auto& image : on.voiceObjects(0))
        EXPECT_NE(on.score.findSystemFromMeasure(image->measureNum()), nullptr);
}

TEST(Fill, DownPutsEachCopyAsManyStavesLowerAsTheMaterialSpans)
{
    PastingScore on(4);
    auto upper = on.enter(0, 0.0f, 1.0f, 72, 0);
    auto lower = on.enter(0, 0.0f, 1.0f, 48, 1);
    on.copy({ upper, lower });
    // The material covers two staves, so the copies start at staves 0, 2 and 4. The score has
    // staves 0 to 3, which leaves room for two copies.
    on.cursorAt(2, 1.0f, 0);
    const EditorPaste::Outcome outcome = on.paste.editorFillDown(3, on.score);
    // Voices 0 and 3 also hold the originals in measure 0, so only their last entry is compared.
    // Voices 6 and 9, on staves 2 and 3, were empty before and are compared whole.
    EXPECT_EQ(on.places(0).back(), (std::pair<int32_t, float> { 2, 1.0f }));
    EXPECT_EQ(on.places(3).back(), (std::pair<int32_t, float> { 2, 1.0f }));
    EXPECT_EQ(on.places(6), (Places { { 2, 1.0f } }));
    EXPECT_EQ(on.places(9), (Places { { 2, 1.0f } }));
    EXPECT_EQ(on.keys(6), (std::vector<int32_t> { 72 }));
    EXPECT_EQ(on.keys(9), (std::vector<int32_t> { 48 }));
    // The third copy would start below the system's last staff.
    EXPECT_EQ(outcome.leftOut, 2u);
    EXPECT_EQ(outcome.placed, 4u);
}

TEST(Fill, ACountOfZeroRecordsAPasteAndPastesNothing)
{
    PastingScore on;
    auto a = on.enter(0, 0.0f);
    on.copy({ a });
    on.cursorAt(3, 0.0f);
    for (const auto& fill : { &EditorPaste::editorFillAcross, &EditorPaste::editorFillDown }) {
        // Read anew in each pass, because the empty paste step of the first command is still on
        // the list when the second one runs.
        const int32_t records = on.score.undoer().recordCount();
        (on.paste.*fill)(0, on.score);
        EXPECT_EQ(on.score.undoer().recordCount(), records + 1);
        EXPECT_EQ(on.score.undoer().recordAt(0).undoType(), UndoKind::paste);
        EXPECT_EQ(on.places(0), (Places { { 0, 0.0f } }));
    }
}

TEST(Fill, ABoardNotStartingWithOurMusicDoesNothing)
{
    PastingScore on;
    auto a = on.enter(0, 0.0f);
    on.copy({ a });
    // The music is read from the board before the types are declared again and is put back
    // unchanged afterwards. The board then still offers readable music, but no longer as its first
    // type, and that order alone must make both fills refuse.
    const auto ours = on.board.dataForType(Pasteboard::TessarelPboardType);
    on.board.declareTypes({ std::string(Pasteboard::plainTextType), std::string(Pasteboard::TessarelPboardType) });
    on.board.setData(Pasteboard::TessarelPboardType, *ours);
    on.cursorAt(3, 0.0f);
    const auto before = on.bytes();
    const int32_t records = on.score.undoer().recordCount();
    for (const auto& fill : { &EditorPaste::editorFillAcross, &EditorPaste::editorFillDown }) {
        const EditorPaste::Outcome outcome = (on.paste.*fill)(2, on.score);
        EXPECT_FALSE(outcome.error.empty());
    }
    EXPECT_TRUE(sameBytes(on.bytes(), before));
    EXPECT_EQ(on.score.undoer().recordCount(), records);
}

// ---- Exact paste at a position -------------------------------------------------------------------

TEST(ExactPasteAt, OffsetsBelowTheToleranceMoveIntoTheMeasureBefore)
{
    struct Row {
        const char* name;
        int32_t measure;
        float offset;
        int32_t expectedMeasure;
        float expectedBeat;
    };
    // The limit lies between 0.12 and 0.13 quarters. An offset of -0.12 stays as a negative beat
    // in measure 2, while -0.13 becomes 4 - 0.13 = 3.87 in measure 1. Going forward, 9 quarters
    // are two full measures and one beat, so measure 2 becomes measure 4. Measure 0 has no measure
    // before it, so there the beat is set to 0.
    const Row rows[] = {
        { "-0.12 stays in its measure", 2, -0.12f, 2, -0.12f },
        { "-0.13 moves into the one before", 2, -0.13f, 1, 3.87f },
        { "past the end carries by full measures", 2, 9.0f, 4, 1.0f },
        { "before the start of the score", 0, -0.13f, 0, 0.0f },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PastingScore on;
        auto note = looseQuarter(1, row.offset, 0);
        const EditorPaste::Outcome outcome = on.paste.exactPasteImagesAt({ note }, row.measure, 0.0f, 0, on.score);
        EXPECT_EQ(outcome.placed, 1u);
        // Exact paste places the very object it is given, not a copy, so the result can be read
        // from the note passed in.
        EXPECT_EQ(note->measureNum(), row.expectedMeasure);
        EXPECT_NEAR(note->beatPos(), row.expectedBeat, 1e-5);
    }
}

TEST(ExactPasteAt, StavesFollowTheEarliestNotesStaffAndChordsKeepTheirSpread)
{
    PastingScore on(6);
    auto early = on.enter(0, 0.0f, 1.0f, 60, 1);
    auto low = on.enter(0, 1.0f, 1.0f, 50, 3);
    on.copy({ early, low });
    on.cursorAt(0, 0.0f);
    // The place comes from the arguments and not from the cursor, which stands in measure 0. The
    // earliest note goes from staff 1 to staff 2, and the other moves down by the same one staff,
    // from 3 to 4.
    const EditorPaste::Outcome outcome = on.paste.doPasteExactAt(4, 0.0f, 2, on.score);
    EXPECT_EQ(outcome.placed, 2u);
    EXPECT_EQ(on.places(2 * 3), (Places { { 4, 0.0f } }));
    EXPECT_EQ(on.places(4 * 3), (Places { { 4, 1.0f } }));

    // A chord copied across staves 0 and 1, put two staves lower.
    auto top = looseQuarter(5, 0.0f, 0);
    auto bottom = looseQuarter(6, 0.0f, 1);
    auto chord = EditorPaste::buildChordFrom(top, bottom);
    chord->setSaveStaffNum(0);
    on.paste.exactPasteImagesAt({ chord }, 6, 0.0f, 2, on.score);
    // The notes were saved on staves 0 and 1, so with staff 2 as the target they land on 2 and 3
    // and stay one staff apart.
    EXPECT_EQ(staffIndexOf(on, *top), 2);
    EXPECT_EQ(staffIndexOf(on, *bottom), 3);
}

TEST(ExactPasteAt, AChordsNotesAreListedHighestFirstWhereTheyLand)
{
    // A chord copied from two staves, its lower staff's note listed second
    // though it has more steps; pasted on the last staff, where the lower
    // staff has no counterpart, both notes stand on one staff.
    PastingScore on(2);
    auto upper = looseQuarter(5, 0.0f, 0);
    auto lower = looseQuarter(6, 0.0f, 1);
    // Steps and heights disagree on purpose. While the notes are on two staves the first is the
    // higher one, 200 against 100. Once both stand on one staff the steps decide, and 8 lies above
    // 2.
    upper->setSteps(2);
    lower->setSteps(8);
    upper->sety1(200.0f);
    lower->sety1(100.0f);
    auto chord = EditorPaste::buildChordFrom(upper, lower);
    chord->setSaveStaffNum(0);
    ASSERT_EQ(chord->noteList().front(), upper);
    on.paste.exactPasteImagesAt({ chord }, 1, 0.0f, 1, on.score);
    // These three checks secure the premise that both notes share the last staff and have changed
    // places in height. Without that, the order tested below would prove nothing about sorting
    // after the paste.
    ASSERT_EQ(staffIndexOf(on, *upper), 1);
    ASSERT_EQ(staffIndexOf(on, *lower), 1);
    ASSERT_GT(lower->y1(), upper->y1());
    EXPECT_EQ(chord->noteList().front(), lower);
}

TEST(ExactPasteAt, APlacePastWhatTheScoreMayGrowToIsLeftOutAndCounted)
{
    PastingScore on;
    auto near = looseQuarter(1, 0.0f, 0);
    auto far = looseQuarter(2, 4.0f * static_cast<float>(Editor::maxMeasuresGrown + 10), 0);
    const int32_t count = on.measureCount();
    // The note out of reach does not hold up the one before it. It is counted, and the score is
    // not grown part of the way towards it.
    const EditorPaste::Outcome outcome = on.paste.exactPasteImagesAt({ near, far }, 1, 0.0f, 0, on.score);
    EXPECT_EQ(outcome.placed, 1u);
    EXPECT_EQ(outcome.leftOut, 1u);
    EXPECT_EQ(on.places(0), (Places { { 1, 0.0f } }));
    EXPECT_EQ(on.measureCount(), count);
}

TEST(ExactPasteAt, FromAScoresCursorOrItsStartOnTheSavedStaves)
{
    PastingScore on(3);
    on.cursorAt(2, 1.0f, 1);
    auto fromCursor = looseQuarter(1, 3.5f, 1);
    // Here the saved staff is moved by the cursor's staff index, so staff 1 becomes 1 + 1 = 2.
    on.paste.exactPasteImagesInScore({ fromCursor }, on.score);
    // Saved staff 1 moved by the cursor's staff index 1, one and a half quarters into measure 3.
    EXPECT_EQ(on.places(2 * 3), (Places { { 3, 0.5f } }));
    auto fromStart = looseQuarter(2, 5.0f, 1);
    // From the beginning, the cursor plays no part: five quarters are measure 1, beat 1, and the
    // saved staff 1 is used as it is.
    on.paste.exactPasteImagesFromBeginningInScore({ fromStart }, on.score);
    EXPECT_EQ(on.places(1 * 3), (Places { { 1, 1.0f } }));
}

TEST(ExactPasteAt, TheShiftingInsertionKeepsTheObjectAndRegistersNothing)
{
    PastingScore on;
    auto note = on.enter(1, 0.0f, 1.0f, 64);
    const int32_t id = note->imageID();
    // The note is taken out first, so that the insertion does not leave it standing in two
    // measures.
    ImageTransfer::extractImages(on.score, { note });
    // A paste step is set up by hand, so that its empty image list below can show that the
    // insertion registers nothing itself.
    on.score.undoer().setUndoType(UndoKind::paste);
    ASSERT_TRUE(EditorPaste::directInsertImageShiftAtOnInScore(note, 3, 1.0f, 1, on.score, on.editor));
    EXPECT_EQ(note->imageID(), id);
    EXPECT_EQ(note->voiceNum(), 3);
    EXPECT_EQ(on.places(3), (Places { { 3, 1.0f } }));
    EXPECT_TRUE(on.places(0).empty());
    EXPECT_TRUE(on.score.undoer().undoObject()->imageList().empty());
    // No staff of that index: nothing happens.
    EXPECT_FALSE(EditorPaste::directInsertImageShiftAtOnInScore(note, 3, 1.0f, 5, on.score, on.editor));
}

TEST(ExactPasteAt, FindsTheTrueFirstAndLastNotesByPlace)
{
    auto a = looseQuarter(1, 0.0f, 0);
    auto b = looseQuarter(2, 0.0f, 0);
    auto c = looseQuarter(3, 0.0f, 0);
    a->setMeasureNum(1);
    a->setBeatPos(2.0f);
    b->setMeasureNum(0);
    b->setBeatPos(3.0f);
    c->setMeasureNum(1);
    c->setBeatPos(2.0f);
    // Measures are compared before beats: b comes first by its measure 0, although its beat 3 is
    // later than the beat 2 of the others.
    EXPECT_EQ(EditorPaste::findTrueFirstNote({ a, b, c }), b.get());
    // Of equal places the first listed.
    EXPECT_EQ(EditorPaste::findTrueLastNote({ a, b, c }), a.get());
    EXPECT_EQ(EditorPaste::findTrueFirstNote({}), nullptr);
}

// ---- Undo ----------------------------------------------------------------------------------------

// The notes of the first staff in the first four measures (the first system).
std::vector<std::shared_ptr<LMImage>> firstMeasures(const PastingScore& on)
{
    std::vector<std::shared_ptr<LMImage>> found;
    // The notes in measure 7 are left out, so the rows that shift a selection move only the music
    // of the first system.
    for (const auto& image : on.voiceObjects(0))
        if (image->measureNum() < 4)
            found.push_back(image);
    return found;
}

// Each command undone step by step gives back the score's archive byte for
// byte, and redone step by step gives back the archive it made.
TEST(PasteInTimeUndo, EveryCommandUndoesAndRedoesByteForByte)
{
    struct Row {
        const char* name;
        int32_t staves;
        std::function<void(PastingScore&)> command;
    };
    const Row rows[] = {
        { "shift of the selection", 2,
            [](PastingScore& on) {
                on.select(firstMeasures(on));
                on.insert.doShift(false, 1, 1.5f, on.score);
            } },
        { "clearing shift of the selection", 2,
            [](PastingScore& on) {
                on.select(firstMeasures(on));
                on.insert.doShift(true, 1, 6.0f, on.score);
            } },
        { "clearing shift back from the cursor", 2,
            [](PastingScore& on) {
                on.cursorAt(3, 0.0f);
                // Three quarters back from the start of measure 3 is beat 1 of measure 2, where
                // key 70 stands, so this row has to bring back deleted music too.
                on.insert.doShift(true, 0, -3.0f, on.score);
            } },
        { "fill across", 2,
            [](PastingScore& on) {
                on.cursorAt(4, 0.0f);
                on.paste.editorFillAcross(2, on.score);
            } },
        { "fill down", 4,
            [](PastingScore& on) {
                on.cursorAt(5, 1.0f, 1);
                // The copied measure covers a single staff, so the two copies go to staves 1 and
                // 2. Starting at beat 1, they run over into measure 6.
                on.paste.editorFillDown(2, on.score);
            } },
        { "exact paste at a position", 4,
            [](PastingScore& on) { on.paste.doPasteExactAt(5, 1.0f, 2, on.score); } },
        { "spatial paste", 2,
            [](PastingScore& on) {
                // Measure 7 already holds two notes, at beats 0 and 2, so this paste meets
                // existing music.
                on.cursorAt(7, 0.0f);
                on.paste.spatialPaste(on.score);
            } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PastingScore on(row.staves);
        std::vector<std::shared_ptr<LMImage>> bar;
        for (float beat : { 0.0f, 1.0f, 2.0f, 3.0f })
            bar.push_back(on.enter(0, beat, 1.0f, 60 + static_cast<int32_t>(beat)));
        on.copy(bar);
        on.enter(2, 1.0f, 1.0f, 70);
        on.enter(3, 0.0f, 2.0f, 72);
        on.enter(2, 2.0f, 1.0f, 50, 1);
        for (float beat : { 0.0f, 2.0f })
            on.enter(7, beat, 2.0f, 65);
        const std::vector<uint8_t> before = on.bytes();
        const int32_t recordsBefore = on.score.undoer().recordCount();
        row.command(on);
        const std::vector<uint8_t> after = on.bytes();
        // The number of steps depends on the command: a fill is one record, a clearing shift can
        // be three. It is therefore measured and not written into the rows.
        const int32_t steps = on.score.undoer().recordCount() - recordsBefore;
        ASSERT_GT(steps, 0);
        // A command that did nothing would pass the undo and redo comparisons below, so a real
        // change is required first.
        EXPECT_FALSE(after == before);
        for (int32_t step = 0; step < steps; ++step)
            on.score.undoer().undoLast();
        EXPECT_TRUE(sameBytes(on.bytes(), before));
        for (int32_t step = 0; step < steps; ++step)
            on.score.undoer().redoLast();
        EXPECT_TRUE(sameBytes(on.bytes(), after));
    }
}

} // namespace
} // namespace tessarel::test
