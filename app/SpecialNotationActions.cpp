/*
 * Carries out palette, conversion, pitch-map and tablature requests on whichever score the
 * controller currently reports. A typical request fetches the score with main(), lets m_commands,
 * m_editor or TablatureControls do the work and, for several actions, ends in done(). Command text
 * travels through m_chooser: one call writes it there, then enterCommand() hands it to the shell
 * host, so the writing has to come first. The score is fetched anew for each action and may be
 * null. Rhythm tags are kept here, while notation switches and lute tunings are read from the
 * preferences at each call.
 */
#include "app/SpecialNotationActions.h"

#include "app/Controller.h"
#include "app/ShellHost.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/ShellPanels.h"
#include "model/notes/LMTab.h"

namespace tessarel {

namespace {

// Shown and brought to the front, or hidden when it is visible.
bool specialNotationToggle(Controller& controller, ShellPanel panel)
{
    PanelHost* panels = controller.panelHost();
    if (panels == nullptr)
        return false;
    // Hiding always reports true; showing passes on showPanel's own answer, so false comes only
    // from there or from a null host.
    if (panels->isPanelVisible(panel)) {
        panels->hidePanel(panel);
        return true;
    }
    return panels->showPanel(panel);
}

}  // namespace

// The header's initialisers run in declaration order: m_commands takes the editor, converter and
// chooser, so those must stay declared before it.
SpecialNotationActions::SpecialNotationActions(Controller& controller) : m_controller(controller) {}

ScoreView* SpecialNotationActions::main() const
{
    return m_controller.scoreView();
}

void SpecialNotationActions::done() const
{
    m_controller.activateMainWindow();
}

void SpecialNotationActions::enterCommand(ScoreView& score)
{
    // Without a shell host the text simply stays in the chooser and nothing is entered.
    if (ShellHost* host = m_controller.shellHost())
        host->enterCommand(score, m_chooser.commandField());
}

// ---- Tolvek palette -----------------------------------------------------------------------------

void SpecialNotationActions::addTolDots(int32_t tag)
{
    ScoreView* score = main();
    // Called before the null check, so the commands are also told when there is no score.
    m_commands.addTolDots(tag, score != nullptr);
    if (score == nullptr)
        return;
    enterCommand(*score);
    done();
}

void SpecialNotationActions::setTolNote(int32_t cell)
{
    // The command is made first because enterCommand() reads it from the chooser; without a score
    // it is still made and the window still activated.
    m_commands.setTolNote(cell);
    if (ScoreView* score = main())
        enterCommand(*score);
    done();
}

// ---- Conversions --------------------------------------------------------------------------------

void SpecialNotationActions::convertToTolvek()
{
    if (ScoreView* score = main()) {
        m_commands.convertToTolvek(*score);
        done();
    }
}

void SpecialNotationActions::convertFromTolvek()
{
    if (ScoreView* score = main()) {
        m_commands.convertFromTolvek(*score);
        done();
    }
}

void SpecialNotationActions::convertToTablature()
{
    if (ScoreView* score = main())
        m_commands.convertToTablature(*score);
}

void SpecialNotationActions::shiftCourse()
{
    if (ScoreView* score = main())
        m_commands.shiftCourse(*score);
}

void SpecialNotationActions::shiftCourseUp()
{
    if (ScoreView* score = main())
        m_commands.shiftCourseUp(*score);
}

// ---- Pitch map ----------------------------------------------------------------------------------

bool SpecialNotationActions::calcTransDirection(std::string* message)
{
    // Needs no score. The result is held so that the window is activated whether or not the row
    // was filled.
    const bool filled = m_commands.calcTransDirection(message);
    done();
    return filled;
}

bool SpecialNotationActions::mapPitches(std::string* message)
{
    ScoreView* score = main();
    if (score == nullptr)
        return false;
    const bool mapped = m_commands.mapPitches(*score, message);
    // A refused map asks for no redraw, but the main window is activated either way.
    if (mapped)
        Editor::setRedrawMeasuresInScore(score->editList(), *score);
    done();
    return mapped;
}

// ---- Notation switches --------------------------------------------------------------------------

bool SpecialNotationActions::shouldUseFicta() const
{
    return m_controller.getPreferences().shouldUseFicta();
}

bool SpecialNotationActions::shouldUseMensur() const
{
    // Type 1 answers here and type 2 in shouldUseTickBarlines(), so the two are never both true
    // for one setting; with any other type both are false.
    return m_controller.getPreferences().barlineType() == 1;
}

bool SpecialNotationActions::shouldUseTickBarlines() const
{
    return m_controller.getPreferences().barlineType() == 2;
}

int32_t SpecialNotationActions::shouldDrawConductor() const
{
    return m_controller.getPreferences().shouldDrawConductor() ? 1 : 0;
}

// ---- Tablature panels ---------------------------------------------------------------------------

bool SpecialNotationActions::showDulcimer()
{
    return specialNotationToggle(m_controller, ShellPanel::DulcimerPanel);
}

bool SpecialNotationActions::showGuitar()
{
    return specialNotationToggle(m_controller, ShellPanel::GuitarPanel);
}

bool SpecialNotationActions::showLutePanel()
{
    return specialNotationToggle(m_controller, ShellPanel::LutePanel);
}

void SpecialNotationActions::selectRhythm(Instrument instrument, int32_t tag)
{
    // Stored before the view is called, so a view that asks for rhythmTag() gets the new tag. The
    // view may be unset, and calling an empty std::function would throw.
    m_rhythm[rhythmIndex(instrument)] = tag;
    if (m_rhythmViews[rhythmIndex(instrument)])
        m_rhythmViews[rhythmIndex(instrument)](tag);
}

void SpecialNotationActions::setRhythm(Instrument instrument, int32_t tag)
{
    // Kept even without a score, so the panel's increment follows the choice; only the command
    // entry below needs one.
    m_rhythm[instrument == Instrument::Dulcimer ? 0 : 1] = tag;
    ScoreView* score = main();
    if (score == nullptr)
        return;
    m_chooser.setCommand(TablatureControls::rhythmCommand(tag));
    enterCommand(*score);
}

std::shared_ptr<LMTab> SpecialNotationActions::dulcimerEvent(
    const TablatureControls::Click& click, const std::array<int32_t, 6>& tunings, std::string* message)
{
    return fretEvent(Instrument::Dulcimer, click, tunings, message);
}

std::shared_ptr<LMTab> SpecialNotationActions::guitarEvent(
    const TablatureControls::Click& click, const std::array<int32_t, 6>& tunings, std::string* message)
{
    return fretEvent(Instrument::Guitar, click, tunings, message);
}

std::shared_ptr<LMTab> SpecialNotationActions::fretEvent(Instrument instrument, const TablatureControls::Click& click,
    const std::array<int32_t, 6>& tunings, std::string* message)
{
    ScoreView* score = main();
    if (score == nullptr)
        return nullptr;
    // The click's tag replaces the stored one before the event is tried, so it stays even when the
    // event is refused and nullptr comes back.
    m_rhythm[instrument == Instrument::Dulcimer ? 0 : 1] = click.rhythmTag;
    auto tab = TablatureControls::fretEvent(instrument, click, tunings, m_chooser, *score, message);
    if (tab)
        Editor::setRedrawMeasuresInScore({tab}, *score);
    return tab;
}

void SpecialNotationActions::formCurve(int32_t stemTag, bool tie)
{
    ScoreView* score = main();
    if (score == nullptr)
        return;
    if (tie)
        m_editor.editFormTabTie(stemTag, *score);
    else
        m_editor.editFormTabSlur(stemTag, *score);
    done();
}

// ---- Lute courses -------------------------------------------------------------------------------

int32_t SpecialNotationActions::getPitchOfLuteStringFret(int32_t course, int32_t fret) const
{
    return m_controller.getPreferences().getPitchOfLuteString(course, fret);
}

Preferences::LutePlace SpecialNotationActions::setLuteStringFretFrom(int32_t key) const
{
    return m_controller.getPreferences().setLuteStringFretFrom(key);
}

int32_t SpecialNotationActions::getLuteString(int32_t index) const
{
    return m_controller.getPreferences().getLuteString(index);
}

}  // namespace tessarel
