#include "app/PartActions.h"

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "editing/clipboard/PartCleanup.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/structure/BarlineCommands.h"
#include "editing/structure/MeasureRests.h"
#include "editing/undo/WholeScoreStep.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"

namespace tessarel {

PartActions::PartActions(Controller& controller, DocumentController& documents)
    : m_controller(controller), m_documents(documents)
{
}

ScoreView* PartActions::main() const
{
    return m_controller.scoreView();
}

void PartActions::done(ScoreView& score) const
{
    (void)score;
    m_controller.activateMainWindow();
}

// ---- Braces -----------------------------------------------------------------------------------

void PartActions::addOrChangeBraceWith(int32_t kind)
{
    if (changeThisBraceOutlet)
        changeBrace(kind);
    else
        addBraceWith(kind);
}

void PartActions::addBraceWith(int32_t kind)
{
    ScoreView* score = main();
    if (score == nullptr)
        return;
    WholeScoreStep step(*score, "Brace");
    BarlineCommands(*score).addNewBrace(kind, braceWhereOutlet, braceStartOutlet - 1, braceEndOutlet - 1);
    step.finish();
    done(*score);
}

void PartActions::changeBrace(int32_t kind)
{
    ScoreView* score = main();
    if (score == nullptr)
        return;
    WholeScoreStep step(*score, "Brace");
    BarlineCommands(*score).changeThisBrace(kind, braceWhereOutlet);
    step.finish();
    done(*score);
}

void PartActions::removeBrace()
{
    ScoreView* score = main();
    if (score == nullptr)
        return;
    WholeScoreStep step(*score, "Brace");
    BarlineCommands(*score).removeThisBrace(braceWhereOutlet);
    step.finish();
    done(*score);
}

// ---- Measure rests ----------------------------------------------------------------------------

void PartActions::measureRests()
{
    ScoreView* score = main();
    if (score == nullptr)
        return;
    MeasureRests::Range range;
    PageDisplay* display = m_documents.displayOf(score);
    if (display != nullptr) {
        const SelectionDisplay::RangeMarks& marks = display->selectionDisplay().rangeMarks();
        range = {marks.startStaffNum, marks.endStaffNum, marks.startMNum, marks.endMNum};
    }
    Editor editor;
    MeasureRests(editor, m_controller.formatter(), *score).editBuildMRests(range);
    if (display != nullptr)
        display->selectionDisplay().removeEditRect();
    Editor::setRedrawMeasuresInScore(score->editList(), *score);
    done(*score);
}

void PartActions::expandMeasureRests()
{
    ScoreView* score = main();
    if (score == nullptr)
        return;
    // Expanding takes the rests' measures apart: one step gives them back.
    WholeScoreStep step(*score, "Expand Measure Rests");
    Editor editor;
    MeasureRests(editor, m_controller.formatter(), *score).editExpandMeasureRests(score->editList());
    step.finish();
    if (PageDisplay* display = m_documents.displayOf(score))
        display->selectionDisplay().removeEditRect();
    Editor::setRedrawMeasuresInScore(score->editList(), *score);
    done(*score);
}

// ---- Voices -----------------------------------------------------------------------------------

namespace {

template <class Command>
std::size_t partActionsCleanup(ScoreView* score, Command command)
{
    if (score == nullptr)
        return 0;
    Editor editor;
    Chooser chooser;
    PartCleanup cleanup(editor, chooser);
    return command(cleanup, *score);
}

}  // namespace

bool PartActions::showPartCleanup()
{
    PanelHost* panels = m_controller.panelHost();
    if (panels == nullptr)
        return false;
    if (panels->isPanelVisible(ShellPanel::PartCleanup)) {
        panels->hidePanel(ShellPanel::PartCleanup);
        return true;
    }
    return panels->showPanel(ShellPanel::PartCleanup);
}

std::size_t PartActions::removeVoice2()
{
    return partActionsCleanup(main(), [](PartCleanup& cleanup, ScoreView& score) { return cleanup.removeVoice2(score); });
}

std::size_t PartActions::removeVoice3()
{
    return partActionsCleanup(main(), [](PartCleanup& cleanup, ScoreView& score) { return cleanup.removeVoice3(score); });
}

std::size_t PartActions::convertToVoice1()
{
    return partActionsCleanup(
        main(), [](PartCleanup& cleanup, ScoreView& score) { return cleanup.convertToVoice1(score); });
}

void PartActions::removeOtherVoices()
{
    const int32_t tag = whichVoicePopup;
    partActionsCleanup(main(), [tag](PartCleanup& cleanup, ScoreView& score) {
        cleanup.removeOtherVoices(tag, score);
        return std::size_t {0};
    });
}

std::size_t PartActions::transferToStaffAbove()
{
    return partActionsCleanup(
        main(), [](PartCleanup& cleanup, ScoreView& score) { return cleanup.transferToStaffAbove(score); });
}

std::size_t PartActions::transferToStaffBelow()
{
    return partActionsCleanup(
        main(), [](PartCleanup& cleanup, ScoreView& score) { return cleanup.transferToStaffBelow(score); });
}

}  // namespace tessarel
