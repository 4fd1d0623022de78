#include "editing/structure/MeasureRests.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/commands/Editor.h"
#include "editing/structure/MeasureMover.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMRest.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMBarline.h"
#include "model/staves/LMStaff.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {
namespace measure_rests_test {

// A score of one staff whose systems hold `perSystem` measures, with the
// command's tools; the range tool's range is complete.
struct RestScore {
    test::StructureScore source;
    Editor editor;
    MeasureRests rests;

    RestScore(int32_t systems, int32_t perSystem)
        : source(systems, 1, perSystem)
        , rests(editor, source.formatter(), source.score)
    {
        source.score.setEditMode(4);
    }
    ScoreView& score() { return source.score; }

    std::vector<std::shared_ptr<LMGraphics>> signs() const
    {
        std::vector<std::shared_ptr<LMGraphics>> found;
        const MeasureMaster& store = source.score.measureMaster();
        for (int32_t m = 0; m < store.measureCount(); ++m)
            for (const auto& image : store.measureAt(0, m)->noteList())
                if (image->routineCode() == LMGraphics::measureRestCode)
                    found.push_back(std::static_pointer_cast<LMGraphics>(image));
        return found;
    }
    int32_t wholeRestsIn(int32_t measure) const
    {
        int32_t count = 0;
        for (const auto& image : source.score.measureMaster().measureAt(0, measure)->noteList())
            count += image->routineCode() == 81 ? 1 : 0;
        return count;
    }
    bool barlineHidden(int32_t measure) const
    {
        const MSpine* spine = source.score.spineFromMeasure(measure);
        bool hidden = !spine->barline()->barlineList().empty();
        for (const auto& span : spine->barline()->barlineList())
            hidden = hidden && span->routineCode() == LMBarline::noBarlineCode;
        return hidden;
    }
    int32_t factor(int32_t measure) const { return source.score.spineFromMeasure(measure)->compressionFactor(); }
};

}  // namespace measure_rests_test
}  // namespace

using namespace measure_rests_test;

// Measures 3-9 of one system with a key change at 6: two runs, numbered 3
// and 4, squeezed and joined; the barline closing each run stays.
TEST(MeasureRests, AKeyChangeSplitsTheRun)
{
    RestScore s(1, 12);
    for (int32_t m = 6; m < 12; ++m)
        s.source.info(m).alterKeySig(2, 0);
    s.rests.editBuildMRests({0, 0, 3, 9});

    const auto signs = s.signs();
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_EQ(signs[0]->measureNum(), 3);
    EXPECT_EQ(signs[0]->measureNum2(), 5);
    EXPECT_EQ(signs[0]->drawNumber(), 3);
    EXPECT_EQ(signs[1]->measureNum(), 6);
    EXPECT_EQ(signs[1]->measureNum2(), 9);
    EXPECT_EQ(signs[1]->drawNumber(), 4);
    EXPECT_FLOAT_EQ(signs[1]->beatPos2(), 4.0f - MeasureRests::signEndBeforeBarline);
    EXPECT_LT(signs[0]->x1(), signs[0]->x2());
    EXPECT_LE(signs[0]->x2(), signs[1]->x1());
    const std::vector<bool> hidden {false, false, false, true, true, false, true, true, true, false, false};
    for (int32_t m = 0; m < 11; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(s.barlineHidden(m), hidden[static_cast<std::size_t>(m)]);
        EXPECT_EQ(s.factor(m), m < 3 || m > 9 ? 0 : m < 6 ? 3 : 4);
    }
    EXPECT_EQ(s.score().editMode(), 0);
    ASSERT_TRUE(s.score().undoer().canUndo());
    EXPECT_EQ(s.score().undoer().undoObject()->undoType(), UndoKind::buildMeasureRests);

    // Undo takes the signs out and shows the barlines again.
    s.score().undoer().undoLast();
    EXPECT_TRUE(s.signs().empty());
    for (int32_t m = 0; m < 11; ++m)
        EXPECT_FALSE(s.barlineHidden(m));
}

// A measure holds music for a staff when any of the staff's voices has a
// note there, not only its first; the next staff's voices do not count. On
// staff 1 of two, notes in measures 2 (its third voice) and 5 (its second)
// split the empty measures into runs; one in measure 8 of staff 0 does not.
TEST(MeasureRests, EveryVoiceOfTheStaffAndNoOtherHoldsItsMusic)
{
    test::StructureScore source(1, 2, 12);
    Editor editor;
    MeasureRests rests(editor, source.formatter(), source.score);
    const int32_t staff = 1;
    const int32_t first = staff * Score::voicesPerStaff;
    source.note(2, 0.0f, first + 2);
    source.note(5, 0.0f, first + 1);
    source.note(8, 0.0f, 0);
    source.note(8, 0.0f, Score::voicesPerStaff - 1);
    for (int32_t m = 0; m < 12; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(rests.measureHasContent(m, staff), m == 2 || m == 5);
        EXPECT_EQ(rests.measureHasContent(m, 0), m == 8);
    }
    EXPECT_EQ(rests.compressEmptyRunsOn(staff), 3) << "0-1, 3-4 and 6-11";
    EXPECT_EQ(source.score.spineFromMeasure(0)->compressionFactor(), 2);
    EXPECT_EQ(source.score.spineFromMeasure(2)->compressionFactor(), 0);
    EXPECT_EQ(source.score.spineFromMeasure(6)->compressionFactor(), 6);
}

// Any one voice of a staff, its first and its last included, gives the
// staff's measure music; a voice of the staff just above or just below gives
// it none. The middle staff of three has a neighbour on both sides.
TEST(MeasureRests, EachVoiceAloneGivesOnlyItsOwnStaffMusic)
{
    const int32_t staves = 3;
    for (int32_t owner = 0; owner < staves; ++owner) {
        for (int32_t voice = 0; voice < Score::voicesPerStaff; ++voice) {
            SCOPED_TRACE("staff " + std::to_string(owner) + ", voice " + std::to_string(voice));
            test::StructureScore source(1, staves, 3);
            Editor editor;
            MeasureRests rests(editor, source.formatter(), source.score);
            source.note(1, 0.0f, owner * Score::voicesPerStaff + voice);
            for (int32_t staff = 0; staff < staves; ++staff) {
                EXPECT_EQ(rests.measureHasContent(1, staff), staff == owner) << "staff " << staff;
                EXPECT_FALSE(rests.measureHasContent(0, staff)) << "staff " << staff;
            }
        }
    }
}

// Measure 7 shows a time signature and ends its system: alone between two
// breaks, it gets a whole rest; the runs either side stay signs.
TEST(MeasureRests, AMeasureAloneBetweenBreaksGetsAWholeRest)
{
    RestScore s(3, 4);
    s.source.info(7).setDisplayTimeSig(true);
    s.rests.editBuildMRests({0, 0, 5, 9});
    const auto signs = s.signs();
    ASSERT_EQ(signs.size(), 2u);
    EXPECT_EQ(signs[0]->measureNum(), 5);
    EXPECT_EQ(signs[0]->measureNum2(), 6);
    EXPECT_EQ(signs[1]->measureNum(), 8);
    EXPECT_EQ(signs[1]->measureNum2(), 9);
    EXPECT_EQ(s.wholeRestsIn(7), 1);
    EXPECT_EQ(s.factor(7), 0);
    EXPECT_FALSE(s.barlineHidden(7));
}

// A range that is not complete builds nothing, yet leaves range editing.
TEST(MeasureRests, NoCompleteRangeBuildsNothing)
{
    RestScore s(1, 8);
    s.score().setEditMode(2);
    s.rests.editBuildMRests({0, 0, 1, 5});
    EXPECT_TRUE(s.signs().empty());
    EXPECT_EQ(s.score().editMode(), 0);
    EXPECT_FALSE(s.score().undoer().canUndo());
}

// Stretched to a later measure, a sign ends where that measure's last beat starts.
TEST(MeasureRests, AStretchedSignEndsAtTheLastBeatOfItsNewLastMeasure)
{
    RestScore s(1, 8);
    s.rests.editBuildMRests({0, 0, 1, 2});
    ASSERT_EQ(s.signs().size(), 1u);
    MeasureMover(s.source.formatter(), s.score()).stretchMeasureRests(1, 4);
    const auto sign = s.signs().front();
    EXPECT_EQ(sign->measureNum2(), 4);
    EXPECT_FLOAT_EQ(sign->beatPos2(), 3.0f);
    const MSpine* last = s.score().spineFromMeasure(4);
    EXPECT_FLOAT_EQ(sign->x2(), sign->staffAssoc()->x1() + last->getBeatPos(3.0f));
}

// Expanding at the cursor gives the run its measures back and drops the
// build's step, which would otherwise put a sign back over full measures.
TEST(MeasureRests, ExpandingRestoresTheRunAndDropsStaleSteps)
{
    struct Row {
        std::string name;
        bool bySelection;
    };
    for (const Row& row : {Row {"cursor", false}, Row {"selected sign", true}}) {
        SCOPED_TRACE(row.name);
        RestScore s(1, 8);
        s.rests.editBuildMRests({0, 0, 2, 5});
        ASSERT_EQ(s.signs().size(), 1u);
        MeasureRests::ImageList selection;
        if (row.bySelection)
            selection.push_back(s.signs().front());
        else
            s.source.cursorAt(2);
        EXPECT_TRUE(s.rests.editExpandMeasureRests(selection));
        EXPECT_TRUE(s.signs().empty());
        for (int32_t m = 2; m <= 5; ++m) {
            EXPECT_EQ(s.factor(m), 0);
            EXPECT_FALSE(s.barlineHidden(m));
        }
        EXPECT_FALSE(s.score().undoer().canUndo());
    }
}

// Expanding where nothing is squeezed changes nothing and keeps the steps.
TEST(MeasureRests, ExpandingAnOrdinaryMeasureKeepsTheSteps)
{
    RestScore s(1, 8);
    s.rests.editBuildMRests({0, 0, 4, 6});
    s.source.cursorAt(1);
    EXPECT_FALSE(s.rests.editExpandMeasureRests({}));
    EXPECT_TRUE(s.score().undoer().canUndo());
    EXPECT_EQ(s.signs().size(), 1u);
}

}  // namespace tessarel
