// The tuplet editor over a score: what it gathers from a selection, the
// matrix and steppers, the tuplets it builds as one undo step, and the
// picture of its row of figures and brackets.
#include "interaction/panels/TupletView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/Drawer.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/editing/undo/UndoTestScore.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace tuplet_view_test {

using ImageList = TupletView::ImageList;

// Extends the shared undo sample score with a ready selection. The tests use its run of four
// notes, its chord with separate chord notes, and its rest.
struct TupletScore : test::UndoSampleScore {
    // The six events of staff 0's first measure: four beamed eighths, two quarters.
    ImageList firstMeasure()
    {
        // Shares the measure's images in list order, so building a tuplet from this list changes
        // the score's own notes.
        ImageList events;
        for (const auto& image : measure(0, 0).noteList())
            events.push_back(image);
        return events;
    }
};

// Level 1 is the main tuplet and level 2 the nested one. The TupletMember wrapper is a temporary,
// so the returned reference relies on the pointer being kept in the image. Copy the result, as the
// tests do, to hold on to a tuplet across a rebuild.
const std::shared_ptr<LMTuplet>& mainOf(const std::shared_ptr<LMImage>& image)
{
    return TupletMember(image.get()).tupletImage(1);
}

const std::shared_ptr<LMTuplet>& nestedOf(const std::shared_ptr<LMImage>& image)
{
    return TupletMember(image.get()).tupletImage(2);
}

TEST(TupletView, GatheringKeepsEachNoteChordAndRestOnceInSelectionOrder)
{
    TupletScore s;
    struct Case {
        const char* name;
        ImageList selection;
        ImageList expected;
    };
    // Chord notes are replaced by their chord, repeats are dropped and the first appearance fixes
    // the place: run 1, 0, 1 gives 1, 0. A dynamic and a clef are no elements, so they leave the
    // list empty.
    const Case cases[] {
        {"two chord notes and a rest", {s.chordNotes[0], s.chordNotes[1], s.rest}, {s.chord, s.rest}},
        {"a chord through all its notes", {s.chordNotes[2], s.chordNotes[0], s.chordNotes[1]}, {s.chord}},
        {"the same note twice", {s.run[1], s.run[0], s.run[1]}, {s.run[1], s.run[0]}},
        {"no notes at all", {s.dynamic, s.clef}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TupletView view;
        view.loadNextTuplet(c.selection);
        EXPECT_EQ(view.eList(), c.expected);
        EXPECT_EQ(view.maxNotes(), static_cast<int32_t>(c.expected.size()));
        // Only as many columns as there are elements can be used; the chord and rest of the first
        // case enable columns 0 and 1.
        for (int32_t column = 0; column < TupletView::columns; ++column)
            EXPECT_EQ(view.cellEnabled(0, column), column < static_cast<int32_t>(c.expected.size())) << column;
    }
}

TEST(TupletView, BuildingOverAnOldTupletDissolvesItOnAllItsNotesAsOneUndoStep)
{
    TupletScore s;
    const ImageList four(s.run.begin(), s.run.end());
    // The notes carry the ratio themselves besides pointing to the tuplet, so both are set up here
    // and both are checked after the undo.
    for (const auto& note : s.run) {
        note->setTupletValue(5);
        note->setInTimeOf(4);
    }
    const std::shared_ptr<LMTuplet> old = Editor::makeBaseTupletInScore(four, s.score, 5, 4, nullptr);
    ASSERT_TRUE(old);
    // Counted after the old tuplet is in place, so only records added by the editor show up in the
    // difference.
    const int32_t records = s.undoer().recordCount();

    TupletView view;
    // Only three of the four members are selected, which leaves one note of the old tuplet outside
    // the new one.
    view.loadNextTuplet({s.run[0], s.run[1], s.run[2]});
    EXPECT_EQ(view.mainTuplet(), 5) << "the old tuplet is shown";
    // Preset 0 is 3 in 2 and replaces the 5 that loading took over from the old tuplet.
    view.transferMainTuplet(0);
    ASSERT_TRUE(view.changeTuplet(s.score));

    const std::shared_ptr<LMTuplet> made = mainOf(s.run[0]);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->tupletValue(), 3);
    EXPECT_EQ(made->inTimeOf(), 2);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mainOf(s.run[i]), made) << i;
        EXPECT_EQ(s.run[i]->tuplet(), 3) << i;
        EXPECT_EQ(s.run[i]->inTimeOf(), 2) << i;
    }
    EXPECT_FALSE(mainOf(s.run[3])) << "the note outside keeps no part of the old tuplet";
    // The bracket is drawn by one member only, the first note of the tuplet.
    EXPECT_TRUE(TupletMember(s.run[0].get()).drawsTuplet(1));
    EXPECT_TRUE(view.eList().empty()) << "building clears the editor";

    ASSERT_EQ(s.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::tupletFormed);
    s.undoer().undoLast();
    // Undo must bring back the same tuplet object on all four notes, not an equal new one, along
    // with the ratio 5 in 4 and drawing by the first note alone.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mainOf(s.run[i]), old) << i;
        EXPECT_EQ(s.run[i]->tuplet(), 5) << i;
        EXPECT_EQ(s.run[i]->inTimeOf(), 4) << i;
        EXPECT_EQ(TupletMember(s.run[i].get()).drawsTuplet(1), i == 0) << i;
    }
    EXPECT_EQ(old->noteList().size(), 4u);
}

TEST(TupletView, TwoRowsOfCellsBuildTwoNestedTupletsWithTheirRowsValues)
{
    TupletScore s;
    const ImageList six = s.firstMeasure();
    ASSERT_EQ(six.size(), 6u);
    TupletView view;
    view.loadNextTuplet(six);
    // Tags 7 and 8 step the main value and the main in-time, giving 6 in 4.
    view.doIncrementWith(7, 6);
    view.doIncrementWith(8, 4);
    // updateButton takes a flat index, row times columns plus column, so these are columns 0 to 2
    // of row 0.
    for (int32_t column = 0; column < 3; ++column)
        view.updateButton(column, true);
    // Adding one full row of columns moves to row 1, here for columns 3 to 5.
    for (int32_t column = 3; column < 6; ++column)
        view.updateButton(TupletView::columns + column, true);
    // Tag 2 steps the value of row 1 to 5, which also sets that row's in-time to 4; row 0 keeps
    // its initial 3 in 2.
    view.doIncrementWith(2, 5);
    // A run is its first column, its last column and its row, so elements 0 to 2 take row 0's
    // ratio and elements 3 to 5 take row 1's.
    const std::vector<TupletView::Run> expectedRuns {{0, 2, 0}, {3, 5, 1}};
    EXPECT_EQ(view.nestedRuns(), expectedRuns);
    ASSERT_TRUE(view.changeTuplet(s.score));

    ASSERT_TRUE(mainOf(six[0]));
    EXPECT_EQ(mainOf(six[0])->tupletValue(), 6);
    // The first and last elements share one main tuplet although they lie in different nested
    // ones.
    EXPECT_EQ(mainOf(six[5]), mainOf(six[0]));
    const std::shared_ptr<LMTuplet> first = nestedOf(six[0]);
    const std::shared_ptr<LMTuplet> second = nestedOf(six[3]);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_EQ(nestedOf(six[2]), first);
    EXPECT_EQ(nestedOf(six[5]), second);
    EXPECT_EQ(first->tupletValue(), 3);
    EXPECT_EQ(first->inTimeOf(), 2);
    EXPECT_EQ(second->tupletValue(), 5);
    EXPECT_EQ(second->inTimeOf(), 4);
    EXPECT_TRUE(first->isNested());
    // The first element of the second run draws that run's bracket.
    EXPECT_TRUE(TupletMember(six[3].get()).drawsTuplet(2));
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::tupletFormed);

    // Loading the built tuplet again shows its main ratio and its rows.
    view.loadNextTuplet(six);
    EXPECT_EQ(view.mainTuplet(), 6);
    EXPECT_EQ(view.mainInTimeOf(), 4);
    EXPECT_EQ(view.nestedRuns(), expectedRuns);
    EXPECT_EQ(view.valueFromRow(1), 5);
}

TEST(TupletView, AnOnCellTurnsTheRestOfItsColumnOff)
{
    TupletView view;
    // Switching on row after row leaves only the last one on, so the next press on row 2 also
    // shows that a cell can take the column over from a lower row.
    for (int32_t row = 0; row < TupletView::rows; ++row)
        view.updateButton(row * TupletView::columns + 4, true);
    view.updateButton(2 * TupletView::columns + 4, true);
    for (int32_t row = 0; row < TupletView::rows; ++row)
        EXPECT_EQ(view.cellOn(row, 4), row == 2) << row;
    // Turning a cell off leaves the others as they are.
    view.updateButton(TupletView::columns + 5, true);
    // Column 5 is untouched by this, since the rule of one cell works within a column only.
    view.updateButton(2 * TupletView::columns + 4, false);
    EXPECT_FALSE(view.cellOn(2, 4));
    EXPECT_TRUE(view.cellOn(1, 5));
}

TEST(TupletView, SteppersSetTheirFieldsAndANestedValueItsDefaultInTime)
{
    // The row is the one read back after the step; rows without a change must still show 3 in 2.
    struct Case {
        int32_t tag;
        int32_t value;
        int32_t row;
        int32_t rowValue;
        int32_t rowInTime;
        int32_t main;
        int32_t mainInTime;
    };
    // Tag 1 sets the value of row 0 and tag 6 that of row 5, with a matching default in-time: 12
    // brings 8. Tags 11 and 16 set only the in-time of rows 0 and 5. The main value on tag 7
    // differs from a nested one, as its in-time stays 2. Tags 0 and 9 change nothing.
    const Case cases[] {
        {1, 7, 0, 7, 4, 3, 2},
        {2, 12, 1, 12, 8, 3, 2},
        {6, 40, 5, 40, 2, 3, 2},
        {7, 5, 0, 3, 2, 5, 2},
        {8, 4, 0, 3, 2, 3, 4},
        {11, 9, 0, 3, 9, 3, 2},
        {16, 9, 5, 3, 9, 3, 2},
        {9, 9, 0, 3, 2, 3, 2},
        {0, 9, 0, 3, 2, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag << " value " << c.value);
        TupletView view;
        view.doIncrementWith(c.tag, c.value);
        EXPECT_EQ(view.valueFromRow(c.row), c.rowValue);
        EXPECT_EQ(view.inTimeFromRow(c.row), c.rowInTime);
        EXPECT_EQ(view.mainTuplet(), c.main);
        EXPECT_EQ(view.mainInTimeOf(), c.mainInTime);
    }
}

TEST(TupletView, DefaultInTimeFollowsTheValue)
{
    // Odd values from 3 to 31 take the next lower power of two, as 7 gives 4 and 17 gives 16. The
    // powers 4 to 32 take three quarters, as 8 gives 6, while 2 gives 3. Above 32 the answer falls
    // back to 2, and 0 and 1 give 4.
    const std::pair<int32_t, int32_t> cases[] {{1, 4}, {2, 3}, {3, 2}, {4, 3}, {5, 4}, {7, 4}, {8, 6}, {9, 8},
        {15, 8}, {16, 12}, {17, 16}, {31, 16}, {32, 24}, {33, 2}, {0, 4}};
    for (const auto& [value, inTime] : cases)
        EXPECT_EQ(TupletView::defaultInTimeOf(value), inTime) << value;
    TupletView view;
    EXPECT_EQ(view.valueFromRow(6), 3);
    // Row -1 names no row and is answered with the same 2 that an untouched row shows.
    EXPECT_EQ(view.inTimeFromRow(-1), 2);
}

TEST(TupletView, PresetsSetTheMainRatio)
{
    // The position in this table is the preset's tag, so tag 3 means 9 in 8.
    const std::pair<int32_t, int32_t> presets[] {{3, 2}, {5, 4}, {7, 4}, {9, 8}, {11, 8}, {13, 8}, {15, 8}};
    for (int32_t tag = 0; tag < 7; ++tag) {
        TupletView view;
        view.transferMainTuplet(tag);
        EXPECT_EQ(view.mainTuplet(), presets[tag].first) << tag;
        EXPECT_EQ(view.mainInTimeOf(), presets[tag].second) << tag;
    }
    TupletView view;
    // Moves the main value off its initial 3 first, so that a preset wrongly applied for tag 7
    // would be noticed.
    view.doIncrementWith(7, 10);
    view.transferMainTuplet(7);
    EXPECT_EQ(view.mainTuplet(), 10) << "an unknown preset changes nothing";
}

TEST(TupletView, BeyondTwentyElementsOnlyTheFirstTwentyHaveColumnsButTheMainTupletTakesAll)
{
    TupletScore s;
    ImageList many;
    // The notes stand 0.125 apart, the length of a thirty-second in quarters, so the last one is
    // at 2.875.
    for (int32_t i = 0; i < 24; ++i)
        many.push_back(s.place(s.note(LMNote::thirtySecondCode, 3, 0, 0.125f * static_cast<float>(i), 2)));
    TupletView view;
    view.loadNextTuplet(many);
    // The count covers all 24 elements; only the cells stop after column 19.
    EXPECT_EQ(view.maxNotes(), 24);
    EXPECT_TRUE(view.cellEnabled(0, 19));
    EXPECT_FALSE(view.cellEnabled(0, 20));
    view.updateButton(TupletView::columns + 19, true);
    EXPECT_TRUE(view.nestedRuns().empty()) << "a run open after the last column closes nowhere";
    ASSERT_TRUE(view.changeTuplet(s.score));
    ASSERT_TRUE(mainOf(many.front()));
    EXPECT_EQ(mainOf(many.back()), mainOf(many.front()));
    // The main tuplet is built from the element list and not from the columns, so notes 20 to 23
    // belong to it too.
    EXPECT_EQ(mainOf(many.front())->noteList().size(), 24u);
    EXPECT_FALSE(nestedOf(many[19]));
}

TEST(TupletView, OneUndoGivesBackTheScoreAsItWas)
{
    TupletScore s;
    // Comparing the whole archive catches leftovers that checks of single fields would miss, such
    // as a ratio that stays on a note.
    const std::vector<uint8_t> before = s.archive();
    const int32_t records = s.undoer().recordCount();
    TupletView view;
    view.loadNextTuplet(s.firstMeasure());
    for (int32_t column = 0; column < 3; ++column)
        view.updateButton(column, true);
    for (int32_t column = 3; column < 6; ++column)
        view.updateButton(TupletView::columns + column, true);
    ASSERT_TRUE(view.changeTuplet(s.score));
    ASSERT_EQ(s.undoer().recordCount(), records + 1) << "the main and nested tuplets are one step";
    // One undo has to remove three tuplets here, the main one and the two nested ones.
    s.undoer().undoLast();
    EXPECT_TRUE(test::sameBytes(s.archive(), before));
}

TEST(TupletView, TooFewElementsBuildNothingAndRecordNothing)
{
    TupletScore s;
    const int32_t records = s.undoer().recordCount();
    TupletView empty;
    EXPECT_FALSE(empty.changeTuplet(s.score));
    TupletView single;
    single.loadNextTuplet({s.run[0]});
    // Even with a cell switched on, one element is too few for a main or a nested tuplet, so the
    // build is refused before an undo record is made.
    single.updateButton(0, true);
    EXPECT_FALSE(single.changeTuplet(s.score));
    EXPECT_FALSE(mainOf(s.run[0]));
    EXPECT_FALSE(nestedOf(s.run[0]));
    EXPECT_EQ(s.undoer().recordCount(), records);
}

TEST(TupletView, ClearingResetsOnlyAFilledEditor)
{
    TupletScore s;
    TupletView view;
    view.doIncrementWith(7, 9);
    // Tag 3 steps row 2, whose value must be back at 3 after the real clearing below.
    view.doIncrementWith(3, 5);
    view.clearTuplet();
    EXPECT_EQ(view.mainTuplet(), 9) << "an empty editor keeps its numbers";
    // Two elements make the editor count as filled, so the same clearTuplet call now resets
    // numbers, cells and list.
    view.loadNextTuplet({s.run[0], s.run[1]});
    view.updateButton(1, true);
    view.clearTuplet();
    EXPECT_TRUE(view.eList().empty());
    EXPECT_EQ(view.mainTuplet(), 3);
    EXPECT_EQ(view.valueFromRow(2), 3);
    EXPECT_FALSE(view.cellOn(0, 1));
}

TEST(TupletView, TheBracketIsSnappedWithAGapForTheNumber)
{
    RecordingCanvas canvas;
    // The ends 19.3 and 40.7 snap to 19.5 and 40.5, while the middle stays at their unsnapped
    // mean, 30. The last argument is half the gap, so the line breaks from 25.92 to 34.08.
    TupletView::tupletBracket(canvas, 19.3f, 68.0f, 40.7f, 68.0f, 4.08f);
    const std::vector<Point> points = test::pathPoints(test::firstPath(canvas));
    // The points run from the left hook to the right one. Only the outer corners move to 68.5, the
    // ends at the gap keep 68, and the hooks end 3.6 away from the corners.
    const std::vector<Point> expected {
        {19.5, 64.9}, {19.5, 68.5}, {30.0 - 4.08, 68.0}, {30.0 + 4.08, 68.0}, {40.5, 68.5}, {40.5, 64.9}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4) << i;
    }
}

TEST(TupletView, ThePictureShowsEachFigureAndBracketsOnlyForElements)
{
    TupletScore s;
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    const Rect bounds {0, 0, 440, 90};
    TupletView view;
    RecordingCanvas empty;
    view.drawRect(drawer, empty, bounds);
    // Frame and staff line only: no bracket without elements.
    const auto strokes = [](const RecordingCanvas& canvas) {
        const std::vector<std::string> calls = test::lines(canvas);
        // rfind with position 0 is a test for the prefix, so only recorded lines that begin with
        // strokePath are counted.
        return std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("strokePath", 0) == 0;
        });
    };
    // Serves as the baseline: the frame and staff line are drawn in both pictures, so more strokes
    // in the second must come from its elements.
    const auto noBrackets = strokes(empty);

    view.loadNextTuplet({s.run[0], s.rest});
    RecordingCanvas filled;
    view.drawRect(drawer, filled, bounds);
    EXPECT_GT(strokes(filled), noBrackets);
    // The rest's figure stands in the second place of the row.
    const std::vector<std::string> all = test::lines(filled);
    // Draws the rest alone on a fresh canvas, one step of 21 to the right of the first place at
    // 19, and then looks for the same unbroken run of calls in the full picture.
    const std::vector<std::string> rest = test::lines([&] {
        RecordingCanvas c;
        view.drawQuarterRest(drawer, c, 19.0f + 21.0f, 20.0f, 0);
        return c;
    }());
    // An empty sequence is found in any range, so without this the search below would pass even if
    // no rest were drawn.
    ASSERT_FALSE(rest.empty());
    EXPECT_NE(std::search(all.begin(), all.end(), rest.begin(), rest.end()), all.end());
}

}  // namespace tuplet_view_test
}  // namespace
}  // namespace tessarel
