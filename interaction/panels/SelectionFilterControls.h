#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "editing/commands/Editor.h"

namespace tessarel {

// The selection filter panel without the toolkit: its eight row check boxes
// (what each keeps is the editor's filterRowKeeps), two pitch-class sliders and
// two pitch sliders with their octaves. The panel shows what this holds and
// hands the editor plain values.
class SelectionFilterControls {
public:
    static constexpr int32_t rowCount = static_cast<int32_t>(Editor::filterRowCount);
    // The rows by their meaning.
    enum Row : int32_t {
        notesAndRestsRow = 0,
        everythingElseRow = 1,
        dynamicsRow = 2,
        importedGraphicsRow = 3,
        pitchClass1Row = 4,
        pitchClass2Row = 5,
        pitch1Row = 6,
        pitch2Row = 7,
    };
    static constexpr int32_t lowestPitchClass = 0;
    static constexpr int32_t highestPitchClass = 11;
    // Octave 0 is the octave of keys 24-35.
    static constexpr int32_t octaveZeroKey = 24;

    // The names of the pitch classes 0-11 the panel shows beside its sliders.
    static const std::array<std::string_view, 12> filterPitches;
    // The name of a pitch class 0-11 ("C", "C#/Db" ... "B"); empty outside.
    static std::string_view filterPitchName(int32_t pitchClass);
    // The key a pitch slider and its octave give.
    static int32_t keyOf(int32_t pitchClass, int32_t octave) { return pitchClass + 12 * octave + octaveZeroKey; }

    const Editor::FilterRows& rows() const { return m_rows; }
    bool isOn(int32_t row) const;
    // A row's box clicked into the given state; a row turned on turns off the
    // rows that would contradict it (notes and rests against everything else
    // and the pitch rows; everything else against notes, dynamics and
    // graphics). Rows outside 0-7 change nothing.
    void filterSetType(int32_t row, bool on);
    void filterClearChecks() { m_rows = {}; }
    // The boxes as given, without the rule above (the panel's state restored).
    void setRows(const Editor::FilterRows& rows) { m_rows = rows; }

    // Slider values held within 0-11.
    void filterSetPC1(int32_t pitchClass) { m_pitchClass1 = clampPitchClass(pitchClass); }
    void filterSetPC2(int32_t pitchClass) { m_pitchClass2 = clampPitchClass(pitchClass); }
    void filterSetP1(int32_t pitchClass) { m_pitch1 = clampPitchClass(pitchClass); }
    void filterSetP2(int32_t pitchClass) { m_pitch2 = clampPitchClass(pitchClass); }
    void setOctave1(int32_t octave) { m_octave1 = octave; }
    void setOctave2(int32_t octave) { m_octave2 = octave; }
    int32_t pitchClass1() const { return m_pitchClass1; }
    int32_t pitchClass2() const { return m_pitchClass2; }
    int32_t pitch1() const { return m_pitch1; }
    int32_t pitch2() const { return m_pitch2; }
    int32_t octave1() const { return m_octave1; }
    int32_t octave2() const { return m_octave2; }

    // What the filter action hands the editor: the two classes and the two keys.
    Editor::FilterPitches pitches() const;

private:
    static int32_t clampPitchClass(int32_t value);

    Editor::FilterRows m_rows {};
    int32_t m_pitchClass1 = 0;
    int32_t m_pitchClass2 = 0;
    int32_t m_pitch1 = 0;
    int32_t m_pitch2 = 0;
    int32_t m_octave1 = 3;
    int32_t m_octave2 = 3;
};

}  // namespace tessarel
