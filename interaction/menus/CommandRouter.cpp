/*
 * Decides where a command named by its selector goes and runs it there. A call first needs a main
 * score, then goes to a handler the window side registered, then to the application's built-in
 * table; what neither takes is reported as swallowed or unknown. The handlers live in a map that
 * setWindowCommand fills, and a callback may fill it in the middle of a run. The list of names
 * tells a command waiting for its window from a name nobody knows.
 */
#include "interaction/menus/CommandRouter.h"

#include <algorithm>
#include <iterator>

namespace tessarel {

namespace {

// Commands whose arguments are a window's inputs: a pane's or panel's fields
// and choices, the range tool's marks, the window's entry and cursor. The
// window side registers them; until it does they are swallowed.
constexpr std::string_view routerWindowCommands[] {
    "autoRest", "editInsertRests", "editBuildLine", "editBuildTrill", "editBuildOctava", "editBuildOctavaBasso",
    "buildCresc:", "buildDecresc:", "createPedal:", "resetTuplet:", "resetNestedTuplet:",
    "insertRest:", "stepBack:", "restoreImageSize:", "clearTuplets:", "luteInsertFlag:",
    "rebuildSpine:", "rebuildSpineOnSystem:", "changeDocSize:", "savePreferences:", "changePreferences:",
    "revert:", "cancel:", "done:", "setCustomSystem:", "findNextImage:", "changeSpacing:", "doSystemsOnPage:",
    "wrapSysForward:", "wrapSysBackward:", "doTimeSignature:", "addTremolo:", "forceTremolo:", "changeRhythm:",
    "changeNotehead:", "doPageNumbers:", "shiftImages:", "insertStaff:", "addStaff:", "changeStaffType:",
    "changeLabels:", "sISChangeStaff:", "setJustification:", "sISHideStaff:", "sISShowStaff:", "doLineWidth:",
    "doGraphics:", "removeClef:", "insertClef:", "changeKeySig:", "changeLineType:", "doMTimeSignature:",
    "doMeasuresInSystem:", "setMeasureNumberTo:", "doMeasureNumbers:", "addThisAccidental:",
    "changeArtPosition:", "addArticulation:", "blJoinAbove:", "blBreakAbove:", "setThisBarline:",
    "doBarline:", "deleteLastPage:", "changeClef:", "changeCrescThickness:", "setSpacing:",
    "associateToStaff:", "createPartialMeasure:", "fillDown:", "fillAcross:", "removeGliss:",
    "changeGlissType:", "filterImages:", "fermChangePos:", "fermRemoveImage:", "fermAddImage:",
    "symbolChangePos:", "symbolRemoveImage:", "symbolAddImage:", "alterNoteDuration:", "setArticulationTo:",
    "setImageColour:", "setBarlineWith:", "clearTheStaffLabels:", "doGlissWith:", "createTremoloBeam:",
    "setBeatGrouping:", "fermAddWith:", "symbolAddWith:", "doZoom:", "spatialPasteData:", "clearEditRect",
    "setTuning:", "clearTuning:", "loadNextTuning:", "clearBeam:", "displayBeam:", "changeBeam:", "loadNextBeam:",
    // The header texts the selection's rectangles meet; the player's panic;
    // the network output's sends.
    "removeHeader:", "midiReset:", "sendToOM:", "sendSelectedNotes:", "sendBPFsToMax:"};

bool routerReadsWindowInputs(std::string_view command)
{
    // The match is exact, trailing colon included: "editBuildLine" is found, "editBuildLine:" is
    // not.
    return std::ranges::find(routerWindowCommands, command) != std::end(routerWindowCommands);
}

}  // namespace

CommandRouter::Kind CommandRouter::kindOf(std::string_view command) const
{
    // The built-in table is asked first here, whereas run tries a registered handler first. A name
    // with both is reported as builtIn even while the handler takes its calls.
    if (m_builtIns.contains(command))
        return Kind::builtIn;
    if (routerReadsWindowInputs(command))
        return Kind::window;
    return Kind::unknown;
}

void CommandRouter::setWindowCommand(std::string_view command, Handler handler)
{
    // An empty handler is not stored, so run can call whatever it finds without a test; calling an
    // empty std::function would throw.
    if (handler)
        m_windowCommands.insert_or_assign(std::string(command), std::move(handler));
    else if (const auto found = m_windowCommands.find(command); found != m_windowCommands.end())
        m_windowCommands.erase(found);
}

bool CommandRouter::hasWindowCommand(std::string_view command) const
{
    return m_windowCommands.find(command) != m_windowCommands.end();
}

CommandRouter::Outcome CommandRouter::run(std::string_view command, const Call& call)
{
    if (!m_builtIns.hasMainScore())
        return Outcome::noScore;
    // This has to come before the lookup below, because the maker may register the very handler
    // that is wanted. It is asked again at each run while none is registered.
    if (m_makeWindowInputs && routerReadsWindowInputs(command) && !hasWindowCommand(command))
        m_makeWindowInputs();
    if (const auto window = m_windowCommands.find(command); window != m_windowCommands.end()) {
        if (m_observer)
            m_observer(command, call);
        window->second(call);
        return Outcome::ran;
    }
    if (m_builtIns.contains(command)) {
        if (m_observer)
            m_observer(command, call);
        m_builtIns.run(command, call);
        return Outcome::ran;
    }
    // Nothing ran and the observer was not told: "doZoom:" with no handler and no built-in gives
    // swallowed, a name in neither table gives unknown.
    return kindOf(command) == Kind::unknown ? Outcome::unknown : Outcome::swallowed;
}

}  // namespace tessarel
