/*
 * Runs the Rhythm menu's commands. Each one but toggleTupletEditor builds a temporary
 * RhythmActions around the controller and calls the method of the same name, so nothing set in one
 * such object is there for the next command; what must last has to live beyond it. None of these
 * calls reports a result.
 */
#include "app/AppRhythmCommands.h"

#include "app/Controller.h"
#include "app/RhythmActions.h"
#include "interaction/panels/ShellPanels.h"

namespace tessarel {

// The place in the staff is passed on without a range check.
void AppRhythmCommands::switchVoice(int32_t placeInStaff)
{
    RhythmActions(m_controller).switchVoice(placeInStaff);
}

void AppRhythmCommands::changeVoice()
{
    RhythmActions(m_controller).changeVoice();
}

void AppRhythmCommands::changeStaff()
{
    RhythmActions(m_controller).changeStaff();
}

void AppRhythmCommands::buildChord()
{
    RhythmActions(m_controller).buildChord();
}

void AppRhythmCommands::buildGraceChord()
{
    RhythmActions(m_controller).buildGraceChord();
}

void AppRhythmCommands::halveRhythm()
{
    RhythmActions(m_controller).halveRhythm();
}

void AppRhythmCommands::doubleRhythm()
{
    RhythmActions(m_controller).doubleRhythm();
}

void AppRhythmCommands::convertNotesToRests()
{
    RhythmActions(m_controller).convertNotesToRests();
}

void AppRhythmCommands::convertRestsToNotes()
{
    RhythmActions(m_controller).convertRestsToNotes();
}

void AppRhythmCommands::removeAllRests()
{
    RhythmActions(m_controller).removeAllRests();
}

void AppRhythmCommands::removeTuplet()
{
    RhythmActions(m_controller).removeTuplet();
}

void AppRhythmCommands::convertToGraphic()
{
    RhythmActions(m_controller).convertToGraphic();
}

void AppRhythmCommands::convertFromGraphic()
{
    RhythmActions(m_controller).convertFromGraphic();
}

void AppRhythmCommands::straightenTuplets()
{
    RhythmActions(m_controller).straightenTuplets();
}

void AppRhythmCommands::showTupletPanel()
{
    RhythmActions(m_controller).showTupletPanel();
}

void AppRhythmCommands::toggleTupletEditor()
{
    // Bypasses RhythmActions and toggles the panel on the controller, unlike showTupletPanel,
    // which goes through the actions. The two commands are therefore not interchangeable.
    m_controller.togglePanel(ShellPanel::TupletEditor);
}

}  // namespace tessarel
