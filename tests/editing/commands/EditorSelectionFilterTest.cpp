// The selection filter: which objects each row keeps, the order of the new
// selection (row by row, then the old order) and the selected flags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editing/commands/Editor.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMNote.h"
#include "platform/RoutineCodes.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace editor_selection_filter_test {

using ImageList = std::vector<std::shared_ptr<LMImage>>;

// The undo sample with known keys: the beamed run holds 48, 60, 61 and 67, the
// chord 60, 64 and 72.
struct FilterScore : test::UndoSampleScore {
    // Gives the sample the keys that the case names refer to, and makes two graphics the sample
    // lacks. Those two are not placed in a measure; the cases only put them in the selection.
    FilterScore()
    {
        // One key for each note of the run. The loop is bounded by the run's size, so the run may
        // not grow longer than this table.
        const int32_t runKeys[] { 48, 60, 61, 67 };
        for (std::size_t i = 0; i < run.size(); ++i)
            run[i]->setKeyNote(runKeys[i]);
        // Listed from the top down, which is why named() takes c72 from index 0 and c60 from index
        // 2.
        const int32_t chordKeys[] { 72, 64, 60 };
        for (std::size_t i = 0; i < chordNotes.size(); ++i)
            chordNotes[i]->setKeyNote(chordKeys[i]);
        hairpin = std::make_shared<LMGraphics>(LMGraphics::lineCode);
        // Replaces the line code given at construction, because the filter has to tell the two
        // graphics apart by routine code.
        hairpin->setRoutineCode(RoutineCode::Hairpin);
        picture = std::make_shared<LMGraphics>(LMGraphics::lineCode);
        picture->setRoutineCode(RoutineCode::ImportGraphic);
    }

    // Sets the flags by hand as well as the list, so that the test can see the filter clear them
    // for the objects it drops.
    void select(const ImageList& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects) {
            score.appendToEditList(image);
            image->setIsSelected(true);
        }
    }

    // Every object the rows may meet, by the name the cases use.
    std::shared_ptr<LMImage> named(const std::string& name)
    {
        // The keys set in the constructor serve as names, with a leading c for the chord's notes.
        // An unknown name fails the test and yields null.
        if (name == "48") return run[0];
        if (name == "60") return run[1];
        if (name == "61") return run[2];
        if (name == "67") return run[3];
        if (name == "c72") return chordNotes[0];
        if (name == "c60") return chordNotes[2];
        if (name == "rest") return rest;
        if (name == "dynamic") return dynamic;
        if (name == "clef") return clef;
        if (name == "hairpin") return hairpin;
        if (name == "picture") return picture;
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }

    Editor editor;
    std::shared_ptr<LMGraphics> hairpin;
    std::shared_ptr<LMGraphics> picture;
};

// rowsOn lists the filter rows switched on, by index. Pitch rows 4 to 7 read pitches 0 to 3 in
// turn; kept is the expected selection, in order.
struct FilterCase {
    const char* name;
    std::vector<int> rowsOn;
    Editor::FilterPitches pitches;
    std::vector<std::string> selection;
    std::vector<std::string> kept;
};

const std::vector<FilterCase>& filterCases()
{
    // Rows 4 and 5 match a pitch class: 48 and 60 both leave 0 when divided by 12, while 61 leaves
    // 1. Rows 6 and 7 match an exact key. With rows 4 and 6 on, 60 passes both but appears once,
    // at its place in the first.
    static const std::vector<FilterCase> cases {
        { "NotesThenDynamic", { 0, 2 }, {}, { "dynamic", "60", "67" }, { "60", "67", "dynamic" } },
        { "PitchClassCInEveryOctave", { 4 }, { 0, 0, 0, 0 }, { "48", "60", "61" }, { "48", "60" } },
        { "SecondPitchClass", { 5 }, { 0, 1, 0, 0 }, { "48", "60", "61", "c60" }, { "61" } },
        { "NothingOn", {}, {}, { "60", "dynamic", "rest" }, {} },
        { "NotesAndRestsFirstThenTheRest", { 0, 1 }, {},
            { "dynamic", "60", "clef", "rest", "picture" }, { "60", "rest", "dynamic", "clef", "picture" } },
        { "KeptByTwoRowsOnce", { 4, 6 }, { 0, 0, 60, 0 }, { "61", "60", "48" }, { "60", "48" } },
        { "ExactKeys", { 6, 7 }, { 0, 0, 67, 72 }, { "c72", "60", "67", "rest" }, { "67", "c72" } },
        // A rest has no key: no pitch row keeps it, whatever the numbers.
        { "RestsNeverPassThePitchRows", { 4, 5, 6, 7 }, { 0, 0, 0, 0 }, { "rest", "c60" }, { "c60" } },
        { "DynamicsWithHairpins", { 2 }, {}, { "hairpin", "60", "dynamic", "clef" }, { "hairpin", "dynamic" } },
        { "ImportedGraphics", { 3 }, {}, { "hairpin", "picture", "clef" }, { "picture" } },
        { "EverythingElse", { 1 }, {}, { "48", "clef", "rest", "dynamic" }, { "clef", "dynamic" } },
    };
    return cases;
}

TEST(EditorSelectionFilter, TheRowsKeepTheirKindsInRowOrderThenSelectionOrder)
{
    for (const FilterCase& row : filterCases()) {
        SCOPED_TRACE(row.name);
        // The filter changes the selection and the flags, so each row starts from its own score.
        FilterScore s;
        ImageList selection;
        for (const auto& name : row.selection)
            selection.push_back(s.named(name));
        s.select(selection);
        // Value-initialised, so the rows that a case does not name stay off.
        Editor::FilterRows rows {};
        for (const int on : row.rowsOn)
            rows[static_cast<std::size_t>(on)] = true;
        s.editor.editFilterImages(rows, row.pitches, s.score);

        ImageList expected;
        for (const auto& name : row.kept)
            expected.push_back(s.named(name));
        // Compares the pointers in sequence, so both the identity of the objects and their order
        // must agree.
        EXPECT_EQ(s.score.editList(), expected);
        // The selected flags agree with the list, for what left it too.
        for (const auto& image : selection) {
            // Goes through the old selection, not the new one; otherwise a dropped object that
            // kept its flag would go unnoticed.
            const bool kept = std::find(expected.begin(), expected.end(), image) != expected.end();
            EXPECT_EQ(image->isSelected(), kept) << image->routineCode();
        }
    }
}

TEST(EditorSelectionFilter, FilteringRecordsNothing)
{
    FilterScore s;
    s.select({ s.run[0], s.dynamic });
    // Taken after the selection is made, so any difference comes from the filter alone.
    const int32_t records = s.undoer().recordCount();
    Editor::FilterRows rows {};
    rows[0] = true;
    s.editor.editFilterImages(rows, {}, s.score);
    EXPECT_EQ(s.undoer().recordCount(), records);
}

TEST(EditorSelectionFilter, MakeSelectedSetsAndClearsEveryListedFlag)
{
    FilterScore s;
    // run[1] is left out on purpose, to show that the call touches just what it is given.
    const ImageList list { s.run[0], s.rest, s.dynamic };
    Editor::makeSelected(list, true);
    for (const auto& image : list)
        EXPECT_TRUE(image->isSelected());
    EXPECT_FALSE(s.run[1]->isSelected());
    Editor::makeSelected(list, false);
    for (const auto& image : list)
        EXPECT_FALSE(image->isSelected());
}

} // namespace editor_selection_filter_test
} // namespace
} // namespace tessarel
