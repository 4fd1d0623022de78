/*
 * Looks up a command by name in one fixed table and runs the matching function on the controller
 * and its main score. A caller can ask beforehand whether the name is known and whether there is a
 * score; running a command repeats both checks itself. Each entry receives the controller, the
 * score and the call, and uses just what it needs: some edit the passed score through the editor,
 * others go through the controller's action objects. The table is shared by all instances, so an
 * instance adds nothing to it but the controller to work on.
 */
#include "app/AppCommandBuiltIns.h"

#include <unordered_map>

#include "app/BeamActions.h"
#include "app/Controller.h"
#include "app/EntryStateActions.h"
#include "app/Extracter.h"
#include "app/LayoutActions.h"
#include "app/MeasureActions.h"
#include "app/NotationActions.h"
#include "app/PartActions.h"
#include "app/SignatureActions.h"
#include "app/SpecialNotationActions.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/structure/LayoutToggles.h"
#include "editing/undo/WholeScoreStep.h"

namespace tessarel {

namespace {

using RouterCall = CommandRouter::Call;
using RouterCommand = void (*)(Controller&, ScoreView&, const RouterCall&);

// The part actions work with the open documents; a controller without them
// (no window side) has none.
PartActions* routerParts(Controller& controller)
{
    // The order matters: the conditional operator evaluates just the chosen branch, so
    // partActions() is not called on a controller without documents. Callers get a null pointer in
    // that case and must test it. The part entries in the table do so with an if around a local
    // pointer, which turns the command into a no-op instead of a null dereference.
    return controller.hasDocuments() ? &controller.partActions() : nullptr;
}

// The commands that need nothing but the main score, its selection and the
// controller's own state.
const std::unordered_map<std::string_view, RouterCommand>& routerBuiltIns()
{
    using C = Controller;
    using S = ScoreView;
    using K = RouterCall;
    // Built once, on the first call, and constant afterwards. Keys are string literals, so the
    // views stay valid for the whole run of the program. Matching is exact, the colon included:
    // "smartSlur" is found, "smartSlur:" is not. Each key must occur once, since the map keeps a
    // single entry per key and which of two equal ones survives is unspecified. The lambdas
    // convert to plain function pointers, so a new entry cannot capture anything and has to work
    // from its three parameters. Entries that need an argument read k.value, except "extendBeam:",
    // which reads k.itemTag.
    static const std::unordered_map<std::string_view, RouterCommand> commands {
        // ---- The editor on the main score's selection ----
        {"editEnharmonic:", [](C& c, S& s, const K& k) { c.notationActions().editor().editEnharmonic(k.value, s); }},
        {"editAddAccidental:",
            [](C& c, S& s, const K& k) { c.notationActions().editor().editAddAccidental(k.value, s); }},
        {"editRemoveAllRests", [](C& c, S& s, const K&) { c.notationActions().editor().editRemoveAllRests(s); }},
        {"editBuildMRests", [](C& c, S&, const K&) { if (auto* parts = routerParts(c)) parts->measureRests(); }},
        {"flipSelectedStems", [](C& c, S& s, const K&) { c.notationActions().editor().flipSelectedStems(s); }},
        {"editShowStems", [](C&, S& s, const K&) { Editor::editShowStems(s); }},
        {"editShowLedgers", [](C&, S& s, const K&) { Editor::editShowLedgers(s); }},
        {"editTieNotes", [](C& c, S& s, const K&) { c.notationActions().editor().editTieNotes(s); }},
        {"editTieGroups",
            [](C& c, S& s, const K&) { c.notationActions().editor().editTieGroups(s, c.selectionRectsOf(s)); }},
        {"editUntieNotes", [](C& c, S& s, const K&) { c.notationActions().editor().editUntieNotes(s); }},
        {"flipSelectedTies", [](C& c, S& s, const K&) { c.notationActions().editor().flipSelectedTies(s); }},
        {"editSwallowTies", [](C& c, S& s, const K&) { c.notationActions().editor().editSwallowTies(s); }},
        {"editMergeNotes", [](C& c, S& s, const K&) { c.notationActions().editor().editMergeNotes(s); }},
        {"doBuildChord", [](C& c, S& s, const K&) { c.notationActions().editor().doBuildChord(s); }},
        {"doBuildGraceChord", [](C& c, S& s, const K&) { c.notationActions().editor().doBuildGraceChord(s); }},
        {"smartSlur", [](C& c, S& s, const K&) { c.notationActions().editor().smartSlur(s); }},
        {"doAddSlash", [](C& c, S& s, const K&) { c.notationActions().editor().doAddSlash(s); }},
        {"doRemoveSlash", [](C& c, S& s, const K&) { c.notationActions().editor().doRemoveSlash(s); }},
        // Through the actions, which keep each conversion as one whole-score step.
        {"editConvertToGraphic", [](C& c, S&, const K&) { c.notationActions().convertToGraphicNote(); }},
        {"editConvertFromGraphic", [](C& c, S&, const K&) { c.notationActions().convertFromGraphicNote(); }},
        {"editConvertNotes", [](C& c, S& s, const K&) { c.notationActions().editor().editConvertNotes(s); }},
        {"editConvertRests", [](C& c, S& s, const K&) { c.notationActions().editor().editConvertRests(s); }},
        {"doHalfRhythm", [](C& c, S& s, const K&) { c.notationActions().editor().doHalfRhythm(s); }},
        {"doDoubleRhythm", [](C& c, S& s, const K&) { c.notationActions().editor().doDoubleRhythm(s); }},
        {"doForceAccidental", [](C& c, S& s, const K&) { c.notationActions().editor().doForceAccidental(s); }},
        {"doUnforceAccidental", [](C& c, S& s, const K&) { c.notationActions().editor().doUnforceAccidental(s); }},
        {"editForceSharpFlat", [](C& c, S& s, const K&) { c.notationActions().editor().editForceSharpFlat(s); }},
        {"editShowAccBrackets", [](C&, S& s, const K&) { Editor::editShowAccBrackets(s); }},
        {"editToggleFicta", [](C& c, S& s, const K&) { c.notationActions().editor().editToggleFicta(s); }},
        {"doHideAccidental", [](C& c, S& s, const K&) { c.notationActions().editor().doHideAccidental(s); }},
        {"doShowAccidental", [](C& c, S& s, const K&) { c.notationActions().editor().doShowAccidental(s); }},
        {"editHideTuplets", [](C& c, S& s, const K&) { c.notationActions().editor().editHideTuplets(s); }},
        {"editHideBracket", [](C& c, S& s, const K&) { c.notationActions().editor().editHideBracket(s); }},
        {"editShowRatio", [](C& c, S& s, const K&) { c.notationActions().editor().editShowRatio(s); }},
        {"editFlipTuplet", [](C& c, S& s, const K&) { c.notationActions().editor().editFlipTuplet(s); }},
        {"editFormTuplet", [](C& c, S& s, const K&) { c.notationActions().editor().editFormTuplet(s); }},
        {"editStraightenTuplets",
            [](C& c, S& s, const K&) { c.notationActions().editor().editStraightenTuplets(s); }},
        {"editShowNoteRatio", [](C& c, S& s, const K&) { c.notationActions().editor().editShowNoteRatio(s); }},
        {"editFormNestedTuplet", [](C& c, S& s, const K&) { c.notationActions().editor().editFormNestedTuplet(s); }},
        {"editUnbeamNotes", [](C& c, S& s, const K&) { c.notationActions().editor().editUnbeamNotes(s); }},
        {"beamNotes", [](C& c, S& s, const K&) { c.notationActions().editor().beamNotes(s); }},
        {"editBeamOnBeat", [](C& c, S& s, const K&) { c.notationActions().editor().editBeamOnBeat(s); }},
        {"editBeamGroups",
            [](C& c, S& s, const K&) { c.notationActions().editor().editBeamGroups(s, c.selectionRectsOf(s)); }},
        // ---- The main score itself ----
        {"toggleMeasureNumberFormat:", [](C&, S& s, const K&) { LayoutToggles(s).toggleMeasureNumberFormat(); }},
        {"switchMeasureNumberFormat:", [](C&, S& s, const K&) { LayoutToggles(s).toggleMeasureNumberFormat(); }},
        {"addGraphicalBarlines:", [](C&, S& s, const K&) { s.addGraphicalBarlines(); }},
        // ---- The controller's commands ----
        {"slurNotes:", [](C& c, S&, const K&) { c.notationActions().slurNotes(); }},
        {"tieNotes:", [](C& c, S&, const K&) { c.notationActions().tieNotes(); }},
        {"changeVoice:", [](C& c, S&, const K&) { c.notationActions().changeVoice(); }},
        {"formatSystem:", [](C& c, S&, const K&) { LayoutActions(c).formatSystem(); }},
        {"formatPage:", [](C& c, S&, const K&) { LayoutActions(c).formatPage(); }},
        {"formatMeasures:", [](C& c, S&, const K&) { LayoutActions(c).formatMeasures(); }},
        {"alterImageSize:", [](C& c, S&, const K&) { c.notationActions().alterImageSize(); }},
        {"toTop:", [](C& c, S&, const K&) { c.entryState().toTop(); }},
        {"doExtract:", [](C& c, S&, const K&) { if (c.hasDocuments()) c.extracter().doExtract(); }},
        {"enterText:", [](C& c, S&, const K&) { c.enterText(); }},
        {"linkLyrics:", [](C& c, S&, const K&) { c.notationActions().linkLyrics(); }},
        {"removeDash:", [](C& c, S&, const K&) { c.notationActions().removeDash(); }},
        {"underscoreLyrics:", [](C& c, S&, const K&) { c.notationActions().underscoreLyrics(); }},
        {"removeUnderscore:", [](C& c, S&, const K&) { c.notationActions().removeUnderscore(); }},
        {"createMeters:", [](C& c, S&, const K&) { c.createMeters(); }},
        {"refreshPage:", [](C& c, S&, const K&) { MeasureActions(c).refreshPage(); }},
        {"resetPositions:", [](C& c, S&, const K&) { c.resetPositions(); }},
        {"wrapForward:", [](C& c, S&, const K&) { LayoutActions(c).wrapForward(); }},
        {"wrapBackward:", [](C& c, S&, const K&) { LayoutActions(c).wrapBackward(); }},
        {"showThisTimeSig:", [](C& c, S&, const K&) { SignatureActions(c).showThisTimeSig(); }},
        {"hideThisTimeSig:", [](C& c, S&, const K&) { SignatureActions(c).hideThisTimeSig(); }},
        {"deleteTimeSigs:", [](C& c, S&, const K&) { SignatureActions(c).deleteTimeSigs(); }},
        {"doTranspose:", [](C& c, S&, const K&) { c.notationActions().doTranspose(); }},
        {"removeTremolo:", [](C& c, S&, const K&) { c.notationActions().removeTremolo(); }},
        {"doChangeDotWith:", [](C& c, S&, const K& k) { c.notationActions().doChangeDotWith(k.value); }},
        {"removeTuplet:", [](C& c, S&, const K&) { c.notationActions().removeTuplet(); }},
        {"hidePageNumber:", [](C& c, S&, const K&) { MeasureActions(c).hidePageNumber(); }},
        {"showPageNumber:", [](C& c, S&, const K&) { MeasureActions(c).showPageNumber(); }},
        {"setPNumFont:", [](C& c, S&, const K&) { c.notationActions().setPNumFont(); }},
        {"setMNumFont:", [](C& c, S&, const K&) { c.notationActions().setMNumFont(); }},
        {"bringToFront:", [](C& c, S&, const K&) { c.notationActions().bringToFront(); }},
        {"sendToBack:", [](C& c, S&, const K&) { c.notationActions().sendToBack(); }},
        {"showKeySig:", [](C& c, S&, const K&) { SignatureActions(c).showKeySig(); }},
        {"hideKeySig:", [](C& c, S&, const K&) { SignatureActions(c).hideKeySig(); }},
        {"hideKeySigOneStaff:", [](C& c, S&, const K&) { SignatureActions(c).hideKeySigOneStaff(); }},
        {"excludeMeasure:", [](C& c, S&, const K&) { MeasureActions(c).excludeMeasure(); }},
        {"includeMeasure:", [](C& c, S&, const K&) { MeasureActions(c).includeMeasure(); }},
        {"doEnharmonicWith:", [](C& c, S&, const K& k) { c.notationActions().doEnharmonicWith(k.value); }},
        {"forceAccidental:", [](C& c, S&, const K&) { c.notationActions().forceAccidental(); }},
        {"unforceAccidental:", [](C& c, S&, const K&) { c.notationActions().unforceAccidental(); }},
        {"toggleAccBrackets:", [](C& c, S&, const K&) { c.notationActions().toggleAccBrackets(); }},
        {"clearArticulation:", [](C& c, S&, const K&) { c.notationActions().clearArticulation(); }},
        {"hideShowBarline:", [](C& c, S&, const K&) { SignatureActions(c).hideShowBarline(); }},
        {"changeBrace:", [](C& c, S&, const K& k) { if (auto* parts = routerParts(c)) parts->changeBrace(k.value); }},
        {"removeBrace:", [](C& c, S&, const K&) { if (auto* parts = routerParts(c)) parts->removeBrace(); }},
        {"addOrChangeBraceWith:",
            [](C& c, S&, const K& k) {
                // The pointer lives only inside the if, so it cannot be used untested. Without
                // documents the command ends here quietly, although contains() still reports its
                // name as known. The brace type is the call's own value, unlike "addBrace:" below,
                // which ignores that value.
                if (auto* parts = routerParts(c))
                    parts->addOrChangeBraceWith(k.value);
            }},
        // Fired by the hot key the brace panel's add has no clicked type: the
        // type chosen there last.
        {"addBrace:",
            [](C& c, S&, const K&) {
                // The choice is read from the router when the command runs, not when the table is
                // built, so a later choice in the panel is picked up by the next call. The call's
                // value plays no part: with panelChoices().brace at 2 and k.value at 0, addBrace()
                // is given 2. A caller that has a type of its own to pass needs
                // "addOrChangeBraceWith:".
                if (auto* parts = routerParts(c))
                    parts->addBrace(c.commandRouter().panelChoices().brace);
            }},
        {"hideShowStems:", [](C& c, S&, const K&) { c.notationActions().hideShowStems(); }},
        {"showHideNotePar:", [](C& c, S&, const K&) { MeasureActions(c).showHideNotePar(); }},
        {"removeGraphicClef:", [](C& c, S&, const K&) { MeasureActions(c).removeGraphicClef(); }},
        {"showHideGraphics:", [](C& c, S&, const K&) { MeasureActions(c).showHideGraphics(); }},
        {"convertToTablature:", [](C& c, S&, const K&) { c.specialNotationActions().convertToTablature(); }},
        {"shiftCourse:", [](C& c, S&, const K&) { c.specialNotationActions().shiftCourse(); }},
        {"shiftCourseUp:", [](C& c, S&, const K&) { c.specialNotationActions().shiftCourseUp(); }},
        {"calcTransDirection:", [](C& c, S&, const K&) { c.specialNotationActions().calcTransDirection(); }},
        {"mapPitches:", [](C& c, S&, const K&) { c.specialNotationActions().mapPitches(); }},
        {"showAccidental:", [](C& c, S&, const K&) { c.notationActions().showAccidental(); }},
        {"hideAccidental:", [](C& c, S&, const K&) { c.notationActions().hideAccidental(); }},
        {"loadSpacing:", [](C& c, S&, const K&) { c.loadSpacing(); }},
        {"hideThisStaffOnly:", [](C& c, S&, const K&) { c.notationActions().hideThisStaffOnly(); }},
        {"transposePlayback:", [](C& c, S&, const K&) { c.notationActions().transposePlayback(); }},
        {"cancelTranspose:", [](C& c, S&, const K&) { c.notationActions().cancelTranspose(); }},
        {"makeTiesDashed:", [](C& c, S&, const K&) { c.notationActions().makeTiesDashed(); }},
        {"makeTiesSolid:", [](C& c, S&, const K&) { c.notationActions().makeTiesSolid(); }},
        {"setNoteheadTo:", [](C& c, S&, const K& k) { c.notationActions().setNoteheadTo(k.value); }},
        {"restoreImageColour:", [](C& c, S&, const K&) { c.notationActions().restoreImageColour(); }},
        {"flipStem:", [](C& c, S&, const K&) { c.notationActions().flipStem(); }},
        {"hideShowLedgers:", [](C& c, S&, const K&) { c.notationActions().hideShowLedgers(); }},
        {"toggleNotehead:", [](C& c, S&, const K&) { c.notationActions().toggleNotehead(); }},
        {"clearTremoloBeam:", [](C& c, S&, const K&) { BeamActions(c).clearTremoloBeam(); }},
        {"toggleMensur:", [](C& c, S&, const K&) { SignatureActions(c).toggleMensur(); }},
        {"toggleTick:", [](C& c, S&, const K&) { SignatureActions(c).toggleTick(); }},
        {"hideShowRests:", [](C& c, S&, const K&) { c.notationActions().hideShowRests(); }},
        {"expandMeasureRests:", [](C& c, S&, const K&) { if (auto* parts = routerParts(c)) parts->expandMeasureRests(); }},
        {"addRemoveBeginRepeat:", [](C& c, S&, const K&) { LayoutActions(c).addRemoveBeginRepeat(); }},
        {"clearSmartSlurs:", [](C& c, S&, const K&) { c.notationActions().clearSmartSlurs(); }},
        {"flipSlurDirection:", [](C& c, S&, const K&) { c.notationActions().flipSlurDirection(); }},
        {"showDurationBar:", [](C& c, S&, const K&) { BeamActions(c).showDurationBar(); }},
        {"createArtificalHarmonic:",
            [](C& c, S& s, const K&) { c.notationActions().editor().createArtificalHarmonic(s); }},
        {"removeArtificalHarmonic:",
            [](C& c, S& s, const K&) { c.notationActions().editor().removeArtificalHarmonic(s); }},
        {"transferToStaffAbove:", [](C& c, S&, const K&) { if (auto* parts = routerParts(c)) parts->transferToStaffAbove(); }},
        {"transferToStaffBelow:", [](C& c, S&, const K&) { if (auto* parts = routerParts(c)) parts->transferToStaffBelow(); }},
        {"straightenAllBeams:", [](C& c, S&, const K&) { MeasureActions(c).straightenAllBeams(); }},
        {"makeTextGlobal:", [](C& c, S&, const K&) { c.makeTextGlobal(); }},
        {"addTextFrame:", [](C& c, S&, const K&) { c.addTextFrame(); }},
        // A header stands in no measure, on every page: the menu's step keeps
        // the whole score, around the action, whose objects change hands as
        // the step begins.
        {"makeHeader:",
            [](C& c, S& s, const K&) {
                // The step must be a named local declared before the action. It is then
                // constructed first and destroyed after makeHeader() has returned, so it spans the
                // whole change. Written as an unnamed temporary it would be gone at its own
                // semicolon, before the header is made. Because objects change hands as the step
                // begins, no pointer to a score object should be taken before this line and used
                // after it.
                WholeScoreStep step(s, "Make Header");
                c.notationActions().makeHeader();
            }},
        // The playback pane's values on the selected notes and chords, one
        // undo step each.
        {"setVelocity:", [](C& c, S& s, const K&) { c.notePlayback().setVelocity(s, s.editList()); }},
        {"setRelDur:", [](C& c, S& s, const K&) { c.notePlayback().setRelDur(s, s.editList()); }},
        {"doMuteNotes:", [](C&, S& s, const K& k) { NotePlaybackControls::doMuteNotes(s, s.editList(), k.value != 0); }},
        {"createCresc:",
            [](C& c, S& s, const K&) {
                // Both ends of the crescendo come from the controller's playback controls, and the
                // call's value and tag are ignored. They are read at the time of the run, so the
                // command uses whatever the controls hold then. The two outlets are passed in
                // from-to order; swapping them would reverse the crescendo's ends.
                const NotePlaybackControls& controls = c.notePlayback();
                c.notationActions().editor().crescendoFromTo(controls.crescSOutlet(), controls.crescEOutlet(), s);
            }},
        {"toggleTextAnnotation:", [](C& c, S&, const K&) { c.notationActions().toggleTextAnnotation(); }},
        {"centreTextOnPage:", [](C& c, S&, const K&) { c.notationActions().centreTextOnPage(); }},
        {"makeTextSmaller:", [](C& c, S&, const K&) { c.notationActions().makeTextSmaller(); }},
        {"makeTextLarger:", [](C& c, S&, const K&) { c.notationActions().makeTextLarger(); }},
        {"addTextOval:", [](C& c, S&, const K&) { c.addTextOval(); }},
        {"hideSystemDividers:", [](C& c, S&, const K&) { MeasureActions(c).hideSystemDividers(); }},
        {"hidePNumber:", [](C& c, S&, const K&) { MeasureActions(c).hidePNumber(); }},
        {"addCautionaryTS:", [](C& c, S&, const K&) { MeasureActions(c).addCautionaryTS(); }},
        {"toggleNienteCresc:", [](C& c, S& s, const K&) { c.notationActions().editor().toggleNienteCresc(s); }},
        {"straightenCresc:", [](C& c, S& s, const K&) { c.notationActions().editor().straightenCresc(s); }},
        {"extendBeam:", [](C& c, S&, const K& k) { BeamActions(c).extendBeam(k.itemTag); }},
        {"clearExtendBeam:", [](C& c, S&, const K&) { BeamActions(c).clearExtendBeam(); }},
        {"setBeamFlagWith:", [](C& c, S&, const K& k) { BeamActions(c).setBeamFlagWith(k.value); }},
        {"clearBeamFlag:", [](C& c, S&, const K&) { BeamActions(c).clearBeamFlag(); }},
    };
    // The reference points to a function-local static, so it stays valid after the return, and
    // callers can keep it or an iterator into it without copying the map. Since the map is const,
    // no command can add or remove entries while another is being looked up or run.
    return commands;
}

}  // namespace

// Stores the reference and does nothing else: the table is not built until the first lookup, and
// the controller is not asked for a score until a method needs one. The controller is not owned
// and has to outlive this object.
AppCommandBuiltIns::AppCommandBuiltIns(Controller& controller)
    : m_controller(controller)
{
}

// Tells whether the name has an entry, whatever the state of the program. A true result does not
// promise that run() will change anything: there may be no main score, or a part command may find
// no documents. Callers that need to know about the score ask hasMainScore() as well.
bool AppCommandBuiltIns::contains(std::string_view command) const
{
    // The lookup takes the view as it is, with no trimming, case folding or added colon, so
    // "flipStem:" is known here while "flipStem" is not.
    return routerBuiltIns().contains(command);
}

// Makes the same test that run() applies before it calls an entry, so a caller can learn in
// advance that a known command would be skipped for want of a score. The answer holds for the
// moment of the call and is not cached.
bool AppCommandBuiltIns::hasMainScore() const
{
    return m_controller.scoreView() != nullptr;
}

// Runs the named command at most once. An unknown name or a missing main score makes this a silent
// no-op, and since nothing is returned, a caller that must tell these cases apart has to use
// contains() and hasMainScore() first. The call is handed on by reference and is used during the
// entry's own run, so it need not live beyond this method.
void AppCommandBuiltIns::run(std::string_view command, const CommandRouter::Call& call)
{
    // Bound by reference: the iterator found below belongs to this very map and is compared with
    // its end, so both have to come from the same object.
    const auto& builtIns = routerBuiltIns();
    // Fetched once per run, so the pointer tested below is the same one the entry receives. An
    // entry that leads to another main score would still hold the earlier one in its score
    // parameter until it returns.
    ScoreView* main = m_controller.scoreView();
    // Both conditions must hold before the call: the end iterator has no function to invoke, and
    // the entries take the score by reference, so a null pointer may not be dereferenced to make
    // one. For "doMuteNotes:" with a value of 1, the lookup yields its function, which compares 1
    // with zero and passes true; a value of 0 passes false. Any other value than zero counts as
    // true there.
    if (const auto found = builtIns.find(command); found != builtIns.end() && main != nullptr)
        found->second(m_controller, *main, call);
}

}  // namespace tessarel
