#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class EditControllerDelegate;

// One pop-up edit panel beside a selection, without the toolkit: its buttons
// (a title and the tag each sends), where it stands against the selection it
// was last placed by and which way its arrow points, and the link button's
// state. A pressed button goes to the delegate, the score, which runs it.
// This panel is the one of click and rectangle selections; the range panel
// (EditMenu2Controller) differs only in its buttons.
class EditMenuController {
public:
    struct Entry {
        std::string_view title;
        int32_t tag = 0;
    };
    // Where the panel stands (page points, y upwards) and whether its arrow
    // points down at the selection from above (1) or up from below (-1).
    struct Placement {
        Rect frame;
        int32_t arrowDirection = 1;
        friend bool operator==(const Placement&, const Placement&) = default;
    };

    EditMenuController() = default;
    virtual ~EditMenuController() = default;
    EditMenuController(const EditMenuController&) = delete;
    EditMenuController& operator=(const EditMenuController&) = delete;

    // The buttons, in the order shown: this panel's and the range panel's.
    virtual std::span<const Entry> entries() const { return editButtons(); }
    static std::span<const Entry> editButtons();

    // Not owned: the score outlives its panels, and a panel whose score let
    // go of it (null) ignores its buttons.
    EditControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(EditControllerDelegate* delegate) { m_delegate = delegate; }
    // A button of the panel pressed: its tag goes to the delegate.
    void doAction(int32_t tag) const;

    int64_t arrowDirection() const { return m_placement.arrowDirection; }
    void setArrowDirection(int64_t direction) { m_placement.arrowDirection = static_cast<int32_t>(direction); }
    bool linkButton() const { return m_linkButton; }
    void setLinkButton(bool on) { m_linkButton = on; }
    const Rect& lastRect() const { return m_lastRect; }
    void setLastRect(const Rect& rect) { m_lastRect = rect; }
    const Placement& placement() const { return m_placement; }
    // The panel's own size (page points at the current scale); none gives 0 x 0.
    Size viewSize() const { return m_viewSize; }
    void setViewSize(Size size) { m_viewSize = size; }

    // Where a panel of the size given stands against a selection rectangle
    // within the visible part of the page: above it, its bottom 30 points
    // clear, or, when less than 130 points of the view lie above the
    // selection, below it with its origin 130 points under the selection's
    // bottom (the room test takes 100 points for any panel); then held 5
    // points inside the view's left edge, and inside its right edge, which
    // wins for a panel wider than the view.
    static Placement place(const Rect& selection, const Rect& visible, Size panel);
    // Places the panel against the selection and keeps the rectangle.
    const Placement& adjustFrameIn(const Rect& selection, const Rect& visible);
    // After a zoom: placed again against the same selection.
    const Placement& scaleLocation(const Rect& visible) { return adjustFrameIn(m_lastRect, visible); }

private:
    EditControllerDelegate* m_delegate = nullptr;
    Placement m_placement;
    Rect m_lastRect;
    Size m_viewSize;
    bool m_linkButton = false;
};

}  // namespace tessarel
