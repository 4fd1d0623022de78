// The controller's display toggles and the small requests of the window side.
#include "app/Controller.h"

#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "editing/GFWDNoteController.h"
#include "editing/clipboard/EditorInsert.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"

namespace tessarel {

std::string_view Controller::toggleGrid()
{
    m_gridOn = !m_gridOn;
    if (m_host)
        m_host->activateMainWindow();
    return m_gridOn ? gridOffTitle : gridOnTitle;
}

void Controller::refreshPage()
{
    if (m_panels && m_panels->panelExists(ShellPanel::PanicPanel))
        m_panels->hidePanel(ShellPanel::PanicPanel);
    ScoreView* main = scoreView();
    if (!main)
        return;
    main->flushCache();
    if (m_host) {
        m_host->redrawScore(*main);
        m_host->activateMainWindow();
    }
}

std::vector<Rect> Controller::selectionRectsOf(const ScoreView& score) const
{
    std::vector<Rect> rects;
    const PageDisplay* display = m_documents != nullptr ? m_documents->displayOf(&score) : nullptr;
    if (display == nullptr)
        return rects;
    const SelectionDisplay& shown = display->selectionDisplay();
    for (int32_t i = 0; i < shown.numRects(); ++i)
        rects.push_back(shown.rectAt(i));
    return rects;
}

bool Controller::selectDocument()
{
    ScoreView* main = scoreView();
    PageDisplay* display = main != nullptr && m_documents != nullptr ? m_documents->displayOf(main) : nullptr;
    if (display == nullptr)
        return false;
    SelectionDisplay& selection = display->selectionDisplay();
    selection.removeEditRect();
    // Beat -1 takes in what stands before the first beat too: the opening
    // clef, key and meter.
    main->clearEditListAndUpdate();
    main->setEditList(EditorInsert::collectAllImagesBeginning(0, -1.0f, *main));
    selection.graySelectedNotes(display->cPage());
    display->updateCache();
    return true;
}

bool Controller::selectPage()
{
    ScoreView* main = scoreView();
    PageDisplay* display = main != nullptr && m_documents != nullptr ? m_documents->displayOf(main) : nullptr;
    if (display == nullptr)
        return false;
    // The handles a selection chooses are saved with the score: as a select
    // tool's rectangle does, choosing them is a step whose undo gives back
    // the handles the objects held.
    Undoer& undoer = main->undoer();
    undoer.endFilling();
    display->selectionDisplay().selectEntirePage(display->cPage());
    undoer.recordChosenHandles("Select Page");
    return true;
}

bool Controller::shouldTransportScroll(float deltaY)
{
    if (!m_panels || !m_host || !m_panels->panelExists(ShellPanel::Transport) ||
        !m_panels->isPanelVisible(ShellPanel::Transport))
        return false;
    return m_host->adjustTransportTempo(deltaY);
}

std::optional<Controller::ControlsState> Controller::windowDidBecomeMain(ScoreView* score)
{
    // The library editor always shows the main score's library: the score
    // leaving keeps what was edited, the new one hands over its own.
    ScoreView* was = scoreView();
    if (was != score) {
        if (was != nullptr)
            was->syncFromGFWDEditor();
        if (m_gfwdNoteController)
            m_gfwdNoteController->clearData();
    }
    setMainWindowScore(score);
    if (score != nullptr && was != score)
        score->syncToGFWDEditor();
    return updateControls(score);
}

}  // namespace tessarel
