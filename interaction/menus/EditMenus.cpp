#include "interaction/menus/EditMenus.h"

#include <array>

#include "interaction/tools/ControlPointDrag.h"

namespace tessarel {

namespace {

// Buttons for a selection of notes and objects.
constexpr std::array editMenusFirst {
    EditMenus::Entry {"Delete", 0},
    EditMenus::Entry {"Cut", 1},
    EditMenus::Entry {"Copy", 2},
    EditMenus::Entry {"Paste", 3},
    EditMenus::Entry {"Slur", 4},
    EditMenus::Entry {"Beam", 5},
    EditMenus::Entry {"Accent", 6},
    EditMenus::Entry {"Staccato", 7},
    EditMenus::Entry {"Tenuto", 8},
    EditMenus::Entry {"Tie", 9},
    EditMenus::Entry {"Show Accidentals", 10},
    EditMenus::Entry {"Link Selections", EditMenus::linkTag},
    EditMenus::Entry {"Move Down", 24},
    EditMenus::Entry {"Move Up", 25},
    EditMenus::Entry {"Move Right", 26},
    EditMenus::Entry {"Move Left", 27},
};

// Buttons for a range: what spans time.
constexpr std::array editMenusRange {
    EditMenus::Entry {"Delete", 0},
    EditMenus::Entry {"Cut", 1},
    EditMenus::Entry {"Copy", 2},
    EditMenus::Entry {"Paste", 3},
    EditMenus::Entry {"Slur", 22},
    EditMenus::Entry {"Crescendo", 11},
    EditMenus::Entry {"Decrescendo", 12},
    EditMenus::Entry {"Octava", 13},
    EditMenus::Entry {"Octava Bassa", 14},
    EditMenus::Entry {"Fill With Rests", 15},
    EditMenus::Entry {"Measure Rests", 16},
    EditMenus::Entry {"Pedal", 17},
    EditMenus::Entry {"Trill", 18},
    EditMenus::Entry {"Line Over Range", 19},
    EditMenus::Entry {"Line", 20},
    EditMenus::Entry {"Dashed Line", 21},
};

bool editMenusIsArrow(int32_t tag)
{
    return tag >= 24 && tag <= EditMenus::lastTag;
}

}  // namespace

std::span<const EditMenus::Entry> EditMenus::editMenuEntries()
{
    return editMenusFirst;
}

std::span<const EditMenus::Entry> EditMenus::editMenu2Entries()
{
    return editMenusRange;
}

void EditMenus::showEditMenuAt(const Rect& rect, int32_t page)
{
    if (!m_shouldShowPopups)
        return;
    m_editMenuVisible = true;
    m_lastLocation = rect;
    m_lastPage = page;
    ++m_showCount;
}

void EditMenus::showEditMenu2At(const Rect& rect, int32_t page)
{
    if (!m_shouldShowPopups)
        return;
    m_editMenu2Visible = true;
    m_lastLocation = rect;
    m_lastPage = page;
    ++m_showCount;
}

EditMenus::Placement EditMenus::adjustFrameIn(const Rect& selection, const Rect& visible, Size panel)
{
    // The room test takes 100 points for the panel, whatever its height.
    constexpr double assumedHeight = 100.0;
    constexpr double clearance = 30.0;
    constexpr double inset = 5.0;
    Placement placed;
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
    if (placed.frame.maxX() > visible.maxX())
        placed.frame.x = visible.maxX() - panel.width - inset;
    return placed;
}

const EditMenus::Placement& EditMenus::placeMenu(const Rect& selection, const Rect& visible, Size panel)
{
    m_lastRect = selection;
    m_placement = adjustFrameIn(selection, visible, panel);
    return m_placement;
}

void EditMenus::scaleEditMenu(const Rect& visible, Size panel)
{
    if (m_editMenuVisible || m_editMenu2Visible)
        placeMenu(m_lastRect, visible, panel);
}

void EditMenus::hideEditMenu()
{
    if (m_editMenuVisible) {
        m_linkButton = false;
        m_editLinkOn = false;
    }
    resetEditMenu();
}

void EditMenus::resetEditMenu()
{
    m_editMenuVisible = false;
    m_editMenu2Visible = false;
}

bool EditMenus::isShiftKeyDown(uint32_t modifiers) const
{
    return (modifiers & MouseModifiers::shift) != 0 || m_editLinkOn;
}

bool EditMenus::canPerform(int32_t tag) const
{
    if (tag == linkTag)
        return true;
    if (tag < 0 || tag > lastTag)
        return false;
    return m_operations.applies && m_operations.applies(tag);
}

void EditMenus::doEditOperation(int32_t tag)
{
    if (tag == linkTag) {
        m_editLinkOn = !m_editLinkOn;
        m_linkButton = m_editLinkOn;
        return;
    }
    if (tag > lastTag)
        return;
    if (tag >= 0 && canPerform(tag) && m_operations.perform)
        m_operations.perform(tag);
    if (editMenusIsArrow(tag)) {
        // The menu stays where it was while the selection steps along.
        const Rect place = m_lastLocation;
        const int32_t page = m_lastPage;
        resetEditMenu();
        showEditMenuAt(place, page);
        return;
    }
    hideEditMenu();
}

}  // namespace tessarel
