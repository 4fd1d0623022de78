/*
 * Carries the whole selection along with the mouse. A press checks that a drag may start, copies
 * the selection for undo and remembers the point; each move shifts the selected objects by the
 * step from the last remembered point; the release hands them to the editor. The score's edit list
 * says what is dragged and is read afresh on each move. Moves and releases do nothing until a
 * press has succeeded.
 */
#include "interaction/tools/SelectionDrag.h"

#include <algorithm>

#include "document/ProgramServices.h"
#include "document/score/ScoreView.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/tools/ControlPointDrag.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

SelectionDrag::SelectionDrag(ScoreView& score, SelectionDisplay& display, int32_t pageNumber)
    : m_score(score)
    , m_display(display)
    , m_pageNumber(pageNumber)
{
}

// Takes back what the press had begun: the activity set to 7 returns to 0, and the edit mode tells
// the caller that the click was outside. The score may have no controller, so that call is
// guarded.
void SelectionDrag::refuse()
{
    m_score.setEditMode(SelectionDisplay::ClickOutside);
    if (ProgramServices* controller = m_score.controller())
        controller->setActivity(0);
    m_active = false;
}

bool SelectionDrag::press(Point point, uint32_t modifiers)
{
    ProgramServices* controller = m_score.controller();
    if (controller != nullptr)
        controller->setActivity(7);
    if (m_score.editList().empty()) {
        refuse();
        return false;
    }
    // Smart slurs follow their notes: dragged with them they would move
    // twice. A slur selected alone is dragged.
    ScoreView::ImageList kept = m_score.editList();
    ScoreView::checkSmartSlurs(kept);
    // The slurs are filtered out of a copy, so a shorter copy means that some were dropped. Those
    // are deselected before the shorter list is installed, or they would keep their selected flag
    // while missing from the edit list.
    if (kept.size() != m_score.editList().size()) {
        for (const auto& image : m_score.editList())
            if (std::find(kept.begin(), kept.end(), image) == kept.end())
                image->setIsSelected(false);
        m_score.setEditList(std::move(kept));
    }
    ScoreView::ImageList cleaned = m_score.editList();
    Editor::cleanEditList(cleaned);
    // The undo copies must be taken before the first move, while the objects still stand where
    // undo has to put them back.
    Undoer& undoer = m_score.undoer();
    undoer.setUndoType(UndoKind::imageMoved);
    undoer.setQVScore(&m_score);
    undoer.copyEditList(cleaned);
    if (m_display.numRects() == 0) {
        refuse();
        return false;
    }
    // The rectangle and its page are copied out before the rectangles are undrawn, because the
    // test below still needs them.
    const Rect last = m_display.lastRect();
    const int32_t lastPage = m_display.pageAt(m_display.numRects() - 1);
    m_display.undrawEditRect();
    if (!last.contains(point) || lastPage != m_pageNumber) {
        refuse();
        return false;
    }
    for (const auto& image : m_score.editList()) {
        if ((modifiers & MouseModifiers::option) != 0)
            image->selectAllCP();
        if (auto* note = dynamic_cast<LMNote*>(image.get()))
            note->saveXPos();
        else if (auto* rest = dynamic_cast<LMRest*>(image.get()))
            rest->saveXPos();
    }
    m_last = point;
    m_active = true;
    return true;
}

void SelectionDrag::move(Point point, uint32_t modifiers)
{
    if (!m_active || m_score.editList().empty())
        return;
    // The first object of the edit list alone decides grid snapping and the vertical hold for the
    // whole selection, so a note in front holds everything behind it to vertical moves too.
    const LMImage& first = *m_score.editList().front();
    ControlPointDrag::adjustToImageGridY(first, point, m_gridOn);
    if (isALumoraNoteOrRest(first.routineCode()) || isALumoraBeam(first.routineCode()))
        ControlPointDrag::adjustToImageGridX(first, point, m_gridOn);
    // Notes move only vertically unless Control is held.
    if (isANoteOrRestOrCypher(first.routineCode()) && (modifiers & MouseModifiers::control) == 0)
        point.x = m_last.x;
    // The point compared here is already snapped and held, so a purely sideways drag of a note
    // ends without touching the selection.
    if (point == m_last)
        return;
    // Example without Control, a note first and the grid changing nothing: from (100, 200) to
    // (107, 205), x is put back to 100, so dx is 0 and dy is 5. The adjusted point (100, 205)
    // becomes the next starting point.
    const double dx = point.x - m_last.x;
    const double dy = point.y - m_last.y;
    for (const auto& image : m_score.editList())
        ControlPointDrag::moveSelectedImage(m_score, *image, dx, dy, m_gridOn, &m_display.display(), m_pageNumber);
    m_last = point;
}

void SelectionDrag::release()
{
    // A refused press leaves the drag inactive, so its release must not overwrite the ClickOutside
    // mode.
    if (!m_active)
        return;
    m_active = false;
    if (ProgramServices* controller = m_score.controller())
        controller->setActivity(0);
    Editor::adjustMovedImages(m_score.editList(), m_score);
    m_score.setEditMode(SelectionDisplay::Dragged);
}

}  // namespace tessarel
