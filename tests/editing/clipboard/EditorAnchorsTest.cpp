/*
 * Checks how positions are carried across barlines when music is edited or pasted: beat distances
 * turned into a measure and a beat, over-long notes split at the barline, and pasted rests and
 * objects put in place. Each test builds its own score, so no state passes between them. Where a
 * table of cases is used, the row's input is streamed into the failure message. Expected values
 * assume four-beat measures, except in the rest test, which uses 3/4.
 */
#include <gtest/gtest.h>

#include "ClipboardScore.h"
#include "editing/clipboard/EditorAnchors.h"
#include "model/lines/LMGraphics.h"
#include "editing/entry/Chooser.h"
#include "model/notes/LMRest.h"
#include "model/measures/MeasureMaster.h"
#include "platform/RoutineCodes.h"

namespace tessarel::test {
namespace {

TEST(EditorAnchors, ADurationFromAMeasureStartEndsInTheMeasureThatHoldsIt)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    EditorAnchors anchors(on.editor);
    const struct {
        int32_t measure;
        float duration;
        // Past the end, the measure's length is taken off: 5.5 from measure 2 is beat 1.5 of
        // measure 3. Before the start, the previous measure's length is added: -1 from measure 5
        // is beat 3 of measure 4. In measure 0 the beat still wraps, -0.2 to 3.8, but the measure
        // number stays 0.
        int32_t expectedMeasure;
        float expectedDuration;
    } cases[] = {
        { 2, 4.0f, 3, 0.0f }, // on the barline: the next measure
        { 2, 5.5f, 3, 1.5f },
        { 2, -0.1f, 2, -0.1f }, // a small step back stays
        { 5, -1.0f, 4, 3.0f },
        { 0, -0.2f, 0, 3.8f }, // never before the first measure
        { 1, 0.0f, 1, 0.0f },
    };
    for (const auto& entry : cases) {
        // The call rewrites its duration argument with the beat inside the measure found, so each
        // row needs a writable copy.
        float duration = entry.duration;
        EXPECT_EQ(anchors.findInsertMeasureInScore(entry.measure, duration, on.score), entry.expectedMeasure)
            << entry.measure << " " << entry.duration;
        EXPECT_NEAR(duration, entry.expectedDuration, 1e-5) << entry.measure << " " << entry.duration;
    }
}

TEST(EditorAnchors, AGraphicsSecondPointFollowsItsBeatDistanceAcrossTheBarline)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    auto line = std::make_shared<LMGraphics>(RoutineCode::Hairpin);
    line->setQVScore(&on.score);
    line->setStaffAssoc(&on.staff(0));
    line->setMeasureNum(1);
    line->setBeatPos(3.0f);
    line->setDeltaBeat2(2.0f);
    EditorAnchors anchors(on.editor);
    // Beat 3 plus a distance of 2 is 5, one beat beyond the four of measure 1, hence measure 2,
    // beat 1.
    anchors.recalcGraphicInScore(*line, on.score);
    EXPECT_EQ(line->measureNum2(), 2);
    EXPECT_FLOAT_EQ(line->beatPos2(), 1.0f);

    // Copying stores the same distance back.
    on.clipboard.setDeltaBeats({ line }, on.score);
    EXPECT_FLOAT_EQ(line->getDeltaBeat2(), 2.0f);
}

TEST(EditorAnchors, AGraphicsSecondPointOnTheFinalBarlineEndsTheLastMeasure)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    // Measures count from 0, so the last one is the count less one.
    const int32_t last = on.score.measureMaster().measureCount() - 1;
    const struct {
        float beat;
        float distance;
        int32_t expectedMeasure;
        float expectedBeat;
    } cases[] = {
        { 2.0f, 2.0f, last, 4.0f }, // on the final barline: no measure after it to start
        { 2.0f, 1.5f, last, 3.5f }, // short of it
    };
    for (const auto& entry : cases) {
        auto line = std::make_shared<LMGraphics>(RoutineCode::Hairpin);
        line->setQVScore(&on.score);
        line->setStaffAssoc(&on.staff(0));
        line->setMeasureNum(last);
        line->setBeatPos(entry.beat);
        line->setDeltaBeat2(entry.distance);
        EditorAnchors anchors(on.editor);
        anchors.recalcGraphicInScore(*line, on.score);
        EXPECT_EQ(line->measureNum2(), entry.expectedMeasure) << entry.distance;
        EXPECT_FLOAT_EQ(line->beatPos2(), entry.expectedBeat) << entry.distance;
    }
}

TEST(EditorAnchors, ANoteSoundingPastItsBarlineIsSplitThereAndTiedOn)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    auto fits = on.enter(1, 2.0f, 1.0f, 62);
    // A half note on the last beat, as a re-barring leaves it.
    auto longNote = on.enter(1, 3.0f, 1.0f, 64);
    // The note is entered at a length that fits and then stretched in place, so it runs from beat
    // 3 to beat 5, one beat over the barline.
    Chooser::alterNoteTo(*longNote, 2.0f);
    ASSERT_FLOAT_EQ(longNote->noteDuration(), 2.0f);
    EditorAnchors anchors(on.editor);
    anchors.checkTiesInMeasure(1, on.score);

    EXPECT_FLOAT_EQ(fits->noteDuration(), 1.0f);
    EXPECT_FALSE(fits->startsTie());
    EXPECT_FLOAT_EQ(longNote->noteDuration(), 1.0f);
    ASSERT_TRUE(longNote->startsTie());
    // Despite its name this is a note, the remainder of the split: one of the two beats stays
    // before the barline and the other starts measure 2 at the same pitch.
    const auto rest = longNote->tiedTo();
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->measureNum(), 2);
    EXPECT_FLOAT_EQ(rest->beatPos(), 0.0f);
    EXPECT_FLOAT_EQ(rest->noteDuration(), 1.0f);
    EXPECT_EQ(rest->keyNote(), 64);

    // Measures outside the score change nothing.
    anchors.checkTiesInMeasure(-1, on.score);
    anchors.checkTiesInMeasure(100000, on.score);
}

TEST(Paste, ARestFillingItsMeasureFromTheBarlineBecomesTheWholeRest)
{
    EntryScore waltz(3, 4);
    // Both conditions must hold: the second row has the full three beats but starts late, the
    // third starts on the barline but is a beat short.
    const struct {
        float beat;
        float length;
        int32_t code;
    } cases[] = {
        { 0.0f, 3.0f, RoutineCode::WholeRest },
        { 1.0f, 3.0f, LMRest::quarterCode },
        { 0.0f, 2.0f, LMRest::quarterCode },
    };
    for (const auto& entry : cases) {
        auto rest = LMRest::create(LMRest::quarterCode);
        rest->setMeasureNum(0);
        rest->setBeatPos(entry.beat);
        rest->setQVDuration(entry.length);
        EditorPaste::checkFullMeasureRestInScore(*rest, waltz.score);
        EXPECT_EQ(rest->routineCode(), entry.code) << entry.beat << " " << entry.length;
    }
}

TEST(Paste, ObjectsLandOnTheStaffAtTheirDistanceFromTheCursorStaff)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    auto low = on.enter(0, 0.0f, 1.0f, 48, 1);
    // Same beat and voice as the note before, so the two join into one chord and the three entries
    // make two objects.
    auto lowChordTop = on.enter(0, 0.0f, 1.0f, 52, 1);
    auto next = on.enter(0, 1.0f, 1.0f, 50, 1);
    on.select(on.voiceObjects(3));
    on.clipboard.doCopy(on.score);
    on.cursorAt(2, 0.0f, 0);
    ASSERT_TRUE(on.paste.doPaste(on.score).error.empty());
    const auto placed = on.voiceObjects(0);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->routineCode(), RoutineCode::Chord);
    EXPECT_EQ(placed[0]->measureNum(), 2);
    EXPECT_EQ(placed[1]->beatPos(), 1.0f);
    // The voice list alone doesn't prove the move; each object must also refer to staff 0 instead
    // of the staff 1 it was copied from.
    for (const auto& image : placed)
        EXPECT_EQ(image->staffAssoc()->gStaffNum(), 0);
}

} // namespace
} // namespace tessarel::test
