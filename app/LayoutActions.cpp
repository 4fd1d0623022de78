/*
 * Carries the layout commands of the menus and staff panes to the classes that do the work, on the
 * controller's main score. Apart from the begin-repeat switch and the settings passed to the
 * formatter, each edit runs inside a WholeScoreStep held in its own block, so the step object is
 * gone before the cursor is placed or the window activated. Commands that move measures or systems
 * between lines and pages also take the printed pages before the edit and hand them back to the
 * controller afterwards to lay the pages again. Pane values are converted on the way, staff
 * numbers from counting by 1 to counting by 0.
 */
#include "app/LayoutActions.h"

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/structure/LabelCommands.h"
#include "editing/structure/LayoutToggles.h"
#include "editing/structure/MeasureMover.h"
#include "editing/structure/StaffCommands.h"
#include "editing/structure/SystemBreaker.h"
#include "editing/structure/SystemWrapper.h"
#include "editing/undo/WholeScoreStep.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/pages/System.h"
#include "model/pages/Page.h"

namespace tessarel {

namespace {

// New staves are made at the standard staff size.
constexpr float layoutActionsStaffSize = 24.0f;

// Joins a pane's two label texts with the text size from the staff font preference, since the
// cells themselves carry no size.
StaffCommands::Labels layoutActionsLabels(const LayoutActions::LabelCells& cells, float textSize)
{
    return StaffCommands::Labels {cells.main, cells.second, textSize};
}

}  // namespace

ScoreView* LayoutActions::score() const { return m_controller.scoreView(); }

// Page and measure are read from the score at this moment, so the cursor is set from whatever the
// edit left there. It must therefore be called after the edit, and it also works without a score,
// when only the window is activated.
void LayoutActions::frame()
{
    if (ScoreView* main = score())
        main->setCursor(main->cPage(), main->cMeasure());
    m_controller.activateMainWindow();
}

void LayoutActions::formatPage()
{
    ScoreView* main = score();
    // lastPage serves as a count here: with 3 pages, cursor pages 0, 1 and 2 pass and 3 does not.
    // The lower bound matters as well, because the cast to size_t would turn -1 into a huge index.
    if (main != nullptr && main->cPage() >= 0 && main->cPage() < main->lastPage()) {
        WholeScoreStep step(*main, "Format Page");
        m_controller.formatter().forceFormatPage(
            LayoutContext::of(*main), *main->pageList()[static_cast<std::size_t>(main->cPage())]);
    }
    frame();
}

void LayoutActions::formatSystem()
{
    // This first lookup only tests that the cursor's measure lies in a system, so that no step is
    // opened when there is nothing to format. Its result is not kept.
    if (ScoreView* main = score(); main != nullptr && main->findSystemFromMeasure(main->cMeasure()) != nullptr) {
        // The step reads the score anew: the system is looked up in what it gives.
        WholeScoreStep step(*main, "Format System");
        m_controller.formatter().forceFormatSystem(LayoutContext::of(*main), *main->findSystemFromMeasure(main->cMeasure()));
    }
    frame();
}

void LayoutActions::formatMeasures()
{
    // As in formatSystem, the system is tested before the step and looked up again inside it; a
    // pointer kept from the test must not be used once the step exists.
    if (ScoreView* main = score(); main != nullptr && main->findSystemFromMeasure(main->cMeasure()) != nullptr) {
        WholeScoreStep step(*main, "Format Measures");
        m_controller.formatter().formatMeasuresWithinSystem(
            LayoutContext::of(*main), *main->findSystemFromMeasure(main->cMeasure()));
    }
    frame();
}

void LayoutActions::wrapForward()
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Wrap Forward");
        // The printed pages have to be taken before the measure moves, because layPrintedPages is
        // given the state from before the edit together with the score after it.
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        MeasureMover(m_controller.formatter(), *main).wrapMeasureForward();
        m_controller.layPrintedPages(printed, *main);
    }
    frame();
}

void LayoutActions::wrapBackward()
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Wrap Back");
        // Same order as in wrapForward: record the pages, move the measure, lay the pages again.
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        MeasureMover(m_controller.formatter(), *main).wrapMeasureBackward();
        m_controller.layPrintedPages(printed, *main);
    }
    frame();
}

void LayoutActions::doMeasuresInSystem(int32_t scope, int32_t count)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Measures in a System");
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        // The pages are laid again only when the breaker reports that it did the work; otherwise
        // the recorded pages are dropped.
        if (SystemBreaker(m_controller.formatter(), *main).formatMeasuresInSystem(scope, count))
            m_controller.layPrintedPages(printed, *main);
    }
    frame();
}

void LayoutActions::doSystemsOnPage(int32_t count, bool centre)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Systems on a Page");
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        // The centre choice goes both to the wrapper and to the laying of the pages, so that the
        // second does not place the systems by another rule than the first. The two wrapSys
        // commands do the same.
        if (SystemWrapper(m_controller.formatter(), *main).formatSystemsOnPage(count, centre))
            m_controller.layPrintedPages(printed, *main, centre);
    }
    frame();
}

void LayoutActions::wrapSysForward(bool centre)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Wrap System Forward");
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        // The wrapper's call gives no answer that is looked at here, so unlike doSystemsOnPage the
        // pages are laid again in any case.
        SystemWrapper(m_controller.formatter(), *main).wrapSystemForward(centre);
        m_controller.layPrintedPages(printed, *main, centre);
    }
    frame();
}

void LayoutActions::wrapSysBackward(bool centre)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Wrap System Back");
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        SystemWrapper(m_controller.formatter(), *main).wrapSystemBackward(centre);
        m_controller.layPrintedPages(printed, *main, centre);
    }
    frame();
}

void LayoutActions::sISChangeStaff(
    int32_t typeIndex, int32_t scope, int32_t staffTyped, LabelCells& labels, int32_t dash)
{
    // The view answers its menu index; the staff takes the kind's code, and
    // an index outside the menu changes nothing.
    const int32_t kind = StaffCommands::staffTypeAt(typeIndex);
    // A negative kind marks an index the menu does not have. It is tested before the step is
    // opened, so such a choice leaves no step behind.
    if (ScoreView* main = score(); main != nullptr && kind >= 0) {
        const float textSize = m_controller.getPreferences().staffFont().size;
        WholeScoreStep step(*main, "Change Staff");
        // Staff 3 as typed becomes index 2 here; scope and dash go on as the pane gave them.
        StaffCommands(m_controller.formatter(), *main)
            .changeStaff(kind, scope, staffTyped - 1, layoutActionsLabels(labels, textSize), dash,
                layoutActionsStaffSize);
    }
    // The cells are emptied even when no score was open or the kind was refused, so old texts
    // cannot slip into the next staff action. This has to stay after the call that reads them.
    labels.clear();
    frame();
}

void LayoutActions::changeLabels(int32_t staffTyped, int32_t scope, LabelCells& labels)
{
    // Works on labels alone, so no formatter is passed; the text size still comes from the staff
    // font preference, as for the other staff actions.
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Staff Labels");
        LabelCommands(*main).changeStaffLabels(
            staffTyped - 1, scope, layoutActionsLabels(labels, m_controller.getPreferences().staffFont().size));
    }
    labels.clear();
    frame();
}

bool LayoutActions::addStaff(int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash)
{
    bool added = false;
    if (ScoreView* main = score()) {
        const float textSize = m_controller.getPreferences().staffFont().size;
        WholeScoreStep step(*main, "Add Staff");
        // The type index is passed as the pane gave it, not turned into a kind by staffTypeAt as
        // in sISChangeStaff. The outcome is kept in a variable because the cells must still be
        // cleared and the cursor placed before returning.
        added = StaffCommands(m_controller.formatter(), *main)
                    .addNewStaff(typeIndex, scope, clefIndex,
                        layoutActionsLabels(labels, textSize), layoutActionsStaffSize, textSize, dash);
    }
    labels.clear();
    frame();
    return added;
}

bool LayoutActions::insertStaff(
    int32_t staffTyped, int32_t typeIndex, int32_t scope, int32_t clefIndex, LabelCells& labels, int32_t dash)
{
    bool added = false;
    if (ScoreView* main = score()) {
        const float textSize = m_controller.getPreferences().staffFont().size;
        WholeScoreStep step(*main, "Insert Staff");
        // The argument order differs from addNewStaff: the staff index comes first, and staff size
        // and text size stand before the labels. Both sizes are floats, so swapping them would
        // still compile.
        added = StaffCommands(m_controller.formatter(), *main)
                    .insertNewStaff(staffTyped - 1, typeIndex, scope, clefIndex,
                        layoutActionsStaffSize, textSize, layoutActionsLabels(labels, textSize), dash);
    }
    labels.clear();
    frame();
    return added;
}

void LayoutActions::sISShowStaff(int32_t scope, int32_t staffTyped, int32_t brace, int32_t barline, LabelCells& labels)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Show Staff");
        // No label text is handed on here; the cells are only emptied afterwards.
        StaffCommands(m_controller.formatter(), *main).showStaff(scope, staffTyped - 1, brace, barline);
    }
    labels.clear();
    frame();
}

void LayoutActions::sISHideStaff(bool reposition, int32_t scope, int32_t staffTyped)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Hide Staff");
        StaffCommands(m_controller.formatter(), *main).hideStaff(reposition, scope, staffTyped - 1);
    }
    frame();
}

void LayoutActions::addRemoveBeginRepeat()
{
    if (ScoreView* main = score())
        LayoutToggles(*main).addRemoveBeginRepeat();
}

void LayoutActions::clearTheStaffLabels(int32_t staffTyped, int32_t scope)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Clear Staff Labels");
        LabelCommands(*main).clearStaffLabels(staffTyped - 1, scope);
    }
    // The label, size and justification commands from here on only activate the window; they do
    // not place the cursor again as frame does.
    m_controller.activateMainWindow();
}

void LayoutActions::clearAllStaffLabels(int32_t scope)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Clear Staff Labels");
        LabelCommands(*main).removeAllStaffLabels(scope);
    }
    m_controller.activateMainWindow();
}

void LayoutActions::changeStaffSize(int32_t staffTyped, int32_t size, int32_t scope, bool changeAll)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Staff Size");
        // One flag chooses between the typed staff and all of them, and the staff index is passed
        // in either case. The pane's whole-number size becomes the float that staff sizes are kept
        // in.
        StaffCommands(m_controller.formatter(), *main)
            .changeStaffSize(staffTyped - 1, scope, changeAll, static_cast<float>(size));
    }
    m_controller.activateMainWindow();
}

// This setter and the four after it touch no score and open no step. They write to the
// controller's formatter, the one the staff commands above are given, so a pane's choice has to be
// set before the command that should follow it.
void LayoutActions::setThisPageOnly(int32_t tag) { m_controller.formatter().setSysWrapType(tag); }

void LayoutActions::setStaffClef(int32_t tag) { m_controller.formatter().setThisClef(tag); }

void LayoutActions::setThisStaffOnly(int32_t tag) { m_controller.formatter().setThisStaff(tag); }

void LayoutActions::sISSetBrace(int32_t tag) { m_controller.formatter().setBrace(tag); }

void LayoutActions::sISSetBarline(int32_t tag) { m_controller.formatter().setTheBarline(tag); }

void LayoutActions::setJustification(int32_t scope, int32_t justification)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Label Justification");
        LabelCommands(*main).changeJust(scope, justification);
    }
    m_controller.activateMainWindow();
}

float LayoutActions::getCompressionFactor() const
{
    // The factor runs in a straight line from the control's value: 0 gives 1.2, 0.5 gives 0.5 * 2
    // + 1.2 = 2.2, and 1 gives 3.2.
    return compressionFactor(m_controller.getPreferences().compression());
}

}  // namespace tessarel
