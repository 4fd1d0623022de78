// The line commands on a laid-out score: range builders, arrow moves and
// alignment, velocity ramps, hairpin openings, glissandi, tremolo beams and
// graphic-note durations, and the range edit menu's buttons that run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/entry/GraphicsEditor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/menus/EditCommands.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/PointData.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMGraceNote.h"
#include "platform/Pasteboard.h"
#include "tests/support/MemoryPasteboard.h"
#include "tests/document/DocumentScore.h"

namespace tessarel::test {
namespace {

using ImageList = Editor::ImageList;

// One page of two systems of three staves, four measures a system: the
// system break falls between measures 3 and 4.
struct LineBench {
    // The shape reads pages, systems per page, staves, measures per system, then the time
    // signature, so {1, 1, 1, 4, 6, 8} is one system of four measures in 6/8.
    explicit LineBench(const DocumentShape& shape = {1, 2, 3, 4, 4, 4}) : built(shape) {}

    // Must stay above score, which is a reference into it and is bound during construction.
    DocumentScore built;
    ScoreView& score = built.score;
    Chooser chooser;
    Editor editor;

    // Turns beats into x positions and, as a side effect, switches on the range tool. Builders
    // make nothing without that, so a test of the refusal has to clear the flag after calling
    // this.
    Editor::LineRange range(int32_t m1, float b1, int32_t s1, int32_t m2, float b2, int32_t s2)
    {
        score.setWhatFlag(Editor::rangeToolMode);
        return {m1, s1, built.xAt(m1, b1), m2, s2, built.xAt(m2, b2)};
    }
    // What the builders filed, in voice order (staff order), of the routine code.
    std::vector<LMGraphics*> filed(int32_t code)
    {
        // The pointers are borrowed from the measures' note lists and hold only while the objects
        // stay filed there.
        std::vector<LMGraphics*> found;
        for (const auto& voice : score.measureMaster().voiceList())
            for (const auto& measure : voice)
                for (const auto& image : measure->noteList())
                    if (image->routineCode() == code)
                        found.push_back(dynamic_cast<LMGraphics*>(image.get()));
        return found;
    }
    void select(const ImageList& objects)
    {
        // The list is emptied first and then filled in the given order. That order matters:
        // alignment takes the first selected object as its reference.
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }
    int32_t records() const { return score.undoer().recordCount(); }
};

// ---- Range builders ---------------------------------------------------------------------------

TEST(RangeBuilders, ThreeStavesGiveThreeObjectsInStaffOrderInOneRecord)
{
    LineBench b;
    const int32_t before = b.records();
    // Measures 1 to 2 over staves 0 to 2, so one trill is due for each of the three staves.
    b.editor.editBuildTrill(b.score, b.chooser, b.range(1, 0.0f, 0, 2, 2.0f, 2));
    const auto trills = b.filed(LMGraphics::trillCode);
    ASSERT_EQ(trills.size(), 3u);
    for (int32_t staff = 0; staff < 3; ++staff) {
        EXPECT_EQ(trills[static_cast<std::size_t>(staff)]->staffAssoc(), &b.built.staffOf(1, staff)) << staff;
        EXPECT_EQ(trills[static_cast<std::size_t>(staff)]->steps(), 15);
        EXPECT_EQ(trills[static_cast<std::size_t>(staff)]->steps2(), 15);
    }
    // Three objects but a single record, so one undo takes the whole range back.
    EXPECT_EQ(b.records(), before + 1);
    EXPECT_EQ(b.score.undoer().recordAt(0).undoType(), UndoKind::imageAdded);
}

TEST(RangeBuilders, ADecrescendoIsAnchoredAtTheRangesEndAndOpensTowardsItsStart)
{
    LineBench b;
    b.editor.editBuildDecresc(b.score, b.chooser, b.range(2, 0.0f, 0, 4, 2.0f, 0), false);
    const auto hairpins = b.filed(RoutineCode::Hairpin);
    ASSERT_EQ(hairpins.size(), 1u);
    // The range ran from measure 2 to 4, but the hairpin holds the ends swapped: its first point
    // is in 4 and its second in 2.
    EXPECT_EQ(hairpins[0]->measureNum(), 4);
    EXPECT_EQ(hairpins[0]->measureNum2(), 2);
    EXPECT_FLOAT_EQ(hairpins[0]->x1(), b.built.xAt(4, 2.0f));
    EXPECT_EQ(hairpins[0]->isSplit(), LMGraphics::SplitDecresc);
    EXPECT_FALSE(hairpins[0]->hasNiente());
}

TEST(RangeBuilders, ACrescendoOverASystemBreakIsSplitAndJoinsTheSplitGraphicsAndShiftGivesNiente)
{
    LineBench b;
    // Measures 2 to 5 cross the break after measure 3. The last argument stands for the shift key
    // and asks for the niente.
    b.editor.editBuildCresc(b.score, b.chooser, b.range(2, 0.0f, 1, 5, 1.0f, 1), true);
    const auto hairpins = b.filed(RoutineCode::Hairpin);
    ASSERT_EQ(hairpins.size(), 1u);
    EXPECT_EQ(hairpins[0]->isSplit(), LMGraphics::SplitCresc);
    EXPECT_TRUE(hairpins[0]->hasNiente());
    EXPECT_EQ(hairpins[0]->staffAssoc2(), &b.built.staffOf(5, 1));
    // Its second point counts on the second system's staff: open by the preferred width there.
    const float width = b.score.preferences().crescWidth();
    // The stored steps are whole numbers, so the preferred width is cut to an integer here, while
    // the y below uses it in full.
    EXPECT_EQ(hairpins[0]->steps2(), hairpins[0]->steps() + static_cast<int32_t>(width));
    EXPECT_NEAR(hairpins[0]->y2(), b.built.staffOf(5, 1).y1() + b.built.staffOf(5, 1).staffSpace() * (static_cast<float>(hairpins[0]->steps()) + width), 1e-3);
    // A split object has to be in the score's own list of them as well as in its measure.
    const auto split = b.score.splitGraphics();
    EXPECT_NE(std::find(split.begin(), split.end(), hairpins[0]), split.end());
}

TEST(RangeBuilders, ALowNoteLowersTheHairpinBelowIt)
{
    LineBench b;
    b.built.controller.getPreferences().setDynamicSteps(-3);
    auto note = b.built.place(LMNote::quarterCode, 1, 1.0f);
    const LMStaff& staff = b.built.staffOf(1);
    // Its head 2.5 steps below the bottom line, its stem above.
    note->setCoords(note->x1(), staff.y1() - 2.5f * staff.staffSpace(), note->x1(), staff.y1() + 20.0f);
    // The head at 2.5 steps below the line pushes the result down to -5, past the preferred -3.
    // The builder below must arrive at the same value.
    EXPECT_EQ(Chooser::calcStepsBelowInScore(b.built.xAt(1, 0.0f), 1, b.built.xAt(1, 3.0f), 1, 0, b.score), -5);
    b.editor.editBuildCresc(b.score, b.chooser, b.range(1, 0.0f, 0, 1, 3.0f, 0), false);
    const auto hairpins = b.filed(RoutineCode::Hairpin);
    ASSERT_EQ(hairpins.size(), 1u);
    EXPECT_EQ(hairpins[0]->steps(), -5);
    EXPECT_FLOAT_EQ(hairpins[0]->y1(), staff.y1() - 5.0f * staff.staffSpace());
    // Without the note in the span, the dynamics line.
    EXPECT_EQ(Chooser::calcStepsBelowInScore(b.built.xAt(2, 0.0f), 2, b.built.xAt(2, 3.0f), 2, 0, b.score), -3);
}

TEST(RangeBuilders, TheNewPedalTakesOnlyTheFirstStaff)
{
    LineBench b;
    // Three staves are asked for, but the pedal builder is handed only the start staff, so the end
    // staff never reaches it.
    const Editor::LineRange range = b.range(1, 0.0f, 0, 2, 1.0f, 2);
    auto pedal = GraphicsEditor::editBuildNewPedal(
        3, {range.startMNum, range.endMNum, range.startStaffNum, range.startX, range.endX}, b.score);
    ASSERT_NE(pedal, nullptr);
    EXPECT_EQ(b.filed(RoutineCode::ClosedFreeGraphic).size(), 1u);
    EXPECT_EQ(pedal->staffAssoc(), &b.built.staffOf(1, 0));
    // Measures 1 and 2 are in one system, so this value does not depend on crossing a system
    // break.
    EXPECT_EQ(pedal->isSplit(), LMGraphics::SplitPedal);
}

TEST(RangeBuilders, OutsideTheRangeToolNothingIsMadeButTheRecordOpens)
{
    LineBench b;
    Editor::LineRange range = b.range(1, 0.0f, 0, 2, 1.0f, 2);
    // Has to come after range(), which has just switched the tool on.
    b.score.setWhatFlag(0);
    const int32_t before = b.records();
    b.editor.editBuildCresc(b.score, b.chooser, range, false);
    b.editor.editBuildLine(b.score, b.chooser, range);
    EXPECT_TRUE(b.filed(RoutineCode::Hairpin).empty());
    EXPECT_TRUE(b.filed(LMGraphics::horizontalLineCode).empty());
    // Two calls give two records although nothing was filed: the record is opened whether or not
    // the tool is right.
    EXPECT_EQ(b.records(), before + 2);
    EXPECT_EQ(GraphicsEditor::editBuildNewPedal(3, {1, 2, 0, range.startX, range.endX}, b.score), nullptr);
}

// ---- Arrows and alignment ---------------------------------------------------------------------

TEST(ArrowMoves, CodeZeroMovesNothingAndRecordsNothingButTheNoteSetsTheNextQuickKey)
{
    LineBench b;
    // The final argument, 6, is the step value the chooser must report once the arrow command has
    // seen the note.
    auto note = b.built.place(LMNote::quarterCode, 0, 1.0f, 0, 0, 6);
    b.select({note});
    const float y = note->y1();
    const int32_t before = b.records();
    b.editor.arrowMove(0, false, b.score, &b.chooser);
    EXPECT_EQ(b.records(), before);
    EXPECT_FLOAT_EQ(note->y1(), y);
    EXPECT_EQ(b.chooser.lastQKSteps(), 6);
}

TEST(ArrowMoves, GridOffMovesOnePointAndGridOnOneStaffSpaceOfEachStaff)
{
    LineBench b;
    // A smaller point size gives the second staff a smaller space, so a step taken from the wrong
    // staff would show.
    b.built.staffOf(0, 1).setPointSize(16.0f);
    auto upper = b.built.place(LMNote::quarterCode, 0, 1.0f, 0);
    auto lower = b.built.place(LMNote::quarterCode, 0, 1.0f, 1);
    b.select({upper, lower});
    struct Step {
        int32_t code;
        bool grid;
    };
    // Code 4 moves right, 1 up and 3 left. The first runs with the grid off and so moves by 1
    // point, the others by a staff space.
    for (const Step step : {Step {4, false}, Step {1, true}, Step {3, true}}) {
        // Positions are read again on every turn because the moves add up.
        const float x0 = upper->x1();
        const float y0 = upper->y1();
        const float lowerX = lower->x1();
        b.editor.arrowMove(step.code, step.grid, b.score, &b.chooser);
        const float upperStep = step.grid ? b.built.staffOf(0, 0).staffSpace() : 1.0f;
        const float lowerStep = step.grid ? b.built.staffOf(0, 1).staffSpace() : 1.0f;
        EXPECT_EQ(b.score.undoer().recordAt(0).undoType(), UndoKind::imageMoved);
        if (step.code == 4) {
            EXPECT_NEAR(upper->x1() - x0, upperStep, 1e-3);
        } else if (step.code == 3) {
            EXPECT_NEAR(upper->x1() - x0, -upperStep, 1e-3);
            EXPECT_NEAR(lower->x1() - lowerX, -lowerStep, 1e-3) << "each staff's own space";
        } else {
            EXPECT_NEAR(upper->y1() - y0, upperStep, 1e-3);
        }
    }
}

TEST(ArrowMoves, AligningOneObjectRecordsAndMovesNothingAndTheFirstSelectedIsTheReference)
{
    LineBench b;
    auto early = b.built.place(LMNote::quarterCode, 0, 0.0f);
    auto late = b.built.place(LMNote::quarterCode, 0, 2.0f);
    b.select({late});
    const float x = late->x1();
    // A lone object is its own reference and stays where it is, but the command still opens its
    // record.
    b.editor.editAlignVertical(b.score);
    EXPECT_EQ(b.score.undoer().recordAt(0).undoType(), UndoKind::imageMoved);
    EXPECT_FLOAT_EQ(late->x1(), x);
    // The later note goes in first, to show that the order of selection decides and not the order
    // in time.
    b.select({late, early});
    b.editor.editAlignVertical(b.score);
    EXPECT_FLOAT_EQ(early->x1(), x) << "the later note, selected first, is the reference";
    EXPECT_FLOAT_EQ(late->x1(), x);
}

TEST(ArrowMoves, ASmartSlurStaysWithItsNotesAndAFreehandShapeMovesExactlyItsSelectedFurtherPoints)
{
    LineBench b;
    auto first = b.built.place(LMNote::quarterCode, 0, 0.0f);
    auto last = b.built.place(LMNote::quarterCode, 0, 2.0f);
    b.select({first, last});
    b.editor.smartSlur(b.score);
    std::shared_ptr<LMImage> slur;
    // The slur is looked up in the first measure of the first voice, where its notes are, and has
    // to be held by shared pointer to go into a selection.
    for (const auto& image : b.score.measureMaster().measureAt(0, 0)->noteList())
        if (image->routineCode() == 160)
            slur = image;
    ASSERT_NE(slur, nullptr);
    b.select({slur});
    const float x = slur->x1();
    const float y = slur->y1();
    // A free object would rise by 1 point; the slur takes its place from its notes, and they are
    // not selected.
    b.editor.arrowMove(1, false, b.score, &b.chooser);
    EXPECT_FLOAT_EQ(slur->x1(), x);
    EXPECT_FLOAT_EQ(slur->y1(), y);

    auto shape = b.chooser.createFreehand(0, 100.0f, 500.0f, 140.0f, 510.0f, b.score);
    auto* free = dynamic_cast<LMFreeGraphic*>(shape.get());
    ASSERT_NE(free, nullptr);
    // The shape brings its two end points, and five more make seven. The point list holds just the
    // added ones, so bit n of the selection is entry n - 2: bit 6 is entry 4.
    for (int32_t i = 0; i < 5; ++i)
        free->addNewPoint({150.0 + 10.0 * i, 500.0});
    ASSERT_EQ(free->numCP(), 7);
    // Only the seventh point: bit 6.
    free->setSelectedCP(uint64_t {1} << 6);
    const float sixth = free->pointList()[3]->xPos();
    const float seventh = free->pointList()[4]->xPos();
    const float start = free->x1();
    // Called on the shape directly, so the result rests on its own point selection and not on the
    // edit list.
    Editor::adjustImageByArrow(*free, 4, false);
    EXPECT_FLOAT_EQ(free->pointList()[4]->xPos(), seventh + 1.0f);
    EXPECT_FLOAT_EQ(free->pointList()[3]->xPos(), sixth);
    EXPECT_FLOAT_EQ(free->x1(), start);
}

// ---- Velocities and hairpin openings ------------------------------------------------------------

int32_t velocityOf(const std::shared_ptr<LMNote>& note)
{
    return note->velocity();
}

TEST(VelocityRamps, ReverseSelectionEqualsScoreOrderAndRampsAreHeldToMidiVelocities)
{
    LineBench b;
    std::vector<std::shared_ptr<LMNote>> notes;
    // Four notes at 0, 2, 4 and 6 quarters: the index halved gives the measure and its parity
    // gives beat 0 or 2.
    for (int32_t i = 0; i < 4; ++i)
        notes.push_back(b.built.place(LMNote::quarterCode, i / 2, static_cast<float>(2 * (i % 2))));
    ImageList forward(notes.begin(), notes.end());
    ImageList backward(notes.rbegin(), notes.rend());
    b.select(forward);
    // 60 units over 6 quarters is 10 a quarter, which gives 40, 60, 80 and 100.
    b.editor.crescendoFromTo(40, 100, b.score);
    std::vector<int32_t> inOrder;
    for (const auto& note : notes)
        inOrder.push_back(velocityOf(note));
    EXPECT_EQ(inOrder, (std::vector<int32_t> {40, 60, 80, 100}));
    // The ramp goes by the notes' times, so selecting them from last to first must not turn it
    // round.
    b.select(backward);
    b.editor.crescendoFromTo(40, 100, b.score);
    for (std::size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(velocityOf(notes[i]), inOrder[i]) << i;

    // Beyond 127 the ramp stops at 127, never wrapping to a negative byte.
    b.score.setDirty(false);
    b.select(forward);
    b.editor.crescendoFromTo(100, 200, b.score);
    EXPECT_EQ(velocityOf(notes.back()), 127);
    EXPECT_GT(velocityOf(notes[2]), 0);
    EXPECT_TRUE(b.score.dirty()) << "the ramp is saved with the score";
    // At the low end the ramp is held at 1, not 0, although the requested end is -40.
    b.editor.crescendoFromTo(20, -40, b.score);
    EXPECT_EQ(velocityOf(notes.front()), 20);
    EXPECT_EQ(velocityOf(notes.back()), 1);
}

TEST(VelocityRamps, NotesAtOneTimeAllTakeTheStart)
{
    LineBench b;
    auto upper = b.built.place(LMNote::quarterCode, 1, 1.0f, 0);
    auto lower = b.built.place(LMNote::quarterCode, 1, 1.0f, 1);
    // Both notes are at beat 1, so the ramp spans no time and there is nothing to divide by;
    // neither note may take the end value 90.
    b.select({upper, lower});
    b.editor.crescendoFromTo(50, 90, b.score);
    EXPECT_EQ(velocityOf(upper), 50);
    EXPECT_EQ(velocityOf(lower), 50);
}

TEST(VelocityRamps, In68TheRampStepsByQuarters)
{
    LineBench b({1, 1, 1, 4, 6, 8});
    // Beats count eighths: 0, 3 (1.5 quarters) and the next bar (3 quarters).
    auto first = b.built.place(LMNote::quarterCode, 0, 0.0f);
    auto second = b.built.place(LMNote::quarterCode, 0, 3.0f);
    auto third = b.built.place(LMNote::quarterCode, 1, 0.0f);
    b.select({first, second, third});
    // The span is 3 quarters and the second note is at 1.5, so it gets 30 + 60 * 1.5 / 3 = 60.
    b.editor.crescendoFromTo(30, 90, b.score);
    EXPECT_EQ(velocityOf(second), 60);
    EXPECT_EQ(velocityOf(third), 90);
}

TEST(HairpinOpenings, ChoiceZeroIsOneStaffSpaceOfEachHairpinsStaff)
{
    LineBench b;
    // Gives the third hairpin a staff of its own size, so one opening applied to all three would
    // fail.
    b.built.staffOf(1, 2).setPointSize(16.0f);
    b.editor.editBuildCresc(b.score, b.chooser, b.range(1, 0.0f, 0, 1, 3.0f, 2), false);
    const auto hairpins = b.filed(RoutineCode::Hairpin);
    ASSERT_EQ(hairpins.size(), 3u);
    // The edit list takes shared pointers, while filed() returns plain ones, hence the
    // shared_from_this below.
    ImageList selection;
    for (LMGraphics* hairpin : hairpins)
        selection.push_back(hairpin->shared_from_this());
    b.select(selection);
    b.editor.doCrescThickness(0, b.score);
    for (LMGraphics* hairpin : hairpins)
        EXPECT_NEAR(hairpin->y2() - hairpin->y1(), hairpin->staffAssoc()->staffSpace(), 1e-4);
    EXPECT_EQ(b.score.undoer().recordAt(0).copyList().size(), 3u) << "a copy of each hairpin";
}

// ---- Glissandi and tremolo beams -----------------------------------------------------------------

TEST(Glissandi, NotesTwentyMeasuresApartAreNeverPairedAndAnEndNoteAloneKeepsItsGlissando)
{
    // Three pages of two systems with four measures make 24 measures, enough for one at index 20.
    LineBench b({3, 2, 1, 4, 4, 4});
    auto first = b.built.place(LMNote::quarterCode, 0, 0.0f);
    auto far = b.built.place(LMNote::quarterCode, 20, 0.0f);
    b.select({first, far});
    b.editor.editorGlissNotes(1, 0, b.score);
    EXPECT_FALSE(first->startsGliss());
    // One measure nearer, 19 instead of 20, and the pair is accepted: this fixes the limit from
    // both sides.
    auto near = b.built.place(LMNote::quarterCode, 19, 0.0f);
    b.select({first, near});
    b.editor.editorGlissNotes(1, 0, b.score);
    ASSERT_EQ(first->glissTo(), near);
    // Removal works from the note that starts a glissando, so selecting the end note alone changes
    // nothing at either end.
    b.select({near});
    b.editor.editorRemoveGliss(b.score);
    EXPECT_EQ(first->glissTo(), near);
    EXPECT_TRUE(near->endsGliss());
}

TEST(TremoloBeams, FingeredTremolosWriteTwiceTheirSpanInQuarters)
{
    {
        LineBench b;
        // Beats 0 and 1 in 4/4 are one quarter apart, so each note is written as two quarters,
        // which is code 66.
        auto first = b.built.place(LMNote::eighthCode, 0, 0.0f);
        auto last = b.built.place(LMNote::eighthCode, 0, 1.0f);
        ASSERT_NE(b.editor.createFingeredTremFrom(ImageList {first, last}, b.score), nullptr);
        EXPECT_EQ(first->routineCode(), 66);
        EXPECT_EQ(last->routineCode(), 66);
        // Two notes at one time give no written value: nothing is built.
        auto same = b.built.place(LMNote::eighthCode, 1, 0.0f);
        // On the second staff but at the same time, so the span is zero.
        auto other = b.built.place(LMNote::eighthCode, 1, 0.0f, 1);
        EXPECT_EQ(b.editor.createFingeredTremFrom(ImageList {same, other}, b.score), nullptr);
        // A refused pair must be left as it was, with neither a new code nor a half-made beam.
        EXPECT_EQ(same->routineCode(), LMNote::eighthCode);
        EXPECT_FALSE(same->startsTremoloBeam());
    }
    {
        // In 6/8 a beat is an eighth, so the same beats 0 and 1 are only half a quarter apart and
        // the written value is one quarter, code 67.
        LineBench b({1, 1, 1, 4, 6, 8});
        auto first = b.built.place(RoutineCode::SixteenthNote, 0, 0.0f);
        auto last = b.built.place(RoutineCode::SixteenthNote, 0, 1.0f);
        ASSERT_NE(b.editor.createFingeredTremFrom(ImageList {first, last}, b.score), nullptr);
        EXPECT_EQ(first->routineCode(), 67);
    }
}

TEST(TremoloBeams, AReplacedBeamsOldEndNoteStopsEndingOneAndUndoGivesItBack)
{
    LineBench b;
    auto start = b.built.place(LMNote::quarterCode, 0, 0.0f);
    auto oldEnd = b.built.place(LMNote::quarterCode, 0, 1.0f);
    auto newEnd = b.built.place(LMNote::quarterCode, 0, 2.0f);
    ASSERT_TRUE(b.editor.createTremoloBeams(ImageList {start, oldEnd}, 2, b.score));
    EXPECT_EQ(b.score.undoer().recordAt(0).undoType(), UndoKind::tremoloBeams);
    // The start note can carry one beam only, so this replaces the first. The old end note must
    // lose both its flag and its pointer back, or it would still refer to a beam that is gone.
    ASSERT_TRUE(b.editor.createTremoloBeams(ImageList {start, newEnd}, 3, b.score));
    EXPECT_FALSE(oldEnd->endsTremoloBeam());
    EXPECT_EQ(oldEnd->tremoloBeamFrom(), nullptr);
    EXPECT_EQ(start->tremoloBeamTo(), newEnd);
    // Takes back the second command alone: the first beam returns complete, with its links at both
    // ends.
    b.score.undoer().undoLast();
    EXPECT_TRUE(oldEnd->endsTremoloBeam());
    EXPECT_EQ(start->tremoloBeamTo(), oldEnd);
    EXPECT_FALSE(newEnd->endsTremoloBeam());
    b.select({start});
    b.editor.clearTremoloBeamsFrom(b.score.editList(), b.score);
    EXPECT_FALSE(start->startsTremoloBeam());
    // Clearing has its own undo record, so the beam comes back after this as well.
    b.score.undoer().undoLast();
    EXPECT_TRUE(start->startsTremoloBeam());
}

// ---- Graphic notes -----------------------------------------------------------------------------

std::shared_ptr<LMGraceNote> placeGrace(LineBench& b, int32_t measure, float beat)
{
    return b.built.place<LMGraceNote>(167, measure, beat);
}

TEST(GraphicNotes, TheLastOfItsStaffLastsTenAndAFarSelectedObjectGivesEight)
{
    LineBench b({1, 2, 1, 4, 4, 4});
    // Nothing follows it on its staff, so there is no distance to measure and the longest duration
    // applies.
    auto grace = placeGrace(b, 7, 3.0f);
    b.select({grace});
    b.editor.setDurationOfGraphicNotes3(b.score);
    EXPECT_FLOAT_EQ(grace->noteDuration(), Editor::graphicNoteLongest);
    EXPECT_EQ(b.score.undoer().recordAt(0).undoType(), UndoKind::changeRhythm);

    auto early = placeGrace(b, 0, 0.0f);
    auto far = b.built.place(LMNote::quarterCode, 7, 2.0f);
    // Set to a value the command would not compute, so that an unchanged duration can be
    // recognised.
    early->setQVDuration(0.25f);
    b.select({early});
    b.editor.setDurationOfGraphicNotes4(b.score);
    EXPECT_FLOAT_EQ(early->noteDuration(), 0.25f) << "alone it keeps its duration";
    // The far note is at 7 * 4 + 2 = 30 quarters; the duration is held to 8.
    b.select({early, far});
    b.editor.setDurationOfGraphicNotes4(b.score);
    EXPECT_FLOAT_EQ(early->noteDuration(), 8.0f) << "30 quarters away";
    // Two quarters away is under the limit, so the distance itself becomes the duration.
    auto next = b.built.place(LMNote::quarterCode, 0, 2.0f);
    b.select({early, next});
    b.editor.setDurationOfGraphicNotes4(b.score);
    EXPECT_FLOAT_EQ(early->noteDuration(), 2.0f);
}

// ---- The range edit menu --------------------------------------------------------------------------

TEST(LineMenus, TheRangeButtonsApplyOverACompleteRangeAndTheArrowsToASelection)
{
    LineBench b;
    PageDisplay display {b.score};
    MemoryPasteboard board;
    EditCommands commands {b.score, display, b.chooser, board};
    // With neither a range nor a selection, both groups of buttons are off.
    for (const int32_t tag : {11, 12, 13, 14, 18, 19, 20, 21, 24, 25, 26, 27})
        EXPECT_FALSE(commands.menuOperationApplies(tag)) << tag;
    // Calling range() also switches on the range tool, which the hairpin builder run by the menu
    // needs.
    const Editor::LineRange range = b.range(1, 0.0f, 0, 2, 1.0f, 1);
    display.selectionDisplay().rangeMarks() = {range.startMNum, range.startStaffNum, range.startX, range.endMNum,
        range.endStaffNum, range.endX};
    // The marks alone are not the whole condition; the edit mode must also say that the range is
    // complete.
    b.score.setEditMode(SelectionDisplay::RangeComplete);
    for (const int32_t tag : {11, 12, 13, 14, 18, 19, 20, 21})
        EXPECT_TRUE(commands.menuOperationApplies(tag)) << tag;
    // The range covers staves 0 and 1, so one press of the button files two hairpins.
    commands.performMenuOperation(11);
    EXPECT_EQ(b.filed(RoutineCode::Hairpin).size(), 2u);

    auto note = b.built.place(LMNote::quarterCode, 3, 1.0f);
    b.select({note});
    EXPECT_TRUE(commands.menuOperationApplies(26));
    // Read before the command so that the move can be measured; with the grid off it is 1 point.
    const float y = note->y1();
    commands.performMenuOperation(26);
    EXPECT_FLOAT_EQ(note->y1(), y + 1.0f) << "the button sends code 1, up";
}

}  // namespace
}  // namespace tessarel::test
