// Spatial paste: music re-timed onto the rhythm of the cursor's staff; and the
// stems that pasted and imported notes are given.
#include <gtest/gtest.h>

#include "PastingScore.h"
#include "editing/undo/UndoKind.h"
#include "model/notes/LMChord.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"

namespace tessarel::test {
namespace {

// The notes of any kind standing in a measure of a voice.
std::vector<std::shared_ptr<LMNote>> notesIn(const PastingScore& on, int32_t voice, int32_t measure)
{
    std::vector<std::shared_ptr<LMNote>> found;
    for (const auto& image : on.score.measureMaster().measureAt(voice, measure)->noteList())
        if (auto note = std::dynamic_pointer_cast<LMNote>(image); note && isAnyNote(image->routineCode()))
            found.push_back(note);
    return found;
}

// Fills a 4/4 measure with four quarters whose keys rise by one, so 60 gives 60, 61, 62 and 63 and
// each note can be recognised by its key after a paste. They are returned as images because copy
// and select take that type.
std::vector<std::shared_ptr<LMImage>> enterQuarters(PastingScore& on, int32_t measure, int32_t key)
{
    std::vector<std::shared_ptr<LMImage>> notes;
    for (float beat : { 0.0f, 1.0f, 2.0f, 3.0f })
        notes.push_back(on.enter(measure, beat, 1.0f, key + static_cast<int32_t>(beat)));
    return notes;
}

TEST(SpatialPaste, OntoHalfNotesEveryDurationIsDoubled)
{
    // The four half notes stand two beats apart and so bound three intervals. Each copied quarter
    // fills one: keys 60 and 61 land on beats 0 and 2 of measure 1, and key 62 on beat 0 of
    // measure 2. Key 72 marks the targets, so a survivor cannot be mistaken for pasted music.
    PastingScore on;
    on.copy(enterQuarters(on, 0, 60));
    for (int32_t m : { 1, 2 })
        for (float beat : { 0.0f, 2.0f })
            on.enter(m, beat, 2.0f, 72);
    on.cursorAt(1, 0.0f);
    const EditorPaste::Outcome outcome = on.paste.spatialPaste(on.score);
    ASSERT_TRUE(outcome.error.empty()) << outcome.error;
    // The last target event closes the grid: the fourth quarter has no interval.
    EXPECT_EQ(outcome.leftOut, 1u);
    const auto first = notesIn(on, 0, 1);
    const auto second = notesIn(on, 0, 2);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    const std::vector<std::shared_ptr<LMNote>> pasted { first[0], first[1], second[0] };
    const std::vector<float> beats { 0.0f, 2.0f, 0.0f };
    for (std::size_t k = 0; k < pasted.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(isAnyGraceNote(pasted[k]->routineCode()));
        EXPECT_FLOAT_EQ(pasted[k]->noteDuration(), 2.0f);
        EXPECT_FLOAT_EQ(pasted[k]->beatPos(), beats[k]);
        EXPECT_EQ(pasted[k]->keyNote(), 60 + static_cast<int32_t>(k));
    }
    // The half note beyond the pasted music's time stays.
    EXPECT_FALSE(isAnyGraceNote(second[1]->routineCode()));
    EXPECT_EQ(second[1]->keyNote(), 72);
    // Two steps: the cleared time, then the pasted music.
    EXPECT_EQ(on.score.undoer().recordAt(0).undoType(), UndoKind::paste);
    EXPECT_EQ(on.score.undoer().recordAt(1).undoType(), UndoKind::deleteImages);
}

TEST(SpatialPaste, ATargetNoteOfVelocityEightyTakesAQuarterUnit)
{
    PastingScore on;
    const auto targets = enterQuarters(on, 1, 60);
    // The cast holds because enterQuarters puts only notes made by enter into its list.
    std::static_pointer_cast<LMNote>(targets[1])->setNoteVelocity(80);
    std::vector<float> times;
    std::vector<float> units;
    on.paste.buildBeatPosArray(on.score, 1, 0.0f, 0, times, units);
    EXPECT_EQ(times, (std::vector<float> { 0.0f, 1.0f, 2.0f, 3.0f }));
    // An event adds 1 to the running sum, or 0.25 if its velocity is 80: 0, 1, then 1.25 after the
    // note on beat 1, then 2.25 and 3.25. The last event adds its unit too, so there is one more
    // unit than there are times.
    EXPECT_EQ(units, (std::vector<float> { 0.0f, 1.0f, 1.25f, 2.25f, 3.25f }));
    // From the cursor on beat 1: the event on beat 0 is no grid point.
    times.clear();
    units.clear();
    on.paste.buildBeatPosArray(on.score, 1, 1.0f, 0, times, units);
    // Times are counted from the cursor, so beat 1 becomes 0, and the quarter unit now comes
    // first.
    EXPECT_EQ(times, (std::vector<float> { 0.0f, 1.0f, 2.0f }));
    EXPECT_EQ(units, (std::vector<float> { 0.0f, 0.25f, 1.25f, 2.25f }));
    // No such staff: the grid is a single 0.
    times.clear();
    units.clear();
    // The fixture has staves 0 and 1 only, so 7 names none.
    on.paste.buildBeatPosArray(on.score, 1, 0.0f, 7, times, units);
    EXPECT_TRUE(times.empty());
    EXPECT_EQ(units, (std::vector<float> { 0.0f }));
}

TEST(SpatialPaste, FindsTheGridIntervalOfAPosition)
{
    struct Row {
        const char* name;
        float position;
        std::vector<float> units;
        int64_t expected;
    };
    const Row rows[] = {
        { "empty grid", 0.5f, {}, EditorPaste::notFound },
        { "zero is the first interval", 0.0f, { 0.0f, 1.0f }, 0 },
        { "inside the first", 0.5f, { 0.0f, 1.0f, 2.0f }, 0 },
        { "inside the second", 1.5f, { 0.0f, 1.0f, 2.0f }, 1 },
        { "on the last entry", 2.0f, { 0.0f, 1.0f, 2.0f }, EditorPaste::notFound },
        { "below the first", -0.5f, { 0.0f, 1.0f }, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EditorPaste::findIndexOfBeatIn(row.position, row.units), row.expected);
    }
}

TEST(SpatialPaste, ATieBetweenPastedNotesSurvivesTheirConversion)
{
    PastingScore on;
    auto a = on.enter(0, 0.0f, 1.0f, 60);
    auto b = on.enter(0, 1.0f, 1.0f, 60);
    on.editor.doTies({ a, b });
    // Makes sure the tie exists before the copy; otherwise a failure below could come from the tie
    // command instead of the paste.
    ASSERT_EQ(a->tiedTo(), b);
    on.copy({ a, b });
    // Spatial paste needs a rhythm at the cursor. These quarters give the two tied notes
    // neighbouring intervals to land in.
    enterQuarters(on, 2, 70);
    on.cursorAt(2, 0.0f);
    on.paste.spatialPaste(on.score);
    const auto pasted = notesIn(on, 0, 2);
    ASSERT_GE(pasted.size(), 2u);
    EXPECT_TRUE(isAnyGraceNote(pasted[0]->routineCode()));
    // Conversion puts new grace notes in place of the copied ones, so both ends of the tie must
    // point at the new pair, not at the notes they replaced.
    EXPECT_EQ(pasted[0]->tiedTo(), pasted[1]);
    EXPECT_EQ(pasted[1]->tiedFrom(), pasted[0].get());
}

TEST(SpatialPaste, ATimeSignatureBecomesFreeStandingAndMovesByTheSettings)
{
    // Calls the mapping step directly with a hand-made list and grid, so neither the pasteboard
    // nor a target rhythm plays a part. The mapping replaces the sign inside the list itself,
    // which is why the result is read back from the list's front.
    PastingScore on;
    auto sign = std::make_shared<LMTimeSig>();
    sign->setNum(3);
    sign->setTSType(4);
    sign->setPasteOffset(1.0f);
    sign->setSaveStaffNum(0);
    EditorPaste::ImageList list { sign };
    on.cursorAt(1, 0.0f);
    const std::vector<float> times { 0.0f, 1.0f, 2.0f, 3.0f };
    const std::vector<float> units { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f };
    on.paste.mapPasteListIntoAnd(list, 0, on.score, times, units, SpatialTimeView {});
    ASSERT_EQ(list.size(), 1u);
    auto* free = dynamic_cast<LMMoveableTimeSig*>(list.front().get());
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->num(), 3);
    EXPECT_EQ(free->timeSigType(), 4);
    EXPECT_FLOAT_EQ(free->pointSize(), 24.0f);
    EXPECT_EQ(free->steps(), 17);

    struct Row {
        const char* name;
        SpatialTimeView settings;
        float shift;
    };
    // The third setting is the sideways shift: with 6 the sign goes from 300 to 306, while the
    // defaults take it to 288.
    const Row rows[] = {
        { "defaults", SpatialTimeView {}, -12.0f },
        { "a panel's offset", SpatialTimeView { 24.0f, 17, 6.0f, -12.0f }, 6.0f },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        free->setMeasureNum(1);
        // Put back to 300 for each row, since the adjustment moves the sign from where it stands;
        // without this the second row would start from 288.
        free->setx1(300.0f);
        EditorPaste::adjustTimeSigPositions(list, row.settings, on.score);
        EXPECT_FLOAT_EQ(free->x1(), 300.0f + row.shift);
        // The beat has to follow the shifted position, or the sign would be drawn in one place and
        // timed in another.
        EXPECT_FLOAT_EQ(free->beatPos(), on.score.getBeatPosFromXInMeasure(300.0f + row.shift, 1));
    }
}

TEST(SpatialPaste, ABoardWithoutOurMusicOrAStaffWithoutRhythmChangesNothing)
{
    PastingScore on;
    on.cursorAt(1, 0.0f);
    EXPECT_FALSE(on.paste.spatialPaste(on.score).error.empty());
    on.copy({ on.enter(0, 0.0f) });
    // Nothing from the cursor's measure on in its staff.
    EXPECT_FALSE(on.paste.spatialPaste(on.score).error.empty());
    // Neither refusal may leave an undo record, so both have to be decided before anything in the
    // score is cleared.
    EXPECT_EQ(on.score.undoer().recordCount(), 0);
}

// ---- Stems ---------------------------------------------------------------------------------------

TEST(PastedStems, AStoredStemEndsItsStepsAboveTheBottomLine)
{
    PastingScore on;
    auto note = on.enter(1, 0.0f, 1.0f, 67);
    // The 36 points expected below rest on this size: 24 points over four spaces make 3 points a
    // step, and 12 steps make 36.
    ASSERT_FLOAT_EQ(note->staffAssoc()->pointSize(), 24.0f);
    note->setLastSteps(12);
    EditorPaste::resetStemsFromData({ note });
    EXPECT_FLOAT_EQ(note->y2(), note->staffAssoc()->bottomLine() + 36.0f);
}

TEST(PastedStems, NotesWithoutAStoredStemTakeTheirDefaultOne)
{
    PastingScore on;
    auto note = on.enter(1, 0.0f, 1.0f, 67);
    const float standard = note->y2();
    // Moves the stem's end away first, so that the check passes only if the reset really sets it.
    note->sety2(standard - 40.0f);
    // A value of -1 stands for no stored stem, and the reset then falls back to the default one.
    note->setLastSteps(-1);
    EditorPaste::resetStemsFromData({ note });
    EXPECT_FLOAT_EQ(note->y2(), standard);
    note->sety2(standard - 40.0f);
    EditorPaste::resetStems({ note });
    EXPECT_FLOAT_EQ(note->y2(), standard);
}

} // namespace
} // namespace tessarel::test
