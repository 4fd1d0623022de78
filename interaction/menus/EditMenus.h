#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "interaction/menus/EditControllerDelegate.h"
#include "interaction/menus/EditMenu2Controller.h"
#include "interaction/menus/EditMenuController.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

// The two small menus that pop up beside a selection of one score: the edit
// menu after a click or rectangle selection, the range edit menu after a range
// selection. Here they are the score's side, without the toolkit: the two
// panels (made at their first show, never while pop-ups are off), whether each
// is shown and where, the link toggle that makes plain clicks add to the
// selection, and what an operation does to the menus. The score is the
// panels' delegate: a window shows them with its own menus and hands the
// chosen tag back through the panel (doAction) to doEditOperation.
//
// Each score has its own menus and its own last place, so a menu stepped along
// in one score never jumps to a place in another.
class EditMenus final : public EditControllerDelegate {
public:
    using Entry = EditMenuController::Entry;
    using Placement = EditMenuController::Placement;
    static constexpr int32_t linkTag = 23;
    static constexpr int32_t lastTag = 27;

    EditMenus() = default;
    ~EditMenus() override = default;
    EditMenus(const EditMenus&) = delete;
    EditMenus& operator=(const EditMenus&) = delete;

    // The buttons of each menu, in the order shown.
    static std::span<const Entry> editMenuEntries() { return EditMenuController::editButtons(); }
    static std::span<const Entry> editMenu2Entries() { return EditMenu2Controller::rangeButtons(); }

    // The panels; null until first shown.
    EditMenuController* editMenu() const { return m_editMenu.get(); }
    EditMenu2Controller* editMenu2() const { return m_editMenu2.get(); }
    // A panel handed in becomes this score's (its delegate); the one it
    // replaces lets go of the score.
    void setEditMenu(std::unique_ptr<EditMenuController> menu);
    void setEditMenu2(std::unique_ptr<EditMenu2Controller> menu);

    bool editMenuVisible() const { return m_editMenuVisible; }
    bool editMenu2Visible() const { return m_editMenu2Visible; }
    bool editLinkOn() const { return m_editLinkOn; }
    // Where a menu was last shown (page points), and on which page.
    const Rect& lastEditMenuLocation() const { return m_lastLocation; }
    int32_t lastEditMenuPage() const { return m_lastPage; }
    // Counts the shows, so a window can tell a moved menu from a new one.
    int32_t showCount() const { return m_showCount; }

    // Whether selections pop up a menu at all (the user's choice).
    bool shouldShowPopups() const { return m_shouldShowPopups; }
    void setShouldShowPopups(bool show) { m_shouldShowPopups = show; }

    void showEditMenuAt(const Rect& rect, int32_t page);
    void showEditMenu2At(const Rect& rect, int32_t page);
    // Both menus go and the link toggle goes off.
    void hideEditMenu();
    // Both menus go; the link toggle stays as it is.
    void resetEditMenu();

    // Shift held, or the link toggle on: a click adds to the selection.
    bool isShiftKeyDown(uint32_t modifiers) const;

    // Who runs the operations (delete, cut, copy, paste, slur, beam, ...):
    // answers whether the tag's operation applies now, and runs it.
    struct Operations {
        std::function<bool(int32_t tag)> applies;
        std::function<void(int32_t tag)> perform;
    };
    void setOperations(Operations operations) { m_operations = std::move(operations); }
    // Whether a button can be pressed now: the link toggle and the arrows
    // always, any other tag when its operation applies.
    bool canPerform(int32_t tag) const;
    // The button of a tag pressed: its operation runs (when it applies), then
    // the menus close, stay (the link toggle, tags past the last) or come back
    // at the last place (the arrows, which step the selection).
    void doEditOperation(int32_t tag) override;

    // ---- Placement beside the selection ----
    static Placement adjustFrameIn(const Rect& selection, const Rect& visible, Size panel)
    {
        return EditMenuController::place(selection, visible, panel);
    }
    // Places the shown menu (the range menu while it is up, else the edit
    // menu) against the rectangle, for a panel of the size given, and keeps
    // the rectangle for scaleEditMenu.
    const Placement& placeMenu(const Rect& selection, const Rect& visible, Size panel);
    // The last placement of either menu, and the rectangle it was placed by.
    const Placement& placement() const;
    const Rect& lastRect() const;
    // After a zoom, the shown menu places itself again against the same
    // selection (scaleLocation); nothing while neither menu is shown.
    void scaleEditMenu(const Rect& visible, Size panel);
    int32_t arrowDirection() const { return placement().arrowDirection; }

    // The first menu's link button: set on or off once the menu exists, off
    // when it hides; the link toggle itself (editLinkOn) is not changed.
    bool linkButton() const { return m_editMenu != nullptr && m_editMenu->linkButton(); }
    void enableEditMenuLink();
    void disableEditMenuLink();
    void setEditMenuVisible(bool visible) { m_editMenuVisible = visible; }
    void setEditMenu2Visible(bool visible) { m_editMenu2Visible = visible; }

private:
    // The panel shown now: the range menu while it is up, else the edit menu.
    EditMenuController* shownMenu() const;
    // The menu leaving gives up this delegate (and its placement); the one
    // coming takes it.
    void handOver(EditMenuController* leaving, EditMenuController* coming);

    std::unique_ptr<EditMenuController> m_editMenu;
    std::unique_ptr<EditMenu2Controller> m_editMenu2;
    const EditMenuController* m_lastPlaced = nullptr;
    bool m_editMenuVisible = false;
    bool m_editMenu2Visible = false;
    bool m_editLinkOn = false;
    bool m_shouldShowPopups = true;
    Rect m_lastLocation;
    int32_t m_lastPage = 0;
    int32_t m_showCount = 0;
    Operations m_operations;
};

}  // namespace tessarel
