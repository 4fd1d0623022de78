// The selection filter panel's rows, pitch names and keys, without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interaction/panels/SelectionFilterControls.h"

namespace tessarel {
namespace {
namespace selection_filter_controls_test {

// Both row lists must be in ascending order, because rowsOn collects rows that way and the vectors
// are compared element by element.
struct RowCase {
    const char* name;
    std::vector<int32_t> onBefore;
    int32_t clicked;
    bool clickedOn;
    std::vector<int32_t> onAfter;
};

std::vector<int32_t> rowsOn(const SelectionFilterControls& controls)
{
    std::vector<int32_t> on;
    for (int32_t row = 0; row < SelectionFilterControls::rowCount; ++row)
        if (controls.isOn(row))
            on.push_back(row);
    return on;
}

TEST(SelectionFilterControls, ARowTurnedOnTurnsOffTheRowsItContradicts)
{
    // Turning on row 0 clears row 1 and the pitch rows 4 to 7 but leaves 2 and 3, while row 1
    // clears 0 and 2. The rule is not symmetric: turning on row 2 leaves row 1 on, so {0, 1, 7}
    // becomes {0, 1, 2, 7}.
    const RowCase cases[] {
        {"EverythingElseAgainstNotesAndDynamics", {0, 2, 5}, 1, true, {1, 5}},
        {"NotesAgainstEverythingElseAndPitches", {1, 2, 3, 4, 5, 6, 7}, 0, true, {0, 2, 3}},
        {"APitchRowAgainstNotes", {0, 2}, 6, true, {2, 6}},
        {"SecondPitchClassAgainstNotes", {0, 3}, 5, true, {3, 5}},
        {"DynamicsAloneChangeNothingElse", {0, 1, 7}, 2, true, {0, 1, 2, 7}},
        {"GraphicsAloneChangeNothingElse", {1, 4}, 3, true, {1, 3, 4}},
        {"TurningOffTouchesNoOtherRow", {0, 2, 3}, 0, false, {2, 3}},
        {"OutsideTheRowsNothing", {0, 2}, 8, true, {0, 2}},
    };
    for (const RowCase& row : cases) {
        SCOPED_TRACE(row.name);
        SelectionFilterControls controls;
        Editor::FilterRows before {};
        for (const int32_t on : row.onBefore)
            before[static_cast<std::size_t>(on)] = true;
        // setRows takes the rows as given, without the exclusions, so a case can start with rows 0
        // and 1 both on. The assertion below stops the test if the starting state is not the one
        // listed.
        controls.setRows(before);
        ASSERT_EQ(rowsOn(controls), row.onBefore);
        controls.filterSetType(row.clicked, row.clickedOn);
        EXPECT_EQ(rowsOn(controls), row.onAfter);
    }
}

TEST(SelectionFilterControls, ClearChecksTurnsEveryRowOff)
{
    SelectionFilterControls controls;
    // Rows 0 and 1 are left out because turning them on or off each other's neighbours would
    // disturb the set: row 1 clears row 2, and a pitch row clears row 0.
    for (const int32_t row : {2, 3, 4, 7})
        controls.filterSetType(row, true);
    controls.filterClearChecks();
    EXPECT_TRUE(rowsOn(controls).empty());
}

TEST(SelectionFilterControls, PitchSlidersAndOctavesGiveKeys)
{
    // The keys follow 12 * (octave + 2) + pitch class: class 7 in octave 4 gives 12 * 6 + 7 = 79,
    // and class 9 in octave -1 gives 12 + 9 = 21. Both ends of the range are set alike and must
    // agree.
    const struct {
        int32_t pitchClass;
        int32_t octave;
        int32_t key;
    } cases[] {{0, 3, 60}, {0, 0, 24}, {11, 0, 35}, {7, 4, 79}, {9, -1, 21}};
    for (const auto& row : cases) {
        SelectionFilterControls controls;
        controls.filterSetP1(row.pitchClass);
        controls.setOctave1(row.octave);
        controls.filterSetP2(row.pitchClass);
        controls.setOctave2(row.octave);
        EXPECT_EQ(controls.pitches().key1, row.key) << row.pitchClass << " octave " << row.octave;
        EXPECT_EQ(controls.pitches().key2, row.key) << row.pitchClass << " octave " << row.octave;
    }
    SelectionFilterControls classes;
    classes.filterSetPC1(4);
    classes.filterSetPC2(14);
    EXPECT_EQ(classes.pitches().pitchClass1, 4);
    EXPECT_EQ(classes.pitches().pitchClass2, 11) << "sliders stop at B";
}

TEST(SelectionFilterControls, PitchClassesAreNamedFromCToB)
{
    // -1 and 12 are the nearest values outside the twelve classes; they get an empty name.
    const std::vector<std::pair<int32_t, std::string>> names {
        {0, "C"}, {1, "C#/Db"}, {3, "D#/Eb"}, {5, "F"}, {6, "F#/Gb"}, {10, "A#/Bb"}, {11, "B"}, {-1, ""}, {12, ""}};
    for (const auto& [pitchClass, name] : names)
        EXPECT_EQ(SelectionFilterControls::filterPitchName(pitchClass), name) << pitchClass;
}

} // namespace selection_filter_controls_test
} // namespace
} // namespace tessarel
