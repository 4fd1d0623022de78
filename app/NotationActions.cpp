/*
 * Turns panel and menu commands on the main score into calls on the editor, and carries out a
 * smaller group of edits directly on the selected objects. Most actions hand a lambda to run,
 * which looks up the main score, does nothing without one and can bring the main window forward
 * afterwards. The edits made here broadly follow one order: pick the objects that qualify, mark
 * their old area for erasing, set up an undo step, record each object before changing it, then
 * mark measures for redrawing through finish. Copy types, lute settings, the image colour and the
 * control-point flag stay in members between calls, and cursor moves go through callbacks that may
 * be unset.
 */
#include "app/NotationActions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/structure/BeatGroupChange.h"
#include "editing/structure/StaffSpacing.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "editing/undo/WholeScoreStep.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/display/PageDisplay.h"
#include "model/core/LabelFont.h"
#include "model/core/Utilities.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/text/LMText.h"
#include "settings/GraphicsInspector.h"

namespace tessarel {

namespace {

// Header texts are centred with the page's other texts.
constexpr int32_t notationHeaderTextCode = 99;
// Shared by clearSmartSlurs and flipSlurDirection, which test this code beside the smart slur's
// own, so that a selected continuation takes part in both commands.
constexpr int32_t notationExtendedSlurCode = 161;

}  // namespace

// Calls the command before returning, which is why the lambdas here can capture the caller's
// locals and parameters by reference. Without a main score neither the command nor the activation
// happens and the answer is false. True means that the command was called, not that it changed
// anything.
bool NotationActions::run(const std::function<void(ScoreView&)>& command, bool refocus)
{
    ScoreView* main = m_controller.scoreView();
    if (main == nullptr)
        return false;
    command(*main);
    if (refocus)
        m_controller.activateMainWindow();
    return true;
}

// Ends an edit made in this class by marking the measures of the current selection for redrawing,
// so it has to come after the objects have changed. Callers inside run that pass true here pass
// false to run, which keeps the window from being activated twice.
void NotationActions::finish(ScoreView& score, bool refocus)
{
    Editor::setRedrawMeasuresInScore(score.editList(), score);
    if (refocus)
        m_controller.activateMainWindow();
}

// ---- Clipboard -------------------------------------------------------------------------------

int NotationActions::activityFor(EditCommands::Item item)
{
    using Item = EditCommands::Item;
    // The items that break out share the CutCopyDelete answer below. There is no default case, so
    // a compiler that checks enum switches can point out an item added later.
    switch (item) {
    case Item::ExactPaste: return Activity::ExactPaste;
    case Item::Paste:
    case Item::Insert:
    case Item::PasteOver: return Activity::InsertPaste;
    case Item::Cut:
    case Item::Copy:
    case Item::CopyAll:
    case Item::Delete: break;
    }
    return Activity::CutCopyDelete;
}

// Hands over the copy types just before the command is performed, so a change made through
// setCopyType counts from the next clipboard command on. The activity names the kind of command
// while perform runs and is back at Idle before the outcome is returned. This does not go through
// run: there is no test for a main score and no window activation here.
EditorPaste::Outcome NotationActions::runClipboard(EditCommands& commands, EditCommands::Item item)
{
    commands.setCopyTypes(m_copyTypes);
    m_controller.setActivity(activityFor(item));
    EditorPaste::Outcome outcome = commands.perform(item);
    m_controller.setActivity(Activity::Idle);
    return outcome;
}

void NotationActions::setCopyType(int32_t tag, bool on)
{
    // The tag is the index into the copy types, and one outside the array is ignored. The sign is
    // tested before the cast to the unsigned index type.
    if (tag >= 0 && static_cast<std::size_t>(tag) < m_copyTypes.size())
        m_copyTypes[static_cast<std::size_t>(tag)] = on;
}

// ---- Beams, ties, slurs and tuplets ------------------------------------------------------------

void NotationActions::beamNotes() { run([this](ScoreView& s) { m_editor.beamNotes(s); }, false); }
// In one-line actions like this the editor's command does the whole edit. This class adds the
// lookup of the main score and, where the last argument is true, the activation of the main
// window.
void NotationActions::unbeamNotes() { run([this](ScoreView& s) { m_editor.editUnbeamNotes(s); }, false); }
void NotationActions::beamGroups()
{
    // The selection rectangles are asked for inside the lambda, so they belong to the very score
    // being edited and are not requested when there is none.
    run([this](ScoreView& s) { m_editor.editBeamGroups(s, m_controller.selectionRectsOf(s)); }, false);
}
void NotationActions::beamOnBeat() { run([this](ScoreView& s) { m_editor.editBeamOnBeat(s); }, false); }
void NotationActions::tieNotes() { run([this](ScoreView& s) { m_editor.editTieNotes(s); }, true); }
void NotationActions::untieNotes() { run([this](ScoreView& s) { m_editor.editUntieNotes(s); }, false); }
void NotationActions::tieGroups()
{
    run([this](ScoreView& s) { m_editor.editTieGroups(s, m_controller.selectionRectsOf(s)); }, false);
}
void NotationActions::swallowTie() { run([this](ScoreView& s) { m_editor.editSwallowTies(s); }, false); }
void NotationActions::mergeNotes() { run([this](ScoreView& s) { m_editor.editMergeNotes(s); }, false); }
void NotationActions::flipTie() { run([this](ScoreView& s) { m_editor.flipSelectedTies(s); }, false); }
void NotationActions::flipStem() { run([this](ScoreView& s) { m_editor.flipSelectedStems(s); }, false); }

// Chooses by the size of the selection: two or more objects go to smartSlur, none or one to
// editSlurLastNote. A note selected together with a text therefore counts as two and takes
// smartSlur. The answer tells which call was made, and is none when there is no main score.
NotationActions::SlurCall NotationActions::slurNotes()
{
    SlurCall called = SlurCall::none;
    run(
        [this, &called](ScoreView& s) {
            // Every selected object counts, whatever its kind.
            if (s.editList().size() >= 2) {
                called = SlurCall::smartSlur;
                m_editor.smartSlur(s);
            } else {
                called = SlurCall::slurLastNote;
                m_editor.editSlurLastNote(s);
            }
        },
        true);
    return called;
}

void NotationActions::formTuplet() { run([this](ScoreView& s) { m_editor.editFormTuplet(s); }, false); }
void NotationActions::formNestedTuplet() { run([this](ScoreView& s) { m_editor.editFormNestedTuplet(s); }, false); }
void NotationActions::removeTuplet() { run([this](ScoreView& s) { m_editor.editRemoveTuplet(s); }, true); }
void NotationActions::flipTuplet() { run([this](ScoreView& s) { m_editor.editFlipTuplet(s); }, false); }
void NotationActions::hideTuplets() { run([this](ScoreView& s) { m_editor.editHideTuplets(s); }, false); }
void NotationActions::hideBracket() { run([this](ScoreView& s) { m_editor.editHideBracket(s); }, false); }
void NotationActions::showRatio() { run([this](ScoreView& s) { m_editor.editShowRatio(s); }, false); }
void NotationActions::showNoteRatio() { run([this](ScoreView& s) { m_editor.editShowNoteRatio(s); }, false); }

// ---- Transposition and accidentals -------------------------------------------------------------

void NotationActions::doTranspose() { run([this](ScoreView& s) { m_editor.editDoTranspose(s); }, false); }

void NotationActions::enharmonic(int32_t direction)
{
    run([this, direction](ScoreView& s) { m_editor.editEnharmonic(direction, s); }, false);
}

void NotationActions::addAccidental(int32_t tag)
{
    // These tags start at accidentalTagBase, so the subtraction gives codes counted from 0: the
    // base itself gives 0, and the base plus 2 gives 2.
    const int32_t code = tag - accidentalTagBase;
    run([this, code](ScoreView& s) { m_editor.editAddAccidental(code, s); }, false);
}

// Takes the tag as the accidental code itself, with no base subtracted, and brings the main window
// to the front, which addAccidental does not.
void NotationActions::addThisAccidental(int32_t tag)
{
    run([this, tag](ScoreView& s) { m_editor.editAddAccidental(tag, s); }, true);
}

void NotationActions::forceSharpsFlats() { run([this](ScoreView& s) { m_editor.editForceSharpFlat(s); }, true); }
void NotationActions::forceAccidental() { run([this](ScoreView& s) { m_editor.doForceAccidental(s); }, true); }
void NotationActions::unforceAccidental() { run([this](ScoreView& s) { m_editor.doUnforceAccidental(s); }, true); }

void NotationActions::shiftAccidental(int32_t value)
{
    run([this, value](ScoreView& s) { m_editor.doShiftAccidental(value, s); }, true);
}

// ---- Dots, rhythm, noteheads ---------------------------------------------------------------------

NotationActions::DotCall NotationActions::changeDot(int32_t tag)
{
    // Tag 0 adds a dot, tag 1 removes one and any other tag calls nothing. The method looks up the
    // score itself instead of using run, because run would skip the activation when there is no
    // main score.
    const DotCall call = tag == 0 ? DotCall::add : tag == 1 ? DotCall::remove : DotCall::none;
    ScoreView* main = m_controller.scoreView();
    if (main != nullptr && call == DotCall::add)
        m_editor.editAddDot(*main);
    else if (main != nullptr && call == DotCall::remove)
        m_editor.editRemoveDot(*main);
    // The window gets the keys back even when the button called nothing.
    m_controller.activateMainWindow();
    // The tag alone may have named a call, but without a main score nothing was called, so the
    // answer is none.
    return main != nullptr ? call : DotCall::none;
}

void NotationActions::shiftDot(int32_t tag) { run([this, tag](ScoreView& s) { m_editor.doShiftDot(tag, s); }, true); }

void NotationActions::changeRhythm(int32_t tag)
{
    run([this, tag](ScoreView& s) { m_editor.changeRhythmTo(tag, s); }, true);
}

void NotationActions::changeNotehead(int32_t tag)
{
    run([this, tag](ScoreView& s) { m_editor.changeNoteheadTo(tag, s); }, true);
}

// Switches each selected note between head type 3 and head type 0 and answers how many notes it
// changed. A note with any other head, say type 2, goes to 3 first, and a second toggle takes it
// to 0 rather than back to 2, so its former head survives only in the undo copy.
int NotationActions::toggleNotehead()
{
    constexpr int32_t noHead = 3;
    constexpr int32_t changeNotehead = 80;
    int toggled = 0;
    run(
        [&toggled](ScoreView& s) {
            // Works on a copy of the selection, so that erasing, changing and redrawing all cover
            // the same objects.
            const ScoreView::ImageList selection = s.editList();
            Editor::setEraseRectInScore(selection, s);
            Undoer& undo = s.undoer();
            undo.setUndoType(changeNotehead);
            undo.emptyCopyList();
            for (const auto& image : selection) {
                // The routine code is tested before the cast, and both must agree. Null entries
                // and objects of other kinds leave the pointer null and are skipped without being
                // recorded or counted.
                auto* note = image && isAnyNote(image->routineCode()) ? dynamic_cast<LMNote*>(image.get()) : nullptr;
                if (note == nullptr)
                    continue;
                // The copy must be saved before the head changes, or undo would hold the new head
                // type.
                undo.saveCopy(image);
                note->setHeadType(note->headType() == noHead ? 0 : noHead);
                ++toggled;
            }
            Editor::setRedrawMeasuresInScore(selection, s);
        },
        false);
    return toggled;
}

void NotationActions::addGraceSlash() { run([this](ScoreView& s) { m_editor.doAddSlash(s); }, false); }
void NotationActions::removeGraceSlash() { run([this](ScoreView& s) { m_editor.doRemoveSlash(s); }, false); }

// ---- Articulations -----------------------------------------------------------------------------

void NotationActions::addArticulation(int32_t kind, int32_t placement, int32_t offset, Chooser& chooser)
{
    // A negative kind counts as index 0, so -1 adds the same articulation as 0.
    const int32_t index = kind < 0 ? 0 : kind;
    run([this, index, placement, offset, &chooser](
            ScoreView& s) { m_editor.addArticulations(index, placement, offset, s, chooser); },
        true);
}

void NotationActions::changeArtPosition(int32_t placement, int32_t offset)
{
    run([this, placement, offset](ScoreView& s) { m_editor.changeArticulations(placement, offset, s); }, true);
}

void NotationActions::clearArticulation() { run([this](ScoreView& s) { m_editor.removeArticulations(s); }, true); }

void NotationActions::changeArticHeight(int32_t tag)
{
    run([this, tag](ScoreView& s) { m_editor.shiftArticulations(tag, s); }, true);
}

// ---- Lyrics, voices, staves, chords, tremolos ------------------------------------------------------

void NotationActions::changeTheLyricFont()
{
    // Held in a local that outlives the call, since the lambda refers to it and builds the label
    // font from its name and size when it runs.
    const Preferences::FontChoice font = m_controller.getPreferences().lyricFont();
    run([this, &font](ScoreView& s) { m_editor.changeLyrics(LabelFont {font.name, font.size}, s); }, true);
}

void NotationActions::linkLyrics() { run([this](ScoreView& s) { m_editor.linkLyrics(s); }, true); }
void NotationActions::underscoreLyrics() { run([this](ScoreView& s) { m_editor.extendUnderscore(s); }, true); }
void NotationActions::removeDash() { run([this](ScoreView& s) { m_editor.unlinkLyrics(s); }, true); }
void NotationActions::removeUnderscore()
{
    run([this](ScoreView& s) { m_editor.removeUnderscoreFromLyrics(s); }, true);
}

void NotationActions::changeVoice()
{
    // The voice comes from the score's stem direction, read at the moment the command runs, and
    // not from an argument.
    run([this](ScoreView& s) { m_editor.switchVoice(s.stemDir(), s); }, true);
}

void NotationActions::setToVoice() { run([this](ScoreView& s) { m_editor.doChangeVoice(s); }, false); }
void NotationActions::changeStaffAssociation() { run([this](ScoreView& s) { m_editor.doChangeStaff(s); }, false); }
void NotationActions::buildChord() { run([this](ScoreView& s) { m_editor.doBuildChord(s); }, false); }
void NotationActions::buildGraceChord() { run([this](ScoreView& s) { m_editor.doBuildGraceChord(s); }, false); }
void NotationActions::addTremolo(int32_t tag) { run([this, tag](ScoreView& s) { m_editor.addTrem(tag, s); }, true); }
void NotationActions::forceTremolo(int32_t tag)
{
    run([this, tag](ScoreView& s) { m_editor.forceTrem(tag, s); }, true);
}
void NotationActions::adjustTremolo(int32_t tag)
{
    run([this, tag](ScoreView& s) { m_editor.adjustTrem(tag, s); }, true);
}
void NotationActions::removeTremolo() { run([this](ScoreView& s) { m_editor.removeTrem(s); }, true); }

// ---- Spacing, size, drawing order -------------------------------------------------------------------

float NotationActions::spacingDistance(float field)
{
    // The step of 0.5 is fixed here in one place, so that the distance changeSpacing applies and
    // the one it answers are the same.
    return GraphicsInspector::truncateToStep(field, 0.5f);
}

// Answers the stepped distance whether or not there is a main score, so the caller can show the
// value that counts instead of the one typed.
float NotationActions::changeSpacing(int32_t type, int32_t where, float distance)
{
    const float spaces = spacingDistance(distance);
    run(
        [this, type, where, spaces](ScoreView& s) {
            {
                // The inner block ends the step's lifetime before the cursor is placed. The
                // spacing change lies inside the step and the cursor move outside it.
                WholeScoreStep step(s, "Change Spacing");
                StaffSpacing(s).doChangeSpacing(type, where, spaces);
            }
            if (m_placeCursor)
                m_placeCursor();
        },
        false);
    return spaces;
}

void NotationActions::alterImageSize()
{
    // The size is read from the score's current image size and not passed in, so that value has to
    // be set before this command is called.
    run([this](ScoreView& s) { m_editor.changeImageSize(s.currentImageSize(), s); }, true);
}

// Sets the front flag of the selected drawn and imported graphics within one undo step, and
// answers how many were set. That is 0 without a main score or without graphics in the selection.
// A graphic that already has the wanted flag is recorded and counted as well.
int NotationActions::drawingOrder(bool front)
{
    int changed = 0;
    run(
        [this, front, &changed](ScoreView& s) {
            const ScoreView::ImageList selection = s.editList();
            std::vector<std::shared_ptr<LMImage>> graphics;
            for (const auto& image : selection) {
                // Accepts an object only if its code fits and it really is one of the two classes.
                // The static_cast further down depends on this: whatever is not an LMGraphics
                // there must be an LMImportGraphic. Letting a third class through here would break
                // that branch.
                if (image && isADrawOrImportGraphic(image->routineCode())
                    && (dynamic_cast<LMGraphics*>(image.get()) || dynamic_cast<LMImportGraphic*>(image.get())))
                    graphics.push_back(image);
            }
            // Without graphics no step is recorded, but the selection still redraws.
            if (!graphics.empty()) {
                Editor::setEraseRectInScore(graphics, s);
                Undoer& undo = s.undoer();
                undo.setUndoType(UndoKind::drawingOrder);
                undo.setQVScore(&s);
                undo.emptyCopyList();
                for (const auto& image : graphics) {
                    undo.saveCopy(image);
                    if (auto* graphic = dynamic_cast<LMGraphics*>(image.get()))
                        graphic->setAtFront(front);
                    else
                        static_cast<LMImportGraphic*>(image.get())->setAtFront(front);
                    ++changed;
                }
            }
            finish(s, true);
        },
        false);
    return changed;
}

int NotationActions::bringToFront() { return drawingOrder(true); }
int NotationActions::sendToBack() { return drawingOrder(false); }

// ---- Transposition panel -----------------------------------------------------------------------

std::string_view NotationActions::calcIntervalString(int32_t index)
{
    return transposer().calcIntervalString(index);
}

std::string_view NotationActions::intervalFromKey(int32_t key, int32_t tag)
{
    // Any tag other than 0 becomes true, so 1 and -1 ask for the same thing.
    return transposer().intervalFromKey(key, tag != 0);
}

void NotationActions::setTransposeDir(int32_t direction)
{
    transposer().setTransDirection(direction);
}

// ---- Graphics inspector --------------------------------------------------------------------------

void NotationActions::doGraphics(const GraphicsInspector& inspector)
{
    // The inspector's values are read inside the lambda, so the edit uses what it holds at the
    // time of the call, and it is not consulted when there is no main score.
    run([this, &inspector](ScoreView& s) {
        m_editor.alterGraphics(
            inspector.fillMethod(), inspector.lineColor(), inspector.fillColor(), inspector.getTextColor(), s);
    },
        true);
}

void NotationActions::changeLineType(const GraphicsInspector& inspector)
{
    run([this, &inspector](
            ScoreView& s) { m_editor.alterLines(inspector.getLineType(), inspector.isSolidOrDashed(), s); },
        true);
}

void NotationActions::doLineWidth(const GraphicsInspector& inspector)
{
    run([this, &inspector](ScoreView& s) { m_editor.alterLineWidth(inspector.lineWidth(), s); }, true);
}

// ---- Display toggles and tie offsets -----------------------------------------------------------------

void NotationActions::hideShowLedgers() { run([](ScoreView& s) { Editor::editShowLedgers(s); }, false); }
void NotationActions::hideShowStems() { run([](ScoreView& s) { Editor::editShowStems(s); }, false); }
void NotationActions::toggleAccBrackets() { run([](ScoreView& s) { Editor::editShowAccBrackets(s); }, true); }
void NotationActions::toggleFicta() { run([this](ScoreView& s) { m_editor.editToggleFicta(s); }, true); }

// Flips the control-point flag and answers the title that offers the opposite action next. With
// the points on, the flag goes off and the title becomes "Show Control Points". The title is
// chosen before the flip, so the two lines cannot change places. The flag flips even without a
// main score. The returned view refers to a string literal and stays valid.
std::string_view NotationActions::showHideCP()
{
    const std::string_view title = m_controlPointsOn ? "Show Control Points" : "Hide Control Points";
    m_controlPointsOn = !m_controlPointsOn;
    // The cache is flushed after the flag has its new value, so what is built next can follow it.
    if (ScoreView* main = m_controller.scoreView())
        main->flushCache();
    return title;
}

// Applies one change to every selected note in a single undo step and answers how many notes it
// was applied to. The tie commands below share it and supply only the change. Notes are picked by
// kind, not by whether they have a tie, so a note without one is recorded and counted too.
int NotationActions::changeTies(const std::function<void(LMNote&)>& change)
{
    int changed = 0;
    run(
        [this, &change, &changed](ScoreView& s) {
            const ScoreView::ImageList selection = s.editList();
            std::vector<std::shared_ptr<LMImage>> notes;
            for (const auto& image : selection) {
                if (image && isAnyNote(image->routineCode()) && dynamic_cast<LMNote*>(image.get()))
                    notes.push_back(image);
            }
            // Without notes no undo step is set up and the count stays 0, but finish still marks
            // the selection for redrawing and activates the window.
            if (!notes.empty()) {
                Editor::setEraseRectInScore(notes, s);
                Undoer& undo = s.undoer();
                undo.setUndoType(UndoKind::tieOffsets);
                undo.setQVScore(&s);
                undo.emptyCopyList();
                for (const auto& image : notes) {
                    // Saved before the change is applied, so the copy keeps the old offsets. The
                    // cast after it relies on the test made while the notes were gathered.
                    undo.saveCopy(image);
                    change(*static_cast<LMNote*>(image.get()));
                    ++changed;
                }
            }
            finish(s, true);
        },
        false);
    return changed;
}

// Tags 1 and 2 move one end of the tie along x by -1 and 1. Tag 4 moves it along y by -1, and any
// remaining tag by 1. The start flag chooses which end: tag 4 with start false calls
// alterTieYOffset2(-1), and tag 2 with start true calls alterTieStartX(1).
int NotationActions::tieOffsets(int32_t tag, bool start)
{
    return changeTies([tag, start](LMNote& note) {
        if (tag == 1 || tag == 2) {
            const int32_t dx = tag == 1 ? -1 : 1;
            start ? note.alterTieStartX(dx) : note.alterTieEndX(dx);
        } else {
            const int32_t dy = tag == 4 ? -1 : 1;
            start ? note.alterTieYOffset(dy) : note.alterTieYOffset2(dy);
        }
    });
}

void NotationActions::offsetStartNote(int32_t tag) { tieOffsets(tag, true); }
void NotationActions::offsetEndNote(int32_t tag) { tieOffsets(tag, false); }

// Hands the tag on as it is, where tieOffsets turns it into a step of -1 or 1. The tieHeight
// command does the same but goes through shiftTieHeight.
void NotationActions::offsetHeight(int32_t tag)
{
    changeTies([tag](LMNote& note) { note.alterTieHeight(tag); });
}

void NotationActions::tieHeight(int32_t tag)
{
    changeTies([tag](LMNote& note) { note.shiftTieHeight(tag); });
}

// ---- Lute entry ----------------------------------------------------------------------------------

float NotationActions::luteStepFor(int32_t tag)
{
    // A tag outside the step table gives a step of 1. The table size is cast to a signed type so
    // that it compares correctly with a signed tag.
    if (tag < 0 || tag >= static_cast<int32_t>(luteSteps.size()))
        return 1.0f;
    return luteSteps[static_cast<std::size_t>(tag)];
}

// Enters one lute event through the chooser and then moves the cursor on by the same step. Answers
// null when there is no main score, and otherwise whatever the chooser returned.
std::shared_ptr<LMLute> NotationActions::luteEvent(int32_t tag, Chooser& chooser)
{
    ScoreView* main = m_controller.scoreView();
    if (main == nullptr)
        return nullptr;
    // Each course takes twelve consecutive tags: tag 27 gives course 27 / 12 = 2 and fret 27 % 12
    // = 3.
    const int32_t course = tag / 12;
    const int32_t fret = tag % 12;
    // Read once, so that the event's step and the cursor's advance cannot differ.
    const float step = luteIncrement();
    auto lute = chooser.enterLute(course, fret, step, *main);
    // The cursor stays where it is when nothing was entered, when luteAdvances says no for this
    // fret and chord setting, or when no callback is set.
    if (lute && Chooser::luteAdvances(fret, m_luteChordOn) && m_advanceCursor)
        m_advanceCursor(step);
    return lute;
}

// Uses the same entry call as luteEvent, with course -1 to mark a flag and the increment's tag
// plus 20 in the fret's place, so increment tag 2 is sent as 22. Frets from luteEvent run from 0
// to 11 for tags of 0 and up, which keeps the two ranges apart.
std::shared_ptr<LMLute> NotationActions::luteInsertFlag(Chooser& chooser)
{
    ScoreView* main = m_controller.scoreView();
    if (main == nullptr)
        return nullptr;
    // A flag never moves the cursor: chords and flags stand at one beat.
    return chooser.enterLute(-1, m_luteIncrementTag + 20, 0.0f, *main);
}

// Goes back by the navigation's own step and not by the lute increment that luteShiftRight uses,
// so a move right followed by a move left need not end where it began.
void NotationActions::luteShiftLeft(Navigation& navigation)
{
    if (m_controller.scoreView() != nullptr)
        navigation.scoreStepBack();
}

void NotationActions::luteShiftRight()
{
    // Moves by the current increment without entering anything, and needs the callback as well as
    // a main score.
    if (m_controller.scoreView() != nullptr && m_advanceCursor)
        m_advanceCursor(luteIncrement());
}

// ---- Selection and layout commands -------------------------------------------------------------------

int NotationActions::textSize(bool larger)
{
    // Texts are gathered before the undo step is set up, so a selection with nothing to resize
    // records none. The count is then 0, just as it is without a main score.
    int changed = 0;
    run(
        [this, larger, &changed](ScoreView& s) {
            const ScoreView::ImageList selection = s.editList();
            std::vector<std::shared_ptr<LMImage>> texts;
            for (const auto& image : selection) {
                auto* text = image && isATextImage(image->routineCode()) ? dynamic_cast<LMText*>(image.get()) : nullptr;
                // A text at the smallest size is left alone and not recorded.
                if (text != nullptr && (larger || text->lastFont().size > LMText::smallestFontSize))
                    texts.push_back(image);
            }
            if (!texts.empty()) {
                Editor::setEraseRectInScore(texts, s);
                Undoer& undo = s.undoer();
                undo.setUndoType(UndoKind::changeTextSize);
                undo.setQVScore(&s);
                undo.emptyCopyList();
                for (const auto& image : texts) {
                    undo.saveCopy(image);
                    // The cast needs no test here, because only objects that passed the
                    // dynamic_cast above are in the list.
                    auto* text = static_cast<LMText*>(image.get());
                    larger ? text->makeLarger() : text->makeSmaller();
                    ++changed;
                }
            }
            finish(s, true);
        },
        false);
    return changed;
}

int NotationActions::makeTextLarger() { return textSize(true); }
int NotationActions::makeTextSmaller() { return textSize(false); }

// Gives every selected object the colour, whatever its kind, and answers how many were recoloured.
// Null entries are neither recorded nor counted.
int NotationActions::setImageColour(const Colour& colour)
{
    int changed = 0;
    run(
        [this, &colour, &changed](ScoreView& s) {
            // Remembered before the selection is looked at, so an empty selection still sets the
            // colour. Without a main score this line is not reached and the former colour stays.
            m_imageColour = colour;
            const ScoreView::ImageList selection = s.editList();
            if (!selection.empty()) {
                Editor::setEraseRectInScore(selection, s);
                Undoer& undo = s.undoer();
                undo.setUndoType(UndoKind::changeColour);
                undo.setQVScore(&s);
                undo.emptyCopyList();
                for (const auto& image : selection) {
                    if (!image)
                        continue;
                    undo.saveCopy(image);
                    image->setImageColor(colour);
                    ++changed;
                }
            }
            finish(s, true);
        },
        false);
    return changed;
}

void NotationActions::showAccidental() { run([this](ScoreView& s) { m_editor.doShowAccidental(s); }, true); }
void NotationActions::hideAccidental() { run([this](ScoreView& s) { m_editor.doHideAccidental(s); }, true); }

void NotationActions::adjustStems(int32_t steps)
{
    run([this, steps](ScoreView& s) { m_editor.doAdjustStems(steps, s); }, true);
}

void NotationActions::setBeatGrouping(const std::array<int32_t, 12>& groups, bool allInstances)
{
    run([&groups, allInstances](ScoreView& s) { BeatGroupChange::apply(s, groups, allInstances); }, false);
}

void NotationActions::transposePlayback() { run([this](ScoreView& s) { m_editor.editTransposePlayback(s); }, true); }
void NotationActions::cancelTranspose() { run([this](ScoreView& s) { m_editor.editCancelTranspose(s); }, true); }
void NotationActions::convertNotesToRests() { run([this](ScoreView& s) { m_editor.editConvertNotes(s); }, false); }
void NotationActions::convertRestsToNotes() { run([this](ScoreView& s) { m_editor.editConvertRests(s); }, false); }

// ---- Selection editing commands ------------------------------------------------------------------

void NotationActions::makeTiesDashed() { run([this](ScoreView& s) { m_editor.editMakeTiesDashed(s); }, true); }
void NotationActions::makeTiesSolid() { run([this](ScoreView& s) { m_editor.editMakeTiesSolid(s); }, true); }
void NotationActions::removeSelectedRests() { run([this](ScoreView& s) { m_editor.editRemoveAllRests(s); }, true); }
void NotationActions::hideShowRests() { run([this](ScoreView& s) { m_editor.editShowRests(s); }, false); }
// A conversion takes the notes out of their beams, ties and slurs and remakes
// what stood around them: the step keeps the whole score. It is taken here,
// around the editor's command, as the score's objects change hands when it
// begins: whoever holds them must hold them from then on.
void NotationActions::convertToGraphicNote()
{
    run([this](ScoreView& s) {
        // The step lives until the lambda returns, so the conversion runs entirely within it. It
        // has to be declared before the editor's command is called.
        WholeScoreStep step(s, "Convert to Graphic Notes");
        m_editor.editConvertToGraphic(s);
    }, false);
}
void NotationActions::convertFromGraphicNote()
{
    run([this](ScoreView& s) {
        WholeScoreStep step(s, "Convert from Graphic Notes");
        m_editor.editConvertFromGraphic(s);
    }, false);
}
void NotationActions::straightenTuplets() { run([this](ScoreView& s) { m_editor.editStraightenTuplets(s); }, false); }

// Centres the selected texts across the width of the current page, keeping their height on it, and
// answers how many were placed. The display may be null, in which case only what is already
// selected is moved.
int NotationActions::centreTextOnPage(PageDisplay* display)
{
    int moved = 0;
    run(
        [this, &moved, display](ScoreView& s) {
            // Header texts join the selection only from a display that shows this same score. This
            // must come before the selection is copied below, or the added texts would be missed.
            if (display != nullptr && &display->score() == &s)
                display->addHeaderTextToSelection();
            const auto& pages = s.pageList();
            // A negative current page counts as page 0. An index past the end of the list, or an
            // empty entry in it, falls back to the default page width.
            const auto current = static_cast<std::size_t>(std::max(s.cPage(), 0));
            const float width = current < pages.size() && pages[current] ? pages[current]->pageWidth()
                                                                         : Page::defaultWidth;
            const ScoreView::ImageList selection = s.editList();
            Editor::setEraseRectInScore(selection, s);
            Undoer& undo = s.undoer();
            undo.setUndoType(UndoKind::imageMoved);
            undo.setQVScore(&s);
            for (const auto& image : selection) {
                if (!image)
                    continue;
                const int32_t code = image->routineCode();
                // Header texts have a code of their own, so it is accepted beside the codes that
                // isATextImage knows. The cast still has the last word.
                auto* text = isATextImage(code) || code == notationHeaderTextCode ? dynamic_cast<LMText*>(image.get())
                                                                                 : nullptr;
                if (text == nullptr)
                    continue;
                undo.addNextImage(image);
                // This is the text's left edge: on a page 600 wide, a text 200 wide starts at 300
                // - 100 = 200 and leaves 200 free on either side.
                const float x = width * 0.5f - text->textWidth() * 0.5f;
                text->adjustToNewPoint(Point {x, static_cast<float>(text->bounds().y)});
                text->calcValuesInMove();
                ++moved;
            }
            finish(s, false);
        },
        false);
    return moved;
}

// Flips each selected text by its own state, so a mixed selection swaps over instead of becoming
// uniform: annotations turn into plain texts and plain texts into annotations. Answers how many
// were flipped.
int NotationActions::toggleTextAnnotation()
{
    int toggled = 0;
    run(
        [this, &toggled](ScoreView& s) {
            Undoer& undo = s.undoer();
            undo.setUndoType(140);
            undo.setQVScore(&s);
            for (const auto& image : s.editList()) {
                auto* text = image && isATextImage(image->routineCode()) ? dynamic_cast<LMText*>(image.get()) : nullptr;
                if (text == nullptr)
                    continue;
                undo.addNextImage(image);
                text->convertToAnnotation(!text->isAnnotation());
                ++toggled;
            }
            finish(s, true);
        },
        false);
    return toggled;
}

// Resets the offsets of the selected smart slurs and continuations and answers the number of
// pieces. Each piece is handled by itself: a continuation is not traced to its main slur as it is
// in flipSlurDirection, so pieces that are not selected are left alone.
int NotationActions::clearSmartSlurs()
{
    int reset = 0;
    run(
        [this, &reset](ScoreView& s) {
            Undoer& undo = s.undoer();
            undo.setUndoType(141);
            undo.setQVScore(&s);
            undo.emptyCopyList();
            for (const auto& image : s.editList()) {
                if (!image)
                    continue;
                const int32_t code = image->routineCode();
                // Both codes are cast to the common slur piece type, since saving and resetting
                // work the same way for either.
                auto* piece = code == LMSmartSlur::smartSlurCode || code == notationExtendedSlurCode
                                  ? dynamic_cast<LMSlurPiece*>(image.get())
                                  : nullptr;
                if (piece == nullptr)
                    continue;
                undo.saveCopy(image);
                piece->resetOffsets();
                ++reset;
            }
            finish(s, true);
        },
        false);
    return reset;
}

// Flips each smart slur that the selection touches and answers the number of slurs, not of
// selected pieces. The slurs are all collected first and changed afterwards, so that one selected
// through several pieces is handled once.
int NotationActions::flipSlurDirection()
{
    int flipped = 0;
    run(
        [this, &flipped](ScoreView& s) {
            const ScoreView::ImageList selection = s.editList();
            Editor::setEraseRectInScore(selection, s);
            Undoer& undo = s.undoer();
            undo.setUndoType(143);
            undo.setQVScore(&s);
            // Each smart slur once: a continuation stands for its main slur.
            std::vector<LMSmartSlur*> slurs;
            for (const auto& image : selection) {
                if (!image)
                    continue;
                LMSmartSlur* slur = nullptr;
                if (image->routineCode() == LMSmartSlur::smartSlurCode)
                    slur = dynamic_cast<LMSmartSlur*>(image.get());
                else if (image->routineCode() == notationExtendedSlurCode)
                    if (auto* extended = dynamic_cast<LMExtendedSlur*>(image.get()))
                        slur = extended->mainSlur();
                // The search keeps a slur from being listed twice. A slur selected together with
                // one of its continuations would otherwise be flipped twice, the second flip
                // undoing the first. A continuation without a main slur leaves the pointer null
                // and is passed over.
                if (slur != nullptr && std::find(slurs.begin(), slurs.end(), slur) == slurs.end())
                    slurs.push_back(slur);
            }
            for (LMSmartSlur* slur : slurs) {
                // The list holds plain pointers, so shared ownership for the undo step is obtained
                // from the slur itself. This requires every slur here to be owned by a shared_ptr
                // already.
                undo.addNextImage(slur->shared_from_this());
                // The offsets are cleared before the direction changes, so adjustments made for
                // the old side are not carried over to the new one.
                slur->resetOffsets();
                slur->flipSlurDirection();
                ++flipped;
            }
            finish(s, false);
        },
        false);
    return flipped;
}

void NotationActions::alterNoteDuration(float duration)
{
    run(
        [duration](ScoreView& s) {
            Undoer& undo = s.undoer();
            undo.setUndoType(UndoKind::changePlaybackDuration);
            undo.setQVScore(&s);
            undo.emptyCopyList();
            const ScoreView::ImageList selection = s.editList();
            // This return leaves the lambda only, so run still activates the main window after an
            // empty selection.
            if (selection.empty())
                return;
            // The whole selection is saved in one call before the loop, so objects that are not
            // notes are recorded too, although only notes get the new duration.
            undo.saveList(selection);
            for (const auto& image : selection) {
                if (image && isAnyNote(image->routineCode()))
                    if (auto* note = dynamic_cast<LMNote*>(image.get()))
                        note->setFullDuration(duration);
            }
        },
        true);
}

}  // namespace tessarel
