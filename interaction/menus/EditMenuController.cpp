/*
 * Holds the selection panel's buttons, passes a pressed button's tag to the delegate and works out
 * where the panel stands. Placing is a pure calculation from the selection, the visible area and
 * the panel's size; adjustFrameIn feeds it the stored size and keeps the result. The size must
 * therefore be set before placing, and a later change of size moves nothing until the panel is
 * placed again.
 */
#include "interaction/menus/EditMenuController.h"

#include <array>

#include "interaction/menus/EditControllerDelegate.h"

namespace tessarel {

namespace {

// Buttons for a selection of notes and objects; the link toggle (23) makes
// plain clicks add to the selection, the arrows (24-27) step it.
constexpr std::array editMenuControllerButtons {
    EditMenuController::Entry {"Delete", 0},
    EditMenuController::Entry {"Cut", 1},
    EditMenuController::Entry {"Copy", 2},
    EditMenuController::Entry {"Paste", 3},
    EditMenuController::Entry {"Slur", 4},
    EditMenuController::Entry {"Beam", 5},
    EditMenuController::Entry {"Accent", 6},
    EditMenuController::Entry {"Staccato", 7},
    EditMenuController::Entry {"Tenuto", 8},
    EditMenuController::Entry {"Tie", 9},
    EditMenuController::Entry {"Show Accidentals", 10},
    EditMenuController::Entry {"Link Selections", 23},
    EditMenuController::Entry {"Move Down", 24},
    EditMenuController::Entry {"Move Up", 25},
    EditMenuController::Entry {"Move Right", 26},
    EditMenuController::Entry {"Move Left", 27},
};

}  // namespace

std::span<const EditMenuController::Entry> EditMenuController::editButtons()
{
    return editMenuControllerButtons;
}

void EditMenuController::doAction(int32_t tag) const
{
    if (m_delegate != nullptr)
        m_delegate->doEditOperation(tag);
}

EditMenuController::Placement EditMenuController::place(const Rect& selection, const Rect& visible, Size panel)
{
    // The room test takes 100 points for the panel, whatever its height.
    constexpr double assumedHeight = 100.0;
    constexpr double clearance = 30.0;
    constexpr double inset = 5.0;
    Placement placed;
    // For a selection from y 500 to 540 and a view ending at 700, 540 + 130 = 670 fits and the
    // frame starts at 570. With a view ending at 650 it does not fit, and the frame starts at 500
    // - 130 = 370.
    if (selection.maxY() + assumedHeight + clearance > visible.maxY()) {
        placed.frame = {selection.center().x - 0.5 * panel.width, selection.minY() - assumedHeight - clearance,
            panel.width, panel.height};
        placed.arrowDirection = -1;
    } else {
        placed.frame = {selection.x + 0.5 * selection.width - 0.5 * panel.width, selection.maxY() + clearance,
            panel.width, panel.height};
        placed.arrowDirection = 1;
    }
    if (visible.minX() > placed.frame.x)
        placed.frame.x = visible.minX() + inset;
    // Tested after the left edge, on the frame as already shifted: a panel 450 wide in a view from
    // 0 to 400 ends up at x = -55.
    if (placed.frame.maxX() > visible.maxX())
        placed.frame.x = visible.maxX() - panel.width - inset;
    return placed;
}

const EditMenuController::Placement& EditMenuController::adjustFrameIn(const Rect& selection, const Rect& visible)
{
    // Kept for scaleLocation, which passes this same rectangle back in after a zoom.
    m_lastRect = selection;
    m_placement = place(selection, visible, m_viewSize);
    return m_placement;
}

}  // namespace tessarel
