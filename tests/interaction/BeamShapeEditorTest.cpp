// The beam shape editor: a group's runs shown as gap and partial fields,
// written back from them, levelled, each edit one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editing/undo/Undoer.h"
#include "interaction/panels/BeamView.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMSubBeam.h"
#include "platform/RoutineCodes.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {
namespace beam_shape_editor_test {

// The program around the editor: the selected groups in order.
struct SelectedBeams : BeamViewHost {
    ScoreView* score = nullptr;
    std::vector<LMBeam*> beams;
    int activations = 0;
    int editRectsRemoved = 0;
    // The order of the list is the order of the walk. A null `after` gives the first group, the
    // last group gives null, and so does a group that is not in the list, since `passed` then
    // stays false.
    LMBeam* nextBeam(const LMBeam* after) override
    {
        bool passed = after == nullptr;
        for (LMBeam* beam : beams) {
            // The test stands before the comparison, so the group equal to `after` is itself
            // skipped and the one behind it is returned.
            if (passed)
                return beam;
            if (beam == after)
                passed = true;
        }
        return nullptr;
    }
    ScoreView* scoreView() override { return score; }
    void activateMainWindow() override { ++activations; }
    void removeEditRect() override { ++editRectsRemoved; }
};

// A run as note indexes: start, end, beam count, and the side of a partial.
struct BeamRun {
    int start;
    int end;
    int beams;
    // Stays 0 for a run that spans more than one note, so comparing two such runs never depends on
    // a direction. For a partial, where start equals end, 1 is right and 0 is left.
    int side = 0;
    friend bool operator==(const BeamRun&, const BeamRun&) = default;
};

// The view keeps a pointer to `host` and a callback holding `this`. `host` is declared before
// `view` and so is destroyed after it; keep that order when adding members.
struct BeamEditor : ::testing::Test {
    test::StructureScore s {1, 1, 2};
    SelectedBeams host;
    BeamView view;
    int redisplays = 0;

    void SetUp() override
    {
        host.score = &s.score;
        view.setController(&host);
        view.setRedisplay([this] { ++redisplays; });
    }
    // `count` notes of one value under one beam, in measure `measure`.
    std::shared_ptr<LMBeam> group(int count, int32_t code = RoutineCode::EighthNote, int measure = 0)
    {
        std::vector<std::shared_ptr<LMNote>> notes;
        // Spreads the notes evenly over four units of the measure: 4 notes stand at 0, 1, 2 and 3,
        // and 16 notes stand 0.25 apart.
        const float step = 4.0f / static_cast<float>(count);
        for (int i = 0; i < count; ++i)
            notes.push_back(s.note(measure, step * static_cast<float>(i), 0, code));
        return s.beam(notes);
    }
    // Turns runs into note indexes so that a whole beam can be compared in one expectation. The
    // order of the runs is kept, so a test also checks where a partial is placed among the longer
    // runs.
    static std::vector<BeamRun> runsOf(const LMBeam& beam)
    {
        const auto& notes = beam.noteList();
        const auto index = [&notes](const LMImage* note) {
            // A note that is not in the group gives the size of the list, one past the last index,
            // so a run pointing at a foreign note fails the comparison instead of passing unseen.
            return static_cast<int>(std::find(notes.begin(), notes.end(), note) - notes.begin());
        };
        std::vector<BeamRun> runs;
        for (const auto& run : beam.subBeams()) {
            // A run that starts and ends on the same note is a partial. Its direction is read only
            // then; for other runs 0 is put in, to match the default of `BeamRun::side`.
            const bool partial = run->startNote() == run->endNote();
            runs.push_back({index(run->startNote()), index(run->endNote()), run->numBeams(),
                partial ? run->shortBeamDirection() : 0});
        }
        return runs;
    }
    // Writes gap 0 onwards and touches no field past the list, so later gaps and all partials keep
    // what they held. Three values cover a group of four notes.
    void setGaps(std::initializer_list<int> gaps)
    {
        int gap = 0;
        for (int count : gaps)
            view.setMainBeams(gap++, count);
    }
};

// Gap n lies between notes n and n + 1. Four notes therefore have gaps 0 to 2 but partials 0 to 3,
// which is why index 3 is disabled as a gap and enabled as a partial.
TEST_F(BeamEditor, FourEighthsShowOneBeamAcrossEachGapAndWriteBackOneRun)
{
    auto beam = group(4);
    ASSERT_EQ(runsOf(*beam), (std::vector<BeamRun> {{0, 3, 1}}));
    view.fillArrayFrom(beam.get());
    EXPECT_EQ(view.maxNotes(), 4);
    EXPECT_EQ(view.lastBeam(), beam.get());
    EXPECT_EQ(view.mainBeams(0), 1);
    EXPECT_EQ(view.mainBeams(1), 1);
    EXPECT_EQ(view.mainBeams(2), 1);
    EXPECT_EQ(view.mainBeams(3), 0);
    EXPECT_TRUE(view.isGapEnabled(2));
    EXPECT_FALSE(view.isGapEnabled(3));
    EXPECT_TRUE(view.isPartialEnabled(3));
    EXPECT_FALSE(view.isPartialEnabled(4));
    // Nothing was edited, so reading and writing back must leave the group as it was: three gaps
    // of one beam join into a single run again, not three runs.
    view.alterBeam(beam.get());
    EXPECT_EQ(runsOf(*beam), (std::vector<BeamRun> {{0, 3, 1}}));
}

TEST_F(BeamEditor, FieldsBecomeRuns)
{
    // The vectors may be shorter than the group. Fields they don't reach keep the state `clear`
    // gives them: no beams, no partials, and only the first direction button on.
    struct Case {
        const char* name;
        std::vector<int> gaps;
        std::vector<int> partials;  // per note
        std::vector<bool> right;    // per note
        std::vector<BeamRun> runs;
    };
    // A new run starts where the count changes, and neighbours share the note between them: gaps
    // 2, 1, 2 give 0-1, 1-2 and 2-3. A partial also splits a run whose count stays the same, as at
    // note 1, where 0-3 becomes 0-1, the partial, and 1-3. On the first note the partial comes
    // before the longer runs, on the last note after them.
    const Case cases[] = {
        {"one beam throughout", {1, 1, 1}, {}, {}, {{0, 3, 1}}},
        {"two, one, two", {2, 1, 2}, {}, {}, {{0, 1, 2}, {1, 2, 1}, {2, 3, 2}}},
        {"a partial of two at note 1, pointing right", {1, 1, 1}, {0, 2}, {false, true},
            {{0, 1, 1}, {1, 1, 2, 1}, {1, 3, 1}}},
        {"a partial equal to the next gap is none", {1, 1, 1}, {0, 1}, {false, true}, {{0, 3, 1}}},
        {"a partial on the last note, pointing left", {1, 1, 1}, {0, 0, 0, 2}, {false, false, false, false},
            {{0, 3, 1}, {3, 3, 2, 0}}},
        {"a partial on the first note", {1, 2, 2}, {3}, {true}, {{0, 0, 3, 1}, {0, 1, 1}, {1, 3, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto beam = group(4);
        // One view serves all cases, so the fields of the case before must go first. The view
        // never loads this group: `alterBeam` works from the fields and the beam it is given.
        view.clear();
        int gap = 0;
        for (int count : c.gaps)
            view.setMainBeams(gap++, count);
        for (std::size_t note = 0; note < c.partials.size(); ++note)
            view.setShortBeams(static_cast<int32_t>(note), c.partials[note]);
        for (std::size_t note = 0; note < c.right.size(); ++note)
            view.setDirectionButtons(static_cast<int32_t>(note), c.right[note]);
        view.alterBeam(beam.get());
        EXPECT_EQ(runsOf(*beam), c.runs);

        // Read back, the same fields.
        BeamView shown;
        // A second view, with neither a controller nor a redisplay callback, reads the runs, so
        // nothing left over in `view` can make the comparison pass.
        shown.fillArrayFrom(beam.get());
        for (int g = 0; g < 3; ++g)
            EXPECT_EQ(shown.mainBeams(g), view.mainBeams(g)) << g;
        for (int n = 0; n < 4; ++n) {
            // A partial equal to the gap after it was not written as a run and cannot come back,
            // such as a count of 1 at note 1 beside gap 1 with 1 beam. On the last note the gap
            // reads 0, so any partial there is compared.
            if (view.shortBeams(n) != 0 && view.shortBeams(n) != view.mainBeams(n)) {
                EXPECT_EQ(shown.shortBeams(n), view.shortBeams(n)) << n;
            }
        }
    }
}

TEST_F(BeamEditor, RunsAreAddedAndRemovedAtTheEnd)
{
    auto beam = group(4);
    setGaps({2, 1, 2});
    view.alterBeam(beam.get());
    ASSERT_EQ(beam->subBeams().size(), 3u);
    // Kept as a bare address to compare later. It stays valid because shrinking takes runs off the
    // end, leaving the first one alive.
    const LMSubBeam* first = beam->subBeams()[0].get();
    // Two of the three runs were added by `alterBeam`, and each of them must name the group that
    // owns it.
    for (const auto& run : beam->subBeams())
        EXPECT_EQ(run->masterBeam(), beam.get());
    setGaps({1, 1, 1});
    view.alterBeam(beam.get());
    ASSERT_EQ(beam->subBeams().size(), 1u);
    // The slot is rewritten in place.
    EXPECT_EQ(beam->subBeams()[0].get(), first);
}

TEST_F(BeamEditor, ALongGroupShowsFourteenAndItsLastRunReachesTheEnd)
{
    auto beam = group(16, RoutineCode::SixteenthNote);
    view.fillArrayFrom(beam.get());
    EXPECT_EQ(view.maxNotes(), 16);
    int stems = 0;
    // `picture` mixes stems and beams in one list; a line without the `beam` flag is a stem.
    for (const auto& line : view.picture())
        stems += line.beam ? 0 : 1;
    EXPECT_EQ(stems, 14);
    // Sixteen notes have 15 gaps but there are fields for gaps 0 to 12 only. Filling them all with
    // 2 must still give one run up to note 15, not one that stops at note 13.
    for (int gap = 0; gap < BeamView::gapFields; ++gap)
        view.setMainBeams(gap, 2);
    view.alterBeam(beam.get());
    EXPECT_EQ(runsOf(*beam), (std::vector<BeamRun> {{0, 15, 2}}));
}

// From gap 12 on, the last field, a run reaches the group's last note; up
// to gap 11 the fields decide where it ends.
TEST_F(BeamEditor, RunsFromTheLastGapFieldsReachTheLastNote)
{
    struct Case {
        const char* name;
        int notes;
        std::vector<int> gaps;      // gap 0 on
        std::vector<int> partials;  // per note
        std::vector<BeamRun> runs;
    };
    const std::vector<int> ones(13, 1);
    // Copies thirteen gaps of one beam and changes the listed ones. The index is not checked, so a
    // gap must lie in 0 to 12.
    const auto with = [&ones](std::initializer_list<std::pair<int, int>> changes) {
        std::vector<int> gaps = ones;
        for (const auto& [gap, count] : changes)
            gaps[static_cast<std::size_t>(gap)] = count;
        return gaps;
    };
    // With gap 11 at 2 and gap 12 back at 1, the runs are 0-11, 11-12 and then 12-15, the last one
    // stretched to the end. The two cases with a partial at note 13 use the same fields: in a
    // group of fourteen that is the last note and the partial is written, in a group of sixteen
    // the run from gap 12 passes over it.
    const Case cases[] = {
        {"gap 12 differs: its run reaches note 15", 16, with({{12, 2}}), {}, {{0, 12, 1}, {12, 15, 2}}},
        {"gap 11 differs: its run ends at note 12", 16, with({{11, 2}}), {}, {{0, 11, 1}, {11, 12, 2}, {12, 15, 1}}},
        {"gap 10 differs", 16, with({{10, 2}}), {}, {{0, 10, 1}, {10, 11, 2}, {11, 15, 1}}},
        {"fourteen notes, one beam", 14, ones, {}, {{0, 13, 1}}},
        {"fourteen notes, gap 12 differs", 14, with({{12, 2}}), {}, {{0, 12, 1}, {12, 13, 2}}},
        {"a partial at note 12 of sixteen", 16, ones, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2},
            {{0, 12, 1}, {12, 12, 2}, {12, 15, 1}}},
        {"a partial at note 13, the last of fourteen", 14, ones,
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {{0, 13, 1}, {13, 13, 3}}},
        {"a partial at note 13 of sixteen is not written", 16, ones,
            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {{0, 15, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto beam = group(c.notes, RoutineCode::SixteenthNote);
        view.clear();
        // `clear` leaves the first button on. With it off as well no button points right, and the
        // partials below are expected with side 0.
        view.setDirectionButtons(0, false);
        for (std::size_t gap = 0; gap < c.gaps.size(); ++gap)
            view.setMainBeams(static_cast<int32_t>(gap), c.gaps[gap]);
        for (std::size_t note = 0; note < c.partials.size(); ++note)
            view.setShortBeams(static_cast<int32_t>(note), c.partials[note]);
        view.alterBeam(beam.get());
        EXPECT_EQ(runsOf(*beam), c.runs);
    }
}

// Counts are clamped at both ends: 40 becomes the maximum and -3 becomes 0. A gap without a field,
// such as 13, is ignored on writing and reads as 0.
TEST_F(BeamEditor, CountsAreHeldToWhatABeamCanHold)
{
    view.setMainBeams(0, 40);
    view.setShortBeams(2, -3);
    view.setMainBeams(13, 1);
    EXPECT_EQ(view.mainBeams(0), BeamView::maxBeamCount);
    EXPECT_EQ(view.shortBeams(2), 0);
    EXPECT_EQ(view.mainBeams(13), 0);
    // A run read with more beams than that shows the most.
    auto beam = group(4);
    beam->subBeams()[0]->setNumBeams(12);
    view.fillArrayFrom(beam.get());
    EXPECT_EQ(view.mainBeams(1), BeamView::maxBeamCount);
}

// Loading null sets the note count to 0 and asks for one redisplay, but leaves the current beam
// and the gap fields alone. The picture is empty even though gap 0 still holds 1.
TEST_F(BeamEditor, NoGroupShowsAnEmptyEditorAndKeepsTheCurrentBeam)
{
    auto beam = group(4);
    view.fillArrayFrom(beam.get());
    // The first load may have asked for redisplays of its own, so the count is taken after it.
    const int before = redisplays;
    view.fillArrayFrom(nullptr);
    EXPECT_EQ(view.maxNotes(), 0);
    EXPECT_EQ(view.lastBeam(), beam.get());
    EXPECT_EQ(view.mainBeams(0), 1);
    EXPECT_TRUE(view.picture().empty());
    EXPECT_EQ(redisplays, before + 1);
}

TEST_F(BeamEditor, ThePictureDrawsStemsBeamsAndPartials)
{
    auto beam = group(4);
    view.fillArrayFrom(beam.get());
    view.setShortBeams(1, 2);
    view.setDirectionButtons(1, true);
    const auto lines = view.picture();
    std::vector<BeamView::Line> beams;
    for (const auto& line : lines)
        if (line.beam)
            beams.push_back(line);
    // One stem for each of the four notes; the remaining lines are beams.
    EXPECT_EQ(lines.size() - beams.size(), 4u);
    EXPECT_EQ(lines.front(), (BeamView::Line {{18, 40}, {18, 12}, 1.0, false}));
    // Three gaps with one beam each and a partial of two beams make five beam lines.
    ASSERT_EQ(beams.size(), 5u);
    EXPECT_EQ(beams[0], (BeamView::Line {{18, 42}, {35, 42}, -4.0, true}));
    // The partial at note 1, two beams to the right.
    EXPECT_EQ(beams[2], (BeamView::Line {{34, 42}, {42, 42}, -4.0, true}));
    // The second beam of the partial covers the same 8 units, 34 to 42, and lies 6 units from the
    // first, at 36 instead of 42.
    EXPECT_EQ(beams[3], (BeamView::Line {{34, 36}, {42, 36}, -4.0, true}));
}

TEST_F(BeamEditor, StraighteningLevelsAtTheEndTheStartDirectionChooses)
{
    // With direction -1 both ends take the larger y2, with 1 the smaller, whichever end holds it.
    // Ends at 100 and 80 level at 100 or 80; ends at 70 and 90 level at 90 or 70. The second pair
    // shows that the choice depends on the values and not on first or last.
    for (const int direction : {-1, 1}) {
        SCOPED_TRACE(direction);
        auto beam = group(4);
        beam->subBeams().front()->setBeamDirection(direction);
        LMImage* first = beam->noteList().front();
        LMImage* last = beam->noteList().back();
        first->sety2(100.0f);
        last->sety2(80.0f);
        BeamView::fixBeam(beam.get());
        const float level = direction == -1 ? 100.0f : 80.0f;
        EXPECT_FLOAT_EQ(first->y2(), level);
        EXPECT_FLOAT_EQ(last->y2(), level);
        // The other way round.
        first->sety2(70.0f);
        last->sety2(90.0f);
        BeamView::fixBeam(beam.get());
        EXPECT_FLOAT_EQ(first->y2(), direction == -1 ? 90.0f : 70.0f);
        EXPECT_FLOAT_EQ(last->y2(), first->y2());
    }
}

TEST_F(BeamEditor, ChangeIsOneUndoStepAndMovesOn)
{
    auto beamA = group(4, RoutineCode::EighthNote, 0);
    auto beamB = group(4, RoutineCode::EighthNote, 1);
    host.beams = {beamA.get(), beamB.get()};
    view.loadNextBeam();
    ASSERT_EQ(view.lastBeam(), beamA.get());
    // Changes the fields only; the group keeps its single run until `changeBeam` writes them.
    setGaps({2, 1, 2});
    Undoer& undoer = s.score.undoer();
    const int32_t records = undoer.recordCount();
    view.changeBeam();
    EXPECT_EQ(runsOf(*beamA), (std::vector<BeamRun> {{0, 1, 2}, {1, 2, 1}, {2, 3, 2}}));
    // One record covers the whole change, though one run was rewritten and two were added.
    EXPECT_EQ(undoer.recordCount(), records + 1);
    EXPECT_EQ(view.lastBeam(), beamB.get());
    // The row now shows the group moved on to: gap 0 reads 1 from `beamB`, not the 2 just entered
    // for `beamA`.
    EXPECT_EQ(view.mainBeams(0), 1);
    EXPECT_GE(host.activations, 1);
    EXPECT_GE(host.editRectsRemoved, 1);
    EXPECT_EQ(s.score.editMode(), 0);

    undoer.undoLast();
    EXPECT_EQ(runsOf(*beamA), (std::vector<BeamRun> {{0, 3, 1}}));
    // Runs brought back by undo must name their group just like runs written by the editor.
    for (const auto& run : beamA->subBeams())
        EXPECT_EQ(run->masterBeam(), beamA.get());
    undoer.redoLast();
    EXPECT_EQ(runsOf(*beamA), (std::vector<BeamRun> {{0, 1, 2}, {1, 2, 1}, {2, 3, 2}}));
    // Undoing again after the redo shows that the one record can be run in both directions more
    // than once.
    undoer.undoLast();
    EXPECT_EQ(runsOf(*beamA), (std::vector<BeamRun> {{0, 3, 1}}));
}

TEST_F(BeamEditor, StraightenIsOneUndoStep)
{
    auto beam = group(4);
    host.beams = {beam.get()};
    LMImage* first = beam->noteList().front();
    LMImage* last = beam->noteList().back();
    first->sety2(100.0f);
    last->sety2(80.0f);
    // The ends were set by hand, outside the editor, and are saved before the edit; the undo below
    // has to return to exactly 100 and 80.
    beam->savePositions();
    view.loadNextBeam();
    Undoer& undoer = s.score.undoer();
    const int32_t records = undoer.recordCount();
    view.straightenBeam();
    EXPECT_FLOAT_EQ(first->y2(), last->y2());
    EXPECT_EQ(undoer.recordCount(), records + 1);
    // No further group: the editor shows none.
    EXPECT_EQ(view.lastBeam(), nullptr);
    // Moving on after an edit empties the row when no group is left. Plain stepping past the end
    // behaves differently and keeps the note count.
    EXPECT_EQ(view.maxNotes(), 0);
    undoer.undoLast();
    EXPECT_FLOAT_EQ(first->y2(), 100.0f);
    EXPECT_FLOAT_EQ(last->y2(), 80.0f);
}

TEST_F(BeamEditor, SteppingPastTheLastGroupStartsAgainAtTheFirst)
{
    auto beamA = group(4, RoutineCode::EighthNote, 0);
    auto beamB = group(4, RoutineCode::EighthNote, 1);
    host.beams = {beamA.get(), beamB.get()};
    view.loadNextBeam();
    view.loadNextBeam();
    EXPECT_EQ(view.lastBeam(), beamB.get());
    view.loadNextBeam();
    // A null current beam is what starts the walk over, because `nextBeam` answers null with the
    // first group.
    EXPECT_EQ(view.lastBeam(), nullptr);
    // The row keeps showing the last group.
    EXPECT_EQ(view.maxNotes(), 4);
    // The next change loads the first group and rewrites it from its own shape.
    view.changeBeam();
    EXPECT_EQ(runsOf(*beamA), (std::vector<BeamRun> {{0, 3, 1}}));
    EXPECT_EQ(view.lastBeam(), beamB.get());
}

TEST_F(BeamEditor, WithoutAnyGroupChangeAndStraightenOnlyClear)
{
    const int32_t records = s.score.undoer().recordCount();
    // A value other than 0, so that the clearing done by `straightenBeam` can be seen.
    view.setMainBeams(0, 3);
    view.straightenBeam();
    EXPECT_EQ(view.mainBeams(0), 0);
    view.changeBeam();
    EXPECT_EQ(s.score.undoer().recordCount(), records);
    EXPECT_EQ(view.maxNotes(), 0);
}

TEST_F(BeamEditor, ClearingLeavesOnlyTheFirstButtonOn)
{
    // Every button is switched on first; otherwise the buttons found off below would prove
    // nothing.
    for (int note = 0; note < BeamView::noteFields; ++note)
        view.setDirectionButtons(note, true);
    view.setShortBeams(4, 2);
    view.clear();
    EXPECT_TRUE(view.directionButtons(0));
    EXPECT_FALSE(view.directionButtons(1));
    EXPECT_FALSE(view.directionButtons(13));
    EXPECT_EQ(view.shortBeams(4), 0);
    view.setDirectionButtons(5, true);
    // `clearArrays` leaves the direction buttons as they are, unlike `clear`, which puts them back
    // to the first one alone.
    view.clearArrays();
    EXPECT_TRUE(view.directionButtons(5));
}

}  // namespace beam_shape_editor_test
}  // namespace
}  // namespace tessarel
