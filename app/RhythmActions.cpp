#include "app/RhythmActions.h"

#include "app/Controller.h"
#include "document/ScoreView.h"
#include "editing/commands/Editor.h"

namespace tessarel {

namespace {

// The command on the main score, then the main window made key.
template <typename Command>
void rhythmActionsRun(Controller& controller, Command&& command)
{
    ScoreView* main = controller.scoreView();
    if (main == nullptr)
        return;
    Editor editor;
    command(editor, *main);
    controller.activateMainWindow();
}

}  // namespace

void RhythmActions::switchVoice(int32_t placeInStaff)
{
    rhythmActionsRun(m_controller,
        [placeInStaff](Editor& editor, ScoreView& score) { editor.switchVoice(placeInStaff, score); });
}

void RhythmActions::changeVoice()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.doChangeVoice(score); });
}

void RhythmActions::changeStaff()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.doChangeStaff(score); });
}

void RhythmActions::buildChord()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.doBuildChord(score); });
}

void RhythmActions::buildGraceChord()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.doBuildGraceChord(score); });
}

void RhythmActions::halveRhythm()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.doHalfRhythm(score); });
}

void RhythmActions::doubleRhythm()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.doDoubleRhythm(score); });
}

void RhythmActions::convertNotesToRests()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.editConvertNotes(score); });
}

void RhythmActions::convertRestsToNotes()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.editConvertRests(score); });
}

void RhythmActions::removeAllRests()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.editRemoveAllRests(score); });
}

void RhythmActions::removeTuplet()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.editRemoveTuplet(score); });
}

void RhythmActions::convertToGraphic()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.editConvertToGraphic(score); });
}

void RhythmActions::convertFromGraphic()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.editConvertFromGraphic(score); });
}

void RhythmActions::straightenTuplets()
{
    rhythmActionsRun(m_controller, [](Editor& editor, ScoreView& score) { editor.editStraightenTuplets(score); });
}

void RhythmActions::formNestedTuplet(
    int32_t baseCount, int32_t baseInTimeOf, int32_t nestedCount, int32_t nestedInTimeOf)
{
    rhythmActionsRun(m_controller,
        [baseCount, baseInTimeOf, nestedCount, nestedInTimeOf](Editor& editor, ScoreView& score) {
            editor.formNestedTupletUsing(baseCount, baseInTimeOf, nestedCount, nestedInTimeOf, score);
        });
}

bool RhythmActions::showTupletPanel()
{
    return m_controller.togglePanel(ShellPanel::TupletPanel);
}

}  // namespace tessarel
