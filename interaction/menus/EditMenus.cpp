/*
 * Keeps the two pop-up panels of one score: makes each at its first show, places the shown one
 * beside the selection, and runs a pressed button before deciding what becomes of the menus.
 * Showing only records place, page and count; a later placeMenu or scaleEditMenu picks the panel
 * through shownMenu, sets its size and remembers it in m_lastPlaced, from which placement and
 * lastRect answer. That pointer owns nothing, so replacing a panel has to go through handOver.
 */
#include "interaction/menus/EditMenus.h"

#include "interaction/tools/ControlPointDrag.h"

namespace tessarel {

namespace {

bool editMenusIsArrow(int32_t tag)
{
    // Takes the tags 24 to 27; the link toggle, 23, falls just below.
    return tag >= 24 && tag <= EditMenus::lastTag;
}

}  // namespace

void EditMenus::handOver(EditMenuController* leaving, EditMenuController* coming)
{
    if (leaving != nullptr) {
        leaving->setDelegate(nullptr);
        if (m_lastPlaced == leaving)
            m_lastPlaced = nullptr;
    }
    if (coming != nullptr)
        coming->setDelegate(this);
}

void EditMenus::setEditMenu(std::unique_ptr<EditMenuController> menu)
{
    // Runs before the move, while both raw pointers are still good: the assignment destroys the
    // old panel, so its delegate and m_lastPlaced have to be cleared first.
    handOver(m_editMenu.get(), menu.get());
    m_editMenu = std::move(menu);
}

void EditMenus::setEditMenu2(std::unique_ptr<EditMenu2Controller> menu)
{
    handOver(m_editMenu2.get(), menu.get());
    m_editMenu2 = std::move(menu);
}

void EditMenus::showEditMenuAt(const Rect& rect, int32_t page)
{
    if (!m_shouldShowPopups)
        return;
    if (!m_editMenu)
        setEditMenu(std::make_unique<EditMenuController>());
    m_editMenuVisible = true;
    m_lastLocation = rect;
    m_lastPage = page;
    ++m_showCount;
}

void EditMenus::showEditMenu2At(const Rect& rect, int32_t page)
{
    if (!m_shouldShowPopups)
        return;
    if (!m_editMenu2)
        setEditMenu2(std::make_unique<EditMenu2Controller>());
    m_editMenu2Visible = true;
    m_lastLocation = rect;
    m_lastPage = page;
    ++m_showCount;
}

EditMenuController* EditMenus::shownMenu() const
{
    // Showing one menu leaves the other's flag set, so both can be up at once; the range panel
    // then wins until a reset.
    if (m_editMenu2Visible && m_editMenu2)
        return m_editMenu2.get();
    if (m_editMenuVisible && m_editMenu)
        return m_editMenu.get();
    return nullptr;
}

const EditMenus::Placement& EditMenus::placeMenu(const Rect& selection, const Rect& visible, Size panel)
{
    static const Placement none;
    EditMenuController* menu = shownMenu();
    if (menu == nullptr)
        return none;
    menu->setViewSize(panel);
    m_lastPlaced = menu;
    return menu->adjustFrameIn(selection, visible);
}

const EditMenus::Placement& EditMenus::placement() const
{
    static const Placement none;
    return m_lastPlaced != nullptr ? m_lastPlaced->placement() : none;
}

const Rect& EditMenus::lastRect() const
{
    static const Rect none;
    return m_lastPlaced != nullptr ? m_lastPlaced->lastRect() : none;
}

void EditMenus::scaleEditMenu(const Rect& visible, Size panel)
{
    if (EditMenuController* menu = shownMenu()) {
        menu->setViewSize(panel);
        m_lastPlaced = menu;
        menu->scaleLocation(visible);
    }
}

void EditMenus::enableEditMenuLink()
{
    if (m_editMenu)
        m_editMenu->setLinkButton(true);
}

void EditMenus::disableEditMenuLink()
{
    if (m_editMenu)
        m_editMenu->setLinkButton(false);
}

void EditMenus::hideEditMenu()
{
    if (m_editMenuVisible) {
        if (m_editMenu)
            m_editMenu->setLinkButton(false);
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
    // Calling an empty std::function throws, so with no operations set these tags answer false
    // instead.
    return m_operations.applies && m_operations.applies(tag);
}

void EditMenus::doEditOperation(int32_t tag)
{
    if (tag == linkTag) {
        m_editLinkOn = !m_editLinkOn;
        if (m_editMenu)
            m_editMenu->setLinkButton(m_editLinkOn);
        return;
    }
    // Tag 28 stops here and leaves the menus as they are, while -1 passes, runs nothing and closes
    // them below.
    if (tag > lastTag)
        return;
    if (tag >= 0 && canPerform(tag) && m_operations.perform)
        m_operations.perform(tag);
    if (editMenusIsArrow(tag)) {
        // The menu stays where it was while the selection steps along.
        const Rect place = m_lastLocation;
        const int32_t page = m_lastPage;
        // With tag 25 both flags drop and the edit menu shows again, even if the range menu was
        // up, and the show count rises by one. With pop-ups off the show does nothing, so the
        // menus stay closed.
        resetEditMenu();
        showEditMenuAt(place, page);
        return;
    }
    hideEditMenu();
}

}  // namespace tessarel
