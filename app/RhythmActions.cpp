#include "app/RhythmActions.h"

#include "app/MainScoreCommand.h"
#include "app/NotationActions.h"

namespace tessarel {

void RhythmActions::switchVoice(int32_t placeInStaff)
{
    runOnMainScore(m_controller,
        [placeInStaff](Editor& editor, ScoreView& score) { editor.switchVoice(placeInStaff, score); });
}

void RhythmActions::changeVoice()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.doChangeVoice(score); });
}

void RhythmActions::changeStaff()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.doChangeStaff(score); });
}

void RhythmActions::buildChord()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.doBuildChord(score); });
}

void RhythmActions::buildGraceChord()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.doBuildGraceChord(score); });
}

void RhythmActions::halveRhythm()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.doHalfRhythm(score); });
}

void RhythmActions::doubleRhythm()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.doDoubleRhythm(score); });
}

void RhythmActions::convertNotesToRests()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.editConvertNotes(score); });
}

void RhythmActions::convertRestsToNotes()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.editConvertRests(score); });
}

void RhythmActions::removeAllRests()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.editRemoveAllRests(score); });
}

void RhythmActions::removeTuplet()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.editRemoveTuplet(score); });
}

// The conversions are the Notes menu's, with their whole-score step.
void RhythmActions::convertToGraphic()
{
    m_controller.notationActions().convertToGraphicNote();
    m_controller.activateMainWindow();
}

void RhythmActions::convertFromGraphic()
{
    m_controller.notationActions().convertFromGraphicNote();
    m_controller.activateMainWindow();
}

void RhythmActions::straightenTuplets()
{
    runOnMainScore(m_controller, [](Editor& editor, ScoreView& score) { editor.editStraightenTuplets(score); });
}

void RhythmActions::formNestedTuplet(
    int32_t baseCount, int32_t baseInTimeOf, int32_t nestedCount, int32_t nestedInTimeOf)
{
    runOnMainScore(m_controller,
        [baseCount, baseInTimeOf, nestedCount, nestedInTimeOf](Editor& editor, ScoreView& score) {
            editor.formNestedTupletUsing(baseCount, baseInTimeOf, nestedCount, nestedInTimeOf, score);
        });
}

bool RhythmActions::showTupletPanel()
{
    return m_controller.togglePanel(ShellPanel::TupletPanel);
}

}  // namespace tessarel
