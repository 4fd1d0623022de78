#pragma once

#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class TabControlView;
class TaggedBox;

// The inspector that lays its boxes out: told when a box changes height
// (with a redraw, or without one through the three-argument form) and asked
// to collapse every box but one.
class InspectorBoxLayout {
public:
    virtual ~InspectorBoxLayout() = default;
    virtual void viewDidCollapse(TaggedBox& box, double heightRemoved) = 0;
    virtual void viewDidCollapse(TaggedBox& box, double unused, double heightRemoved) = 0;
    virtual void collapseAllExcept(TaggedBox& box) = 0;
};

// The collapsible box of an inspector pane, without the toolkit: its frame
// shrinks by the collapse height (the box's height less its 22-point title)
// when hidden and grows back when shown, keeping its origin and width, and
// the inspector moves the other boxes.
class TaggedBox {
public:
    static constexpr double titleHeight = 22.0;

    // Sets the frame and the collapse height from it (awakeFromNib).
    void awakeFromNib(const Rect& frame);

    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    const Rect& frame() const { return m_frame; }
    // The inspector places the box in its column; the size stays.
    void setFrameOrigin(const Point& origin)
    {
        m_frame.x = origin.x;
        m_frame.y = origin.y;
    }
    double collapseHeight() const { return m_collapseHeight; }
    bool isHidden() const { return m_isHidden; }
    InspectorBoxLayout* inspectorView() const { return m_inspectorView; }
    void setInspectorView(InspectorBoxLayout* inspector) { m_inspectorView = inspector; }
    TabControlView* tabControl() const { return m_tabControl; }
    void setTabControl(TabControlView* control) { m_tabControl = control; }

    // The collapse toggle was set: on opens the box, off collapses it.
    void showHideTab(bool toggleOn);
    // The same, telling the inspector without a redraw.
    void showHideTabNoUpdate(bool toggleOn);
    // Collapse / open from the inspector; the tab strip's toggle follows.
    // Answer the height removed (negative when added).
    double performHide();
    double performShow();

private:
    void resize(double change);

    long m_tag = 0;
    Rect m_frame;
    double m_collapseHeight = 0.0;
    bool m_isHidden = false;
    InspectorBoxLayout* m_inspectorView = nullptr;
    TabControlView* m_tabControl = nullptr;
};

}  // namespace tessarel
