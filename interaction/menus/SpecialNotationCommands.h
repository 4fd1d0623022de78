#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editing/commands/Transposer.h"

namespace tessarel {

class Chooser;
class Clavier;
class Converter;
class Editor;
class ScoreView;

// The menu and palette commands of the special notations on the main score's
// selection: Tolvek notes and back, notes to lute tablature, lute letters to
// the neighbouring course, the pitch map, and the Tolvek palette's choices,
// which it keeps as its controls would. Each conversion redraws the selection's
// measures (which marks the score changed); the selection keeps its objects.
class SpecialNotationCommands {
public:
    SpecialNotationCommands(Editor& editor, Converter& converter, Chooser& chooser)
        : m_editor(editor)
        , m_converter(converter)
        , m_chooser(chooser)
    {
    }

    void convertToTolvek(ScoreView& score);
    void convertFromTolvek(ScoreView& score);
    void convertToTablature(ScoreView& score);
    void shiftCourse(ScoreView& score);
    void shiftCourseUp(ScoreView& score);

    // The pitch-map panel's fields and direction row.
    std::string& mPFromOutlet() { return m_mapFrom; }
    std::string& mPToOutlet() { return m_mapTo; }
    Transposer::DirectionRow& mPDirOutlet() { return m_directions; }
    // Fills the direction row with the shorter way of every pair; false with
    // the message when the map is refused.
    bool calcTransDirection(std::string* message = nullptr);
    bool mapPitches(ScoreView& score, std::string* message = nullptr);
    // The on-screen keyboard, once made: the pitch map writes the black keys
    // it reaches with the keyboard's accidental choice (null: as moved).
    void setClavier(const Clavier* clavier);

    // The Tolvek palette: its dot choice (tags 0 one dot, 1 two, 2 none) and grace box.
    int32_t tolDotButtons() const { return m_tolDots; }
    bool graphicTolButton() const { return m_graceTolvek; }
    void setGraphicTolButton(bool on) { m_graceTolvek = on; }
    // With a score open, the dot choice's dots are added to the entry command.
    void addTolDots(int32_t tag, bool scoreOpen);
    // Both dot choices cleared, the cell's command (or its grace form) the entry command.
    void setTolNote(int32_t cell);
    void clearTolDots() { m_tolDots = noTolDots; }

private:
    static constexpr int32_t noTolDots = 2;

    Editor& m_editor;
    Converter& m_converter;
    Chooser& m_chooser;
    std::string m_mapFrom;
    std::string m_mapTo;
    Transposer::DirectionRow m_directions {};
    int32_t m_tolDots = noTolDots;
    bool m_graceTolvek = false;
};

}  // namespace tessarel
