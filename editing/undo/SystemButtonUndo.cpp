/*
 * Puts one layout handle of a system back at a recorded coordinate and has the system follow. Each
 * method reads the handle's present coordinate, writes the recorded one, runs the matching
 * SystemPositioner step and returns the coordinate it read, which a caller can hand in again for
 * the opposite step. When the handle is absent, noButton comes back and nothing has changed.
 */
#include "editing/undo/SystemButtonUndo.h"

#include "layout/SystemPositioner.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

float SystemButtonUndo::undoStaffButton(System& system, int32_t staffIndex, float y) const
{
    const auto& buttons = system.staffButtons();
    const auto& staves = system.staffList();
    // The sign is tested before the casts, since a negative index would turn into a huge unsigned
    // one. Both lists are checked because both are indexed below, and a slot may exist yet hold no
    // button.
    if (staffIndex < 0 || static_cast<std::size_t>(staffIndex) >= buttons.size()
        || static_cast<std::size_t>(staffIndex) >= staves.size() || !buttons[static_cast<std::size_t>(staffIndex)])
        return noButton;
    LayoutButton& button = *buttons[static_cast<std::size_t>(staffIndex)];
    const float previous = button.yPos();
    button.setYPos(y);
    SystemPositioner(m_context).adjustStaff(system, staves[static_cast<std::size_t>(staffIndex)].get(), &button);
    // The staff's lyric line went along with the drag: it comes back as far
    // as the staff's handle does.
    const auto& lyrics = system.lyricButtons();
    if (static_cast<std::size_t>(staffIndex) < lyrics.size() && lyrics[static_cast<std::size_t>(staffIndex)]) {
        LayoutButton& lyric = *lyrics[static_cast<std::size_t>(staffIndex)];
        // The shift is measured from where the handle stands after adjustStaff, not from y. With
        // the handle gone from 120 to 100, a lyric line at 150 moves to 130.
        lyric.setYPos(lyric.yPos() + (button.yPos() - previous));
    }
    return previous;
}

float SystemButtonUndo::undoLyricButton(System& system, int32_t staffIndex, float y) const
{
    const auto& buttons = system.lyricButtons();
    const auto& staves = system.staffList();
    if (staffIndex < 0 || static_cast<std::size_t>(staffIndex) >= buttons.size()
        || static_cast<std::size_t>(staffIndex) >= staves.size() || !buttons[static_cast<std::size_t>(staffIndex)])
        return noButton;
    LayoutButton& button = *buttons[static_cast<std::size_t>(staffIndex)];
    const float previous = button.yPos();
    button.setYPos(y);
    // Only this system's lyric line goes back: the record does not keep whether
    // the drag took later systems along.
    SystemPositioner(m_context).adjustLyrics(system, staves[static_cast<std::size_t>(staffIndex)].get(), &button, false);
    return previous;
}

float SystemButtonUndo::undoSystemHButton(System& system, float x) const
{
    LayoutButton* button = system.systemButtonH();
    if (button == nullptr)
        return noButton;
    const float previous = button->xPos();
    button->setXPos(x);
    SystemPositioner(m_context).adjustSystemH(system);
    return previous;
}

float SystemButtonUndo::undoSystemVButton(System& system, float y) const
{
    LayoutButton* button = system.systemButtonV();
    if (button == nullptr)
        return noButton;
    const float previous = button->yPos();
    button->setYPos(y);
    SystemPositioner(m_context).adjustSystemV(system);
    return previous;
}

float SystemButtonUndo::undoSysLabelButton(System& system, float x) const
{
    LayoutButton* button = system.systemLabelButton();
    // The label step also asks for the horizontal handle, though only the label handle is moved
    // here; if either is absent the system stays as it is.
    if (button == nullptr || system.systemButtonH() == nullptr)
        return noButton;
    const float previous = button->xPos();
    button->setXPos(x);
    // The record does not keep whether the drag took later systems along.
    SystemPositioner(m_context).adjustLabels(system, false);
    return previous;
}

}  // namespace tessarel
