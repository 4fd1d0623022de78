/*
 * Checks how the velocity editor and the note playback controls change a small real score. A stage
 * places quarter notes with given velocities, and an editor loads them into working entries that
 * buttons and mouse events change. The score's own notes change on a save or while playing, so the
 * tests read both sides. The mouse points rely on a note standing at x = 30 + 32 a beat and y =
 * velocity + 5.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/NotePlaybackControls.h"
#include "interaction/panels/VelocityEditor.h"
#include "model/notes/LMRest.h"
#include "platform/RoutineCodes.h"
#include "tests/document/DocumentScore.h"

namespace tessarel::test {
namespace {
namespace velocity_editor_test {

// Quarter notes on every beat of the first two measures, velocities given.
struct VelocityStage {
    DocumentScore doc;
    VelocityEditor::ImageList notes;

    // Index i goes to measure i / 4, beat i % 4, so index 5 is measure 1 beat 1. A list of 31 runs
    // on to measure 7 beat 2.
    explicit VelocityStage(const std::vector<int32_t>& velocities)
    {
        for (std::size_t i = 0; i < velocities.size(); ++i) {
            auto note = doc.place(RoutineCode::QuarterNote, static_cast<int32_t>(i / 4), static_cast<float>(i % 4));
            note->setNoteVelocity(velocities[i]);
            notes.push_back(note);
        }
    }
    std::vector<int32_t> edited(const VelocityEditor& editor) const
    {
        std::vector<int32_t> shown;
        for (const auto& data : editor.localList())
            shown.push_back(data.tempVel);
        return shown;
    }
    // Reads the score's note, not the editor's entry. The cast is to a reference, so an image that
    // is not a note throws std::bad_cast.
    int32_t velocityOf(std::size_t i) const { return dynamic_cast<LMNote&>(*notes[i]).velocity(); }
};

}  // namespace velocity_editor_test
using namespace velocity_editor_test;

// Adding and subtracting move by 10 and stop at 127 and 5. The expanded and compressed values fit
// scaling the distance from 64 by 1.25 and 0.875 and cutting the fraction: 100 becomes 64 + 45 =
// 109, or 64 + 31.5, cut to 95. Tag 9 is expected to change nothing.
TEST(VelocityEditor, ButtonsAddSubtractExpandAndCompressWithinTheRange)
{
    const struct {
        int32_t tag;
        std::vector<int32_t> before;
        std::vector<int32_t> after;
    } rows[] = {
        {VelocityEditor::Add, {118, 127, 50}, {127, 127, 60}},
        {VelocityEditor::Subtract, {6, 15, 16, 100}, {5, 5, 6, 90}},
        {VelocityEditor::Expand, {64, 100, 120, 10, 66}, {64, 109, 127, 5, 66}},
        {VelocityEditor::Compress, {127, 20, 100}, {119, 25, 95}},
        {9, {70}, {70}},
    };
    for (const auto& row : rows) {
        VelocityStage stage(row.before);
        VelocityEditor editor;
        editor.loadNotes(stage.notes);
        editor.scaleVelocities(row.tag);
        EXPECT_EQ(stage.edited(editor), row.after) << "tag " << row.tag;
        EXPECT_EQ(stage.velocityOf(0), row.before[0]) << "the score keeps its velocities until a save";
    }
}

// Notes are selected when loaded, so the band has to narrow the selection before the button is
// pressed. They stand at x 30, 62 and 94 and y 65; the band from (55, 50) to (70, 80) holds the
// middle one alone.
TEST(VelocityEditor, ButtonsActOnlyOnTheSelectedNotes)
{
    VelocityStage stage({60, 60, 60});
    VelocityEditor editor;
    editor.loadNotes(stage.notes);
    editor.selectTool(VelocityEditor::SelectTool);
    // A rubber band around the second note only (x = 1 beat x 32 + 30).
    editor.mouseDown({55.0, 50.0});
    editor.mouseUp({70.0, 80.0});
    editor.scaleVelocities(VelocityEditor::Add);
    EXPECT_EQ(stage.edited(editor), (std::vector<int32_t> {60, 70, 60}));
    EXPECT_EQ(editor.selectionRect(), Rect {}) << "the band goes on mouse-up";
}

// The scroll width of 100 is less than the notes need, so the span decides the view: 5 x 32 + 60 =
// 220. The measure list holds where measures end, not where they start, hence 4 and 8 and no 0.
TEST(VelocityEditor, NotesAreTimedFromTheFirstAndMagnifiedByTheirSpan)
{
    VelocityStage stage({60, 60, 60, 60, 60, 60});
    VelocityEditor editor;
    editor.setScrollWidth(100.0f);
    editor.loadNotes(stage.notes);
    ASSERT_EQ(editor.localList().size(), 6u);
    EXPECT_FLOAT_EQ(editor.localList()[5].xLoc, 5.0f);
    EXPECT_EQ(editor.magScale(), 32.0f);
    EXPECT_FLOAT_EQ(editor.viewWidth(), 5.0f * 32.0f + 60.0f);
    ASSERT_EQ(editor.measureList().size(), 2u);
    EXPECT_FLOAT_EQ(editor.measureList()[0].xLoc, 4.0f);
    EXPECT_FLOAT_EQ(editor.measureList()[1].xLoc, 8.0f);

    VelocityEditor empty;
    empty.loadNotes({});
    EXPECT_TRUE(empty.localList().empty());
    EXPECT_TRUE(empty.measureList().empty());
    EXPECT_FALSE(empty.saveChanges());
}

// Forty steps are far more than the way between the limits, so each loop ends pinned at one. The
// single step from an eighth to 0.25 shows that a step doubles the scale.
TEST(VelocityEditor, MagnificationStaysWithinAnEighthAnd256PointsABeat)
{
    VelocityEditor editor;
    for (int32_t i = 0; i < 40; ++i)
        editor.changeMagnification(1);
    EXPECT_EQ(editor.magScale(), VelocityEditor::highestMagnification);
    for (int32_t i = 0; i < 40; ++i)
        editor.changeMagnification(-1);
    EXPECT_EQ(editor.magScale(), VelocityEditor::lowestMagnification);
    editor.changeMagnification(1);
    EXPECT_EQ(editor.magScale(), 0.25f);
}

// The drag passes through y 200, well off the line, yet the press and release points alone must
// fix the result. Nothing is saved, so both editors load the same velocities of 60.
TEST(VelocityEditor, ALineDrawnRightToLeftEqualsItDrawnLeftToRight)
{
    VelocityStage stage({60, 60, 60, 60, 60, 60, 60, 60});
    const auto drawn = [&](Point from, Point to) {
        VelocityEditor editor;
        editor.loadNotes(stage.notes);
        editor.selectTool(VelocityEditor::LineTool);
        editor.mouseDown(from);
        editor.mouseDragged({(from.x + to.x) / 2.0, 200.0});
        editor.mouseUp(to);
        return stage.edited(editor);
    };
    // From x 40 (before beat 1) to x 200 (between beats 5 and 6 at 32 points a beat).
    const auto leftToRight = drawn({40.0, 25.0}, {200.0, 125.0});
    EXPECT_EQ(leftToRight, drawn({200.0, 125.0}, {40.0, 25.0}));
    EXPECT_EQ(leftToRight[0], 60) << "the first note lies more than 4 points before the line";
    EXPECT_EQ(leftToRight[1], 33) << "x 62: 25 + 22/160 x 100 - 5 = 33.75, cut";
    EXPECT_EQ(leftToRight[6], 60) << "x 222 is past the line";
}

// No tool is chosen, so this tests the editor's starting tool. The first press lands on note 0 and
// the drag carries it past 127. The second press, at y 2, hits no note, and one jump from x 60 to
// x 130 must still set the notes at 62, 94 and 126: the path between mouse points counts. 2 - 5 =
// -3 is raised to 5.
TEST(VelocityEditor, TheDrawToolSetsAHitNoteAndPaintsAlongThePathOtherwise)
{
    VelocityStage stage({60, 60, 60, 60});
    VelocityEditor editor;
    editor.loadNotes(stage.notes);
    editor.mouseDown({30.0, 65.0});
    editor.mouseDragged({31.0, 300.0});
    editor.mouseUp({31.0, 300.0});
    EXPECT_EQ(stage.edited(editor)[0], 127) << "above the range is 127";
    editor.mouseDown({60.0, 2.0});
    editor.mouseDragged({130.0, 2.0});
    // Read before any mouse-up, so the painting has to take effect during the drag.
    EXPECT_EQ(stage.edited(editor), (std::vector<int32_t> {127, 5, 5, 5})) << "below the range is 5";
}

// Two changed notes must add a single record. The count is taken just before the save, so records
// left by placing the notes do not matter; index 0 is the newest record.
TEST(VelocityEditor, ASaveIsOneUndoStepOfKind39AndRevertReturnsToTheLoad)
{
    VelocityStage stage({60, 70});
    VelocityEditor editor;
    editor.loadNotes(stage.notes);
    editor.scaleVelocities(VelocityEditor::Add);
    const int32_t records = stage.doc.score.undoer().recordCount();
    ASSERT_TRUE(editor.saveChanges());
    EXPECT_EQ(stage.doc.score.undoer().recordCount(), records + 1);
    EXPECT_EQ(stage.doc.score.undoer().recordAt(0).undoType(), UndoKind::changeVelocityValues);
    EXPECT_EQ(stage.velocityOf(0), 70);
    EXPECT_EQ(stage.velocityOf(1), 80);
    stage.doc.score.undoer().undoLast();
    EXPECT_EQ(stage.velocityOf(0), 60);
    EXPECT_EQ(stage.velocityOf(1), 70);
    editor.revertNotes();
    EXPECT_EQ(stage.edited(editor), (std::vector<int32_t> {60, 70}));
}

// While playing, the score's note itself holds 60 - 10 = 50. The stop has to put 60 back, or the
// edit would stay in the score without a save.
TEST(VelocityEditor, PlayingLendsTheEditedVelocitiesUntilTheStop)
{
    VelocityStage stage({60});
    VelocityEditor editor;
    editor.loadNotes(stage.notes);
    editor.scaleVelocities(VelocityEditor::Subtract);
    EXPECT_EQ(editor.playNotes().size(), 1u);
    EXPECT_EQ(stage.velocityOf(0), 50);
    editor.stopPlaying();
    EXPECT_EQ(stage.velocityOf(0), 60);
    EXPECT_FALSE(editor.isPlaying());

    DocumentScore other;
    editor.scoreLeaving(&other.score);
    EXPECT_EQ(editor.localList().size(), 1u) << "another score closing leaves the editor alone";
    editor.scoreLeaving(&stage.doc.score);
    EXPECT_TRUE(editor.localList().empty());
}

// The place given at creation, measure 0 beat 1, is the zero of the time axis. Measured from
// measure 1 beat 0 instead, the same note lies 1 beat on.
TEST(VelocityEditor, EachNoteIsTimedFromTheFirstAndLendsItsEditedVelocityWhilePlaying)
{
    VelocityStage stage({60, 70, 80, 90, 100, 110});
    const VelocityData data = VelocityData::initWithNote(stage.notes[5], 0, 1.0f);
    EXPECT_EQ(data.note, stage.notes[5]);
    EXPECT_FLOAT_EQ(data.xLoc, 4.0f) << "measure 1 beat 1 is four beats after measure 0 beat 1";
    EXPECT_FLOAT_EQ(data.calcXLocFromScore(1, 0.0f), 1.0f);
    EXPECT_EQ(data.tempVel, 110);
    EXPECT_EQ(data.originalVel, 110);
    EXPECT_EQ(data.saveVel, 110);
    EXPECT_EQ(data.measureNum, 1);
    EXPECT_TRUE(data.selected);

    // The copy refers to the same score note as `data`. The swap writes 40 to the note while
    // saveVel keeps 110, and the swap back writes saveVel, so the order of the two calls matters.
    VelocityData lent = data;
    lent.tempVel = 40;
    lent.swapVelocities();
    EXPECT_EQ(stage.velocityOf(5), 40);
    EXPECT_EQ(lent.saveVel, 110);
    lent.unswapVelocities();
    EXPECT_EQ(stage.velocityOf(5), 110);

    const VelocityMeasure barline = VelocityMeasure::initWithMeasureBeatPos(3, 12.5f);
    EXPECT_EQ(barline.measureNum, 3);
    EXPECT_FLOAT_EQ(barline.xLoc, 12.5f);
}

// With nothing loaded, first (10000) is greater than last (0), so the range holds no measure. For
// the chosen notes the axis starts at measure 1 beat 2, so measure 1 ends at 4 - 2 = 2 and measure
// 2 at 6.
TEST(VelocityEditor, BarlinesRunFromTheFirstMeasureOfTheNotesToTheLast)
{
    VelocityEditor empty;
    EXPECT_EQ(empty.findFirstMeasure(), 10000);
    EXPECT_EQ(empty.findLastMeasure(), 0);

    // Notes in measures 1 and 2 only, the first at beat 2 of measure 1.
    VelocityStage stage({60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60});
    const VelocityEditor::ImageList chosen {stage.notes[6], stage.notes[9], stage.notes[10]};
    VelocityEditor editor;
    editor.loadNotes(chosen);
    EXPECT_EQ(editor.findFirstMeasure(), 1);
    EXPECT_EQ(editor.findLastMeasure(), 2);
    ASSERT_EQ(editor.measureList().size(), 2u);
    EXPECT_EQ(editor.measureList()[0].measureNum, 1);
    EXPECT_FLOAT_EQ(editor.measureList()[0].xLoc, 2.0f) << "the end of measure 1, two beats after the first note";
    EXPECT_FLOAT_EQ(editor.measureList()[1].xLoc, 6.0f);

    // Building again replaces the two barlines instead of adding to them.
    editor.buildVelMeasure(stage.doc.score, 0, 0, 0.0f);
    ASSERT_EQ(editor.measureList().size(), 1u);
    EXPECT_FLOAT_EQ(editor.measureList()[0].xLoc, 4.0f);

    // A selection without notes loads nothing and draws no barlines.
    auto rest = stage.doc.place<LMRest>(RoutineCode::HalfRest, 3, 0.0f);
    editor.loadNotes(VelocityEditor::ImageList {rest});
    EXPECT_TRUE(editor.localList().empty());
    EXPECT_TRUE(editor.measureList().empty());
}

// The second note continues the first, so it gets no entry of its own: the list shows 60 and 80,
// without 70.
TEST(VelocityEditor, ATiedNoteIsEditedThroughTheFirstOfTheTie)
{
    VelocityStage stage({60, 70, 80});
    auto& first = dynamic_cast<LMNote&>(*stage.notes[0]);
    auto& second = dynamic_cast<LMNote&>(*stage.notes[1]);
    first.setTiedTo(std::dynamic_pointer_cast<LMNote>(stage.notes[1]));
    second.setTiedFrom(&first);
    VelocityEditor editor;
    editor.loadNotes(stage.notes);
    EXPECT_EQ(stage.edited(editor), (std::vector<int32_t> {60, 80}));
    // Both directions of the tie are undone before the stage lets its notes go, so neither still
    // refers to the other as they are destroyed.
    second.setTiedFrom(nullptr);
    first.setTiedTo(nullptr);
}

TEST(VelocityEditor, ThirtyBeatsGetMagnification16AndAView540PointsWide)
{
    // The parentheses make 31 notes of velocity 60; braces would make two velocities, 31 and 60.
    VelocityStage stage(std::vector<int32_t>(31, 60));
    VelocityEditor editor;
    editor.setScrollWidth(300.0f);
    editor.loadNotes({stage.notes[0], stage.notes[30]});
    EXPECT_FLOAT_EQ(editor.maxLoc(), 30.0f);
    EXPECT_EQ(editor.magScale(), 16.0f);
    EXPECT_FLOAT_EQ(editor.viewWidth(), 540.0f);
    VelocityEditor wide;
    wide.setScrollWidth(800.0f);
    wide.loadNotes({stage.notes[0], stage.notes[30]});
    EXPECT_FLOAT_EQ(wide.viewWidth(), 800.0f) << "never narrower than its scroll view";
}

// The line gains 20 for each 32 points. The curve is held to its ends, to never falling and to
// lying under the line at the second note, so its exact shape is left open.
TEST(VelocityEditor, TheCurveSetsItsEndsAndRisesSlowerThanTheLineAtFirst)
{
    VelocityStage stage({60, 60, 60, 60, 60});
    // Notes at x 30, 62, 94, 126, 158; the curve from velocity 20 to 100.
    const auto drawn = [&](int32_t tool) {
        VelocityEditor editor;
        editor.loadNotes(stage.notes);
        editor.selectTool(tool);
        editor.mouseDown({30.0, 25.0});
        editor.mouseDragged({100.0, 60.0});
        EXPECT_EQ(editor.endPoint(), (Point {100.0, 60.0}));
        editor.mouseUp({158.0, 105.0});
        EXPECT_EQ(editor.startPoint(), Point {}) << "the drag state clears on release";
        return stage.edited(editor);
    };
    const std::vector<int32_t> line = drawn(VelocityEditor::LineTool);
    const std::vector<int32_t> curve = drawn(VelocityEditor::CurveTool);
    EXPECT_EQ(line, (std::vector<int32_t> {20, 40, 60, 80, 100}));
    EXPECT_EQ(curve.front(), 20);
    EXPECT_EQ(curve.back(), 100);
    EXPECT_LT(curve[1], line[1]);
    for (std::size_t i = 1; i < curve.size(); ++i)
        EXPECT_GE(curve[i], curve[i - 1]) << i;
}

// Durations are cut down to a multiple of an eighth, not rounded: 0.99 x 8 = 7.92, so 7 / 8 =
// 0.875. A refused dynamic leaves the 120 set by index 6 in place.
TEST(NotePlaybackControls, RelativeDurationsCutToEighthsAndDynamicsOutsideTheChooserKeepTheVelocity)
{
    const struct {
        float value;
        float kept;
    } rows[] = {{0.99f, 0.875f}, {2.0f, 2.0f}, {1.3f, 1.25f}, {0.1f, 0.0f}};
    for (const auto& row : rows) {
        NotePlaybackControls controls;
        controls.changeRelDur(row.value);
        EXPECT_FLOAT_EQ(controls.relDurOutlet(), row.kept) << row.value;
    }
    NotePlaybackControls controls;
    EXPECT_TRUE(controls.setDynamic(0));
    EXPECT_EQ(controls.velOutlet(), 20);
    EXPECT_TRUE(controls.setDynamic(6));
    EXPECT_EQ(controls.velScroller(), 120);
    EXPECT_FALSE(controls.setDynamic(7));
    EXPECT_FALSE(controls.setDynamic(-1));
    EXPECT_EQ(controls.currentVel(), 120);
}

// A call with nothing selected still adds a record. The rest in the second selection is passed
// over, and note 1, which is not in it, keeps 60.
TEST(NotePlaybackControls, SetVelocityChangesOnlyNotesAndRecordsEvenAnEmptySelection)
{
    VelocityStage stage({60, 60});
    auto rest = stage.doc.place<LMRest>(RoutineCode::HalfRest, 1, 0.0f);
    NotePlaybackControls controls;
    controls.setVelOutlet(99);
    const int32_t records = stage.doc.score.undoer().recordCount();
    controls.setVelocity(stage.doc.score, {});
    EXPECT_EQ(stage.doc.score.undoer().recordCount(), records + 1);
    controls.setVelocity(stage.doc.score, {stage.notes[0], rest});
    EXPECT_EQ(stage.velocityOf(0), 99);
    EXPECT_EQ(stage.velocityOf(1), 60);
    EXPECT_EQ(stage.doc.score.undoer().recordAt(0).undoType(), UndoKind::changeVelocityValues);
    NotePlaybackControls::doMuteNotes(stage.doc.score, stage.notes, true);
    EXPECT_TRUE(dynamic_cast<LMNote&>(*stage.notes[1]).isMuted());
    EXPECT_EQ(stage.doc.score.undoer().recordAt(0).undoType(), UndoKind::muteNotes);
}

}  // namespace
}  // namespace tessarel::test
