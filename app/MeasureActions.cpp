/*
 * Carries out the measure, numbering and page commands on the controller's main score. Edits that
 * shift systems or pages follow one pattern: open a WholeScoreStep, take the printed pages, edit,
 * lay the pages again if the edit succeeded, finish the step, then place the cursor. Inserting or
 * deleting a single measure opens no such step here and lays only the last system again. Questions
 * and refusals go out through a callback given by the caller, which may be empty; page deletions
 * that must be confirmed do not run without it.
 */
#include "app/MeasureActions.h"

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/structure/BlankMeasures.h"
#include "editing/structure/LayoutToggles.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "editing/undo/WholeScoreStep.h"
#include "interaction/panels/MeasureNumberPreview.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/beams/LMBeam.h"
#include "model/core/LabelFont.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

// These values must match the unit tags that pointsPerUnit is called with. Tag 2 has no name
// because it falls to the default there.
constexpr int32_t measureActionsInches = 0;
constexpr int32_t measureActionsCentimetres = 1;
constexpr int32_t measureActionsPicas = 3;

LabelFont measureActionsFont(const Preferences::FontChoice& font) { return LabelFont {font.name, font.size}; }

}  // namespace

ScoreView* MeasureActions::score() const { return m_controller.scoreView(); }

// Sets the cursor from the page and measure the score holds now, so it belongs after the edit and
// after the step is finished.
void MeasureActions::frame()
{
    if (ScoreView* main = score())
        main->setCursor(main->cPage(), main->cMeasure());
    m_controller.activateMainWindow();
}

// ---- Blank pages, systems and measures ------------------------------------------------------------

bool MeasureActions::insertBlankMeasure()
{
    ScoreView* main = score();
    if (main == nullptr)
        return false;
    // Asked before the insertion, while the cursor's measure and the systems are still as the user
    // sees them.
    const bool last = cursorOnLastSystem(*main);
    const bool done = BlankMeasures(m_controller.formatter(), *main).insertBlankMeasure();
    // Laying is needed only if a measure really went in and its system was the last one; both
    // conditions must hold.
    if (done && last)
        m_controller.layLastSystem(*main);
    frame();
    return done;
}

bool MeasureActions::cursorOnLastSystem(ScoreView& main)
{
    // A measure put in or taken out moves no system up or down a page and
    // changes the line of its own system only: the score's last system is
    // the one to lay again, and the measure's record keeps that system's
    // layout on either side.
    const System* system = main.existingSystemFromMeasure(main.cMeasure());
    // A cursor measure that lies in no system counts as not being on the last one, so nothing is
    // laid again.
    return system != nullptr && Formatter::isLastSystemOfScore(LayoutContext::of(main), *system);
}

bool MeasureActions::insertBlankSystemBefore()
{
    ScoreView* main = score();
    if (main == nullptr)
        return false;
    WholeScoreStep step(*main, "Insert Blank System Before");
    // The pages are recorded inside the step but before the system goes in, since the laying below
    // compares nothing by itself: it needs the earlier state handed to it.
    const PrintedPages printed = m_controller.printedPagesOf(*main);
    const bool done = BlankMeasures(m_controller.formatter(), *main).insertBlankSystemBefore();
    if (done)
        m_controller.layPrintedPages(printed, *main);
    // The step object lives until the function returns, so it is finished by hand to keep the
    // cursor placement in frame out of it.
    step.finish();
    frame();
    return done;
}

bool MeasureActions::insertBlankSystemAfter()
{
    ScoreView* main = score();
    if (main == nullptr)
        return false;
    WholeScoreStep step(*main, "Insert Blank System After");
    const PrintedPages printed = m_controller.printedPagesOf(*main);
    // Differs from insertBlankSystemBefore only in the side on which the system goes in; the order
    // of steps must be kept the same in both.
    const bool done = BlankMeasures(m_controller.formatter(), *main).insertBlankSystemAfter();
    if (done)
        m_controller.layPrintedPages(printed, *main);
    step.finish();
    frame();
    return done;
}

bool MeasureActions::insertBlankPageWith(int32_t systems, int32_t measures, int32_t where, const MeasureAsk& ask)
{
    ScoreView* main = score();
    if (main == nullptr)
        return false;
    WholeScoreStep step(*main, "Insert Blank Page");
    const PrintedPages printed = m_controller.printedPagesOf(*main);
    // The result is a refusal text, so an empty one means success. This is why the tests below are
    // negated compared with the other insertions.
    const auto refusal = BlankMeasures(m_controller.formatter(), *main).insertBlankPageWith(systems, measures, where);
    if (!refusal)
        m_controller.layPrintedPages(printed, *main);
    step.finish();
    // The step is already finished when the user is asked, so it does not stay open while an alert
    // waits. Without a callback the refusal shows only in the returned false.
    if (refusal && ask)
        ask(MeasureAlert {"Insert Blank Page", *refusal, {"OK"}});
    frame();
    return !refusal;
}

bool MeasureActions::deleteThisMeasure(const MeasureAsk& ask)
{
    ScoreView* main = score();
    if (main == nullptr)
        return false;
    // Must be asked before the deletion, as the cursor's measure may be the one that goes.
    const bool last = cursorOnLastSystem(*main);
    const auto outcome = BlankMeasures(m_controller.formatter(), *main).deleteThisMeasure();
    if (outcome == BlankMeasures::Deletion::Deleted && last)
        m_controller.layLastSystem(*main);
    // A system is not left without measures: deleting its only one is refused and the reason
    // shown. Any outcome other than Deleted returns false.
    if (outcome == BlankMeasures::Deletion::OnlyMeasureOfSystem && ask)
        ask(MeasureAlert {BlankMeasures::deleteErrorMessage, BlankMeasures::deleteErrorText, {"OK"}});
    frame();
    return outcome == BlankMeasures::Deletion::Deleted;
}

void MeasureActions::rebuildSpine(int32_t recalcHow)
{
    if (ScoreView* main = score())
        BlankMeasures(m_controller.formatter(), *main).rebuildSpine(recalcHow == 0);
    m_controller.activateMainWindow();
}

void MeasureActions::rebuildSpineOnSystem(int32_t recalcHow)
{
    if (ScoreView* main = score())
        BlankMeasures(m_controller.formatter(), *main).rebuildSpineOnSystem(recalcHow == 0);
    m_controller.activateMainWindow();
}

void MeasureActions::refreshPage()
{
    // The panel is closed before the score is looked for, so it goes away even when there is
    // nothing to refresh.
    if (PanelHost* panels = m_controller.panelHost(); panels && panels->panelExists(ShellPanel::PanicPanel))
        panels->hidePanel(ShellPanel::PanicPanel);
    ScoreView* main = score();
    if (main == nullptr)
        return;
    main->clearCache();
    main->flushCache();
    m_controller.activateMainWindow();
}

// ---- Score-wide notation commands -------------------------------------------------------------------

void MeasureActions::hidePNumber()
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    // Switches the page number over from whatever it is now, unlike hidePageNumber and
    // showPageNumber, which ask for a given state.
    LayoutToggles(*main).togglePageNumber();
    m_controller.activateMainWindow();
}

void MeasureActions::hideSystemDividers()
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    LayoutToggles(*main).hideSystemDividers();
    m_controller.activateMainWindow();
}

void MeasureActions::showHideNotePar()
{
    if (ScoreView* main = score()) {
        Editor editor;
        editor.editShowNoteBrackets(*main);
    }
    m_controller.activateMainWindow();
}

void MeasureActions::removeGraphicClef()
{
    if (ScoreView* main = score()) {
        Editor editor;
        editor.editRemoveClef(*main);
    }
    m_controller.activateMainWindow();
}

void MeasureActions::showHideGraphics()
{
    if (ScoreView* main = score())
        Editor::editToggleGraphics(*main);
    m_controller.activateMainWindow();
}

void MeasureActions::straightenAllBeams()
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    // The selection is copied, so the loop and the final redraw work on the same list even if the
    // score's own list changes meanwhile.
    const auto selection = main->editList();
    // The area to erase is set while the beams still have their old shape; the redraw after the
    // loop takes the new one.
    Editor::setEraseRectInScore(selection, *main);
    Undoer& undoer = main->undoer();
    undoer.setQVScore(main);
    undoer.setUndoType(UndoKind::straightenBeam);
    undoer.emptyCopyList();
    const LMBeam* lastBeam = nullptr;
    for (const auto& image : selection) {
        auto* note = image ? dynamic_cast<LMNote*>(image.get()) : nullptr;
        // Rests are let through too, since they can belong to a beam. Taking only the note that
        // answers isFirstNote keeps a beam from being handled again for its other notes.
        if (note == nullptr || !isAnyNoteOrRest(note->routineCode()) || !note->isBeamed() || !note->isFirstNote())
            continue;
        const std::shared_ptr<LMBeam>& beam = note->beam();
        // Also skips a beam that comes up twice in a row: notes on beams A, A, B straighten A once
        // and B once. A second pass over A would save a copy that is already straight.
        if (!beam || beam.get() == lastBeam)
            continue;
        // The positions are stored before the copy is taken so that the copy holds the beam's
        // present ends for undo.
        beam->savePositions();
        undoer.saveCopy(beam);
        beam->straightenBeam();
        // The beam's ends follow its straightened stems.
        beam->savePositions();
        lastBeam = beam.get();
    }
    Editor::setRedrawMeasuresInScore(selection, *main);
    m_controller.activateMainWindow();
}

void MeasureActions::addCautionaryTS()
{
    ScoreView* main = score();
    // The page index must lie from 0 to lastPage - 1 before it is used on the page list; a cursor
    // outside that range ends the command with nothing changed.
    if (main == nullptr || main->cPage() < 0 || main->cPage() >= main->lastPage())
        return;
    main->pageList()[static_cast<std::size_t>(main->cPage())]->addTimeSignatures();
    main->clearCache();
    main->flushCache();
    m_controller.activateMainWindow();
}

namespace {

// S adds a cautionary from every next system, system by system to the end.
template <class Add>
void measureActionsCautionaryWalk(ScoreView& score, Add add)
{
    // Walks neighbouring pairs, finding the next system by the measure after the current one's
    // last. With systems holding measures 0-3, 4-7 and 8-11, it handles the first with the second
    // and the second with the third, then stops, as the last system has no successor. A score of
    // one system gives no pair.
    System* system = score.findSystemFromMeasure(0);
    const System* last = score.lastSystemInScore();
    while (system != nullptr && system != last) {
        System* next = score.findSystemFromMeasure(system->lastMeasure() + 1);
        if (next == nullptr)
            break;
        add(*system, *next);
        system = next;
    }
    // The caches are cleared once after the whole walk, even if no pair was found.
    score.clearCache();
    score.flushCache();
}

}  // namespace

void MeasureActions::addCautionaryTSDoc()
{
    // Each system receives the signs and the one after it is only read, which is why the second
    // argument is const.
    if (ScoreView* main = score())
        measureActionsCautionaryWalk(*main, [](System& system, const System& next) { system.addCautionaryTSFrom(next); });
    m_controller.activateMainWindow();
}

void MeasureActions::addCautionaryKSDoc()
{
    if (ScoreView* main = score())
        measureActionsCautionaryWalk(*main, [](System& system, const System& next) { system.addCautionaryKSFrom(next); });
    m_controller.activateMainWindow();
}

// An inch is 72 points, a centimetre 72 / 2.54 = 28.34646 and a pica 12, so 2 centimetres come to
// about 56.7 points. Any other tag is taken as points already and gives 1.
float MeasureActions::pointsPerUnit(int32_t unit)
{
    switch (unit) {
    case measureActionsInches:
        return 72.0f;
    case measureActionsCentimetres:
        return 28.34646f;
    case measureActionsPicas:
        return 12.0f;
    default:
        return 1.0f;
    }
}

// ---- Numbering ------------------------------------------------------------------------------------

void MeasureActions::doMeasureNumbers(const MeasureNumberPane& pane)
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    // The font panel is hidden only if it exists, and before the step is opened, so it does not
    // stay in front of the renumbered score.
    if (PanelHost* panels = m_controller.panelHost(); panels && panels->panelExists(ShellPanel::FontPanel))
        panels->hidePanel(ShellPanel::FontPanel);
    WholeScoreStep step(*main, "Measure Numbers");
    // The numbers are rebuilt below, reading it.
    main->measureNumberSettings().showFirstMeasure = pane.showFirst;
    // The two above values are typed from 1 and handed on from 0, so 1 becomes 0. The font comes
    // from the preferences, not from the pane.
    main->changeMeasureNumbers(measureActionsFont(m_controller.getPreferences().measureNumberFont()), pane.position,
        pane.which, pane.style, pane.distance, pane.every, pane.aboveSystem, pane.above1 - 1, pane.above2 - 1,
        pane.horizontal, pane.format);
    // Set whatever the pane holds, and before the step is finished so that these settings belong
    // to the same step as the new numbers.
    main->measureNumberSettings().above = true;
    main->measureNumberSettings().below = false;
    step.finish();
    m_controller.setNewFont(0);
}

std::array<bool, 5> MeasureActions::setMNumAbove(std::array<bool, 5> cells, int32_t tag)
{
    return MeasureNumberPreview::placesAfterClick(cells, tag);
}

int32_t MeasureActions::setMeasureNumberTo(int32_t number)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Set Measure Number");
        // The call takes the wanted number less one: to have the cursor's measure show 5, 4 is
        // passed.
        main->changeMeasureNumbersFromBeginningAt(main->cMeasure(), number - 1);
    }
    // The answer is 1 with or without a score, so it does not tell whether anything was
    // renumbered.
    return 1;
}

void MeasureActions::doPageNumbers(
    int32_t location, int32_t corner, int32_t firstPage, float insetX, float insetY, int32_t unit)
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    if (PanelHost* panels = m_controller.panelHost(); panels && panels->panelExists(ShellPanel::FontPanel))
        panels->hidePanel(ShellPanel::FontPanel);
    {
        // The inner block ends the step before setNewFont runs, as the explicit finish does in
        // doMeasureNumbers. Both insets are converted with the same unit.
        WholeScoreStep step(*main, "Page Numbers");
        main->changePageNumbers(measureActionsFont(m_controller.getPreferences().pageNumberFont()), location, corner,
            firstPage, marginOffset(insetX, unit), marginOffset(insetY, unit));
    }
    m_controller.setNewFont(0);
}

void MeasureActions::hidePageNumber()
{
    // The window is activated only when the toggle reports true; without a score the condition
    // fails before the toggle is built.
    if (ScoreView* main = score(); main != nullptr && LayoutToggles(*main).showPageNumber(false))
        m_controller.activateMainWindow();
}

void MeasureActions::showPageNumber()
{
    if (ScoreView* main = score(); main != nullptr && LayoutToggles(*main).showPageNumber(true))
        m_controller.activateMainWindow();
}

void MeasureActions::excludeMeasure()
{
    ScoreView* main = score();
    const MeasureInfo* found = main != nullptr ? main->measureInfo(main->cMeasure()) : nullptr;
    // A measure already excluded is passed over, so repeating the command does not apply the
    // exclusion twice or add another step.
    if (found != nullptr && !found->excluded()) {
        // The step reads the score anew: the measure's information is looked up in what it gives.
        WholeScoreStep step(*main, "Exclude Measure");
        MeasureInfo* info = main->measureInfo(main->cMeasure());
        info->setExcluded(true);
        // The flag and the measure master are brought up to date first, because the numbers are
        // rebuilt from them. Only the cursor's measure and those after it are renumbered: with 12
        // measures and the cursor at 4, that is 4 to 11.
        main->measureMaster().excludeMeasureFrom(main->cMeasure());
        main->rebuildMeasureNumbersFromTo(main->cMeasure(), main->measureMaster().measureCount() - 1);
        main->markChanged();
        main->flushCache();
    }
    m_controller.activateMainWindow();
}

void MeasureActions::includeMeasure()
{
    ScoreView* main = score();
    const MeasureInfo* found = main != nullptr ? main->measureInfo(main->cMeasure()) : nullptr;
    // The mirror of excludeMeasure, running only for a measure that is excluded now. The two must
    // keep the same order of steps so that one takes back what the other did.
    if (found != nullptr && found->excluded()) {
        // The step reads the score anew: the measure's information is looked up in what it gives.
        WholeScoreStep step(*main, "Include Measure");
        MeasureInfo* info = main->measureInfo(main->cMeasure());
        info->setExcluded(false);
        main->measureMaster().includeMeasureFrom(main->cMeasure());
        main->rebuildMeasureNumbersFromTo(main->cMeasure(), main->measureMaster().measureCount() - 1);
        main->markChanged();
        main->flushCache();
    }
    m_controller.activateMainWindow();
}

// ---- Page deletion ----------------------------------------------------------------------------------

std::optional<MeasureActions::DeletePane> MeasureActions::setDeletePage() const
{
    const ScoreView* main = score();
    if (main == nullptr)
        return std::nullopt;
    // Gives the pane the number of pages and of measures as they are now; lastPage is a count, not
    // an index.
    return DeletePane {main->lastPage(), main->measureMaster().measureCount()};
}

MeasureAlert MeasureActions::deletePageAlert()
{
    // The order of the buttons matters: the deletions below go ahead only on answer 0, the first
    // button.
    return MeasureAlert {"Delete Page",
        "Deleting pages will remove them and their contents from the document.",
        {"Delete Anyway", "Don't Delete"}, 1};
}

// Expects the pages to be gone already, the step still open and the printed pages taken before the
// deletion. The cautionary signs are checked first because another system may now follow the last
// one before the gap, and the pages are laid after that so they include any change.
void MeasureActions::afterPageDeletion(ScoreView& main, WholeScoreStep& step, const PrintedPages& printed)
{
    main.checkCautionaryTimeSigs();
    main.checkCautionaryKeySigs();
    main.clearCache();
    main.flushCache();
    main.markChanged();
    m_controller.layPrintedPages(printed, main);
    // One step gives the pages back with all they held.
    step.finish();
    frame();
}

bool MeasureActions::deleteLastPage(const MeasureAsk& ask)
{
    ScoreView* main = score();
    // The only page of a score cannot be deleted this way; at least two are needed.
    if (main == nullptr || main->lastPage() < 2)
        return false;
    // A missing callback counts as a refusal, and the question comes before the step so that
    // declining leaves nothing behind.
    if (!ask || ask(deletePageAlert()) != 0)
        return false;
    WholeScoreStep step(*main, "Delete Page");
    const PrintedPages printed = m_controller.printedPagesOf(*main);
    const bool done = main->deletePageAt(main->lastPage() - 1);
    afterPageDeletion(*main, step, printed);
    return done;
}

bool MeasureActions::deleteAllPages(int32_t keep, const MeasureAsk& ask)
{
    ScoreView* main = score();
    if (main == nullptr || keep <= 0 || keep >= main->lastPage())
        return false;
    if (!ask || ask(deletePageAlert()) != 0)
        return false;
    WholeScoreStep step(*main, "Delete Pages");
    const PrintedPages printed = m_controller.printedPagesOf(*main);
    // Goes from the last page down so that the indices still to come stay valid: with 5 pages and
    // keep 2, pages 4, 3 and 2 go and 0 and 1 remain. The check above holds keep between 1 and one
    // less than the page count.
    for (int32_t page = main->lastPage() - 1; page >= keep; --page)
        main->deletePageAt(page);
    afterPageDeletion(*main, step, printed);
    return true;
}

bool MeasureActions::deleteThisPage()
{
    ScoreView* main = score();
    if (main == nullptr)
        return false;
    WholeScoreStep step(*main, "Delete Page");
    const PrintedPages printed = m_controller.printedPagesOf(*main);
    const bool done = main->deleteThisPage();
    // No question is asked here, and the follow-up runs only if the score really deleted the page.
    // Otherwise the step simply ends with the function and the cursor is not placed again.
    if (done)
        afterPageDeletion(*main, step, printed);
    return done;
}

}  // namespace tessarel
