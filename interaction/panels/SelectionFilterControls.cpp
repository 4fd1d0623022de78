#include "interaction/panels/SelectionFilterControls.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace tessarel {

const std::array<std::string_view, 12> SelectionFilterControls::filterPitches {
    "C", "C#/Db", "D", "D#/Eb", "E", "F", "F#/Gb", "G", "G#/Ab", "A", "A#/Bb", "B"};

std::string_view SelectionFilterControls::filterPitchName(int32_t pitchClass)
{
    if (pitchClass < lowestPitchClass || pitchClass > highestPitchClass)
        return {};
    return filterPitches[static_cast<std::size_t>(pitchClass)];
}

bool SelectionFilterControls::isOn(int32_t row) const
{
    return row >= 0 && row < rowCount && m_rows[static_cast<std::size_t>(row)];
}

void SelectionFilterControls::filterSetType(int32_t row, bool on)
{
    if (row < 0 || row >= rowCount)
        return;
    m_rows[static_cast<std::size_t>(row)] = on;
    if (!on)
        return;
    const auto turnOff = [this](std::initializer_list<int32_t> others) {
        for (const int32_t other : others)
            m_rows[static_cast<std::size_t>(other)] = false;
    };
    switch (row) {
    case notesAndRestsRow:
        turnOff({everythingElseRow, pitchClass1Row, pitchClass2Row, pitch1Row, pitch2Row});
        break;
    case everythingElseRow:
        turnOff({notesAndRestsRow, dynamicsRow, importedGraphicsRow});
        break;
    case pitchClass1Row:
    case pitchClass2Row:
    case pitch1Row:
    case pitch2Row:
        turnOff({notesAndRestsRow});
        break;
    default:
        break;
    }
}

Editor::FilterPitches SelectionFilterControls::pitches() const
{
    return {m_pitchClass1, m_pitchClass2, keyOf(m_pitch1, m_octave1), keyOf(m_pitch2, m_octave2)};
}

int32_t SelectionFilterControls::clampPitchClass(int32_t value)
{
    return std::clamp(value, lowestPitchClass, highestPitchClass);
}

}  // namespace tessarel
