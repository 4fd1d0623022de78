/*
 * Runs conversion commands on a score's selection, sets up pitch mapping and black-key spelling in
 * the editor's transposer, and feeds note and dot choices to the chooser. The five conversions
 * follow one pattern: the converter works on the edit list, then the list goes to the editor to
 * have its measures redrawn. calcTransDirection and mapPitches work from the same three members,
 * so a change to the mapping concerns both.
 */
#include "interaction/menus/SpecialNotationCommands.h"

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/keys/Clavier.h"
#include "interaction/panels/TolvekPalette.h"
#include "interchange/Converter.h"
#include "model/notes/LMNote.h"

namespace tessarel {

void SpecialNotationCommands::convertToTolvek(ScoreView& score)
{
    m_converter.doConvertToTolvek(score.editList(), score);
    // Comes after the conversion and asks for the edit list again, so it works from the selection
    // as the conversion left it.
    Editor::setRedrawMeasuresInScore(score.editList(), score);
}

void SpecialNotationCommands::convertFromTolvek(ScoreView& score)
{
    m_converter.doConvertFromTolvek(score.editList(), score);
    Editor::setRedrawMeasuresInScore(score.editList(), score);
}

void SpecialNotationCommands::convertToTablature(ScoreView& score)
{
    m_converter.convertNotesToTablature(score.editList(), score);
    Editor::setRedrawMeasuresInScore(score.editList(), score);
}

void SpecialNotationCommands::shiftCourse(ScoreView& score)
{
    m_converter.shiftLuteNotesDown(score.editList(), score);
    Editor::setRedrawMeasuresInScore(score.editList(), score);
}

void SpecialNotationCommands::shiftCourseUp(ScoreView& score)
{
    m_converter.shiftLuteNotesUp(score.editList(), score);
    Editor::setRedrawMeasuresInScore(score.editList(), score);
}

bool SpecialNotationCommands::calcTransDirection(std::string* message)
{
    return m_editor.transposer().setDirections(m_mapFrom, m_mapTo, m_directions, message);
}

bool SpecialNotationCommands::mapPitches(ScoreView& score, std::string* message)
{
    return m_editor.transposer().doPitchMap(m_mapFrom, m_mapTo, m_directions, score.editList(), score, message);
}

void SpecialNotationCommands::setClavier(const Clavier* clavier)
{
    if (clavier == nullptr) {
        m_editor.transposer().setBlackKeySpeller({});
        return;
    }
    // The lambda keeps the bare pointer, so the Clavier must outlive this speller or be replaced
    // first through another setClavier call.
    m_editor.transposer().setBlackKeySpeller([clavier](LMNote& note) {
        if (Clavier::isBlackNote(note.keyNote()))
            clavier->checkClavierAccidental(note);
    });
}

void SpecialNotationCommands::addTolDots(int32_t tag, bool scoreOpen)
{
    // Kept even with no score open; only the chooser command depends on one.
    m_tolDots = tag;
    if (scoreOpen)
        m_chooser.addCommand(TolvekPalette::dots(tag));
}

void SpecialNotationCommands::setTolNote(int32_t cell)
{
    clearTolDots();
    m_chooser.setCommand(TolvekPalette::command(cell, m_graceTolvek));
}

}  // namespace tessarel
