#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/graphics/Geometry.h"

namespace tessarel {

// The two small menus that pop up beside a selection of one score: the edit
// menu after a click or rectangle selection, the range edit menu after a range
// selection. Here they are descriptions and state, without the toolkit: which
// buttons each has (a title and the tag the score runs), whether each is shown
// and where, the link toggle that makes plain clicks add to the selection, and
// what an operation does to the menus. A window shows them with its own menus
// and hands the chosen tag back to doEditOperation.
//
// Each score has its own menus and its own last place, so a menu stepped along
// in one score never jumps to a place in another.
class EditMenus {
public:
    struct Entry {
        std::string_view title;
        int32_t tag = 0;
    };
    static constexpr int32_t linkTag = 23;
    static constexpr int32_t lastTag = 27;

    // The buttons of each menu, in the order shown.
    static std::span<const Entry> editMenuEntries();
    static std::span<const Entry> editMenu2Entries();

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
    void doEditOperation(int32_t tag);

    // ---- Placement beside the selection ----
    // Where the panel stands against a selection rectangle, within the visible
    // part of the page (both page points, y upwards) for a panel of the size
    // given: above the selection, its bottom 30 points clear of it, or, when
    // less than 130 points of the view lie above the selection, below it with
    // its origin 130 points under the selection's bottom; then held 5 points
    // inside the visible area's left edge, and its right edge (which wins for
    // a panel wider than the view). The arrow points down at the selection
    // from above (1) or up from below (-1).
    struct Placement {
        Rect frame;
        int32_t arrowDirection = 1;
        friend bool operator==(const Placement&, const Placement&) = default;
    };
    static Placement adjustFrameIn(const Rect& selection, const Rect& visible, Size panel);
    // Places the menus against the rectangle and keeps it for scaleEditMenu.
    const Placement& placeMenu(const Rect& selection, const Rect& visible, Size panel);
    const Placement& placement() const { return m_placement; }
    const Rect& lastRect() const { return m_lastRect; }
    // After a zoom, the shown edit menu places itself again against the same
    // selection (scaleLocation); nothing while neither menu is shown.
    void scaleEditMenu(const Rect& visible, Size panel);
    void scaleLocation(const Rect& visible, Size panel) { placeMenu(m_lastRect, visible, panel); }
    int32_t arrowDirection() const { return m_placement.arrowDirection; }

    // The first menu's link button: set on or off while the menu is shown,
    // off when it hides; the link toggle itself (editLinkOn) is not changed.
    bool linkButton() const { return m_linkButton; }
    void enableEditMenuLink()
    {
        if (m_editMenuVisible)
            m_linkButton = true;
    }
    void disableEditMenuLink()
    {
        if (m_editMenuVisible)
            m_linkButton = false;
    }
    void setEditMenuVisible(bool visible) { m_editMenuVisible = visible; }
    void setEditMenu2Visible(bool visible) { m_editMenu2Visible = visible; }

private:
    Placement m_placement;
    Rect m_lastRect;
    bool m_linkButton = false;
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
