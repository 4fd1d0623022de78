#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "interaction/window/TaggedBox.h"
#include "platform/graphics/Geometry.h"
#include "settings/InspectorPresets.h"

namespace tessarel {

// The floating window an inspector column sits in, as the column moves and
// sizes it. Frames are in screen points with y growing upwards; every frame
// set is displayed at once, animated or not.
class InspectorWindowFrame {
public:
    virtual ~InspectorWindowFrame() = default;
    virtual Rect frame() const = 0;
    virtual void setFrame(const Rect& frame, bool animate) = 0;
    virtual void setMaxSize(const Size& size) = 0;
    virtual void setMinSize(const Size& size) = 0;
    // The screen holding the menu bar, y upwards.
    virtual Rect mainScreenFrame() const = 0;
};

// One check item of the column's pop-up: the tag of the pane it stands for
// (-1 for none) and whether that pane is shown.
struct InspectorMenuItem {
    int tag = -1;
    bool on = false;
    friend bool operator==(const InspectorMenuItem&, const InspectorMenuItem&) = default;
};

// An inspector window's column of collapsible panes, without the toolkit. Up
// to 20 panes are loaded, each tagged with its load position; the shown ones
// stand top to bottom in ascending tag order under a control strip (the pane
// with the greatest tag on the bottom edge, y growing upwards), and the window
// is always as tall as the strip and the shown panes, its top edge kept. A
// pop-up of check items shows and hides panes, a collapse button folds the
// window to its strip, and folding every pane remembers (once for the whole
// program) which were open so that opening all brings back only those. The
// panes are not owned.
class InspectorView : public InspectorBoxLayout, public InspectorPaneView {
public:
    static constexpr int maxPanes = 20;
    static constexpr float initialControlHeight = 24.0f;

    explicit InspectorView(const Rect& frame = {});
    ~InspectorView() override;
    InspectorView(const InspectorView&) = delete;
    InspectorView& operator=(const InspectorView&) = delete;

    // Panes show through the column: it paints nothing of its own.
    bool isOpaque() const { return false; }
    bool isFlipped() const { return false; }
    const Rect& frame() const { return m_frame; }
    void setFrame(const Rect& frame) { m_frame = frame; }
    void setWindow(InspectorWindowFrame* window) { m_window = window; }
    InspectorWindowFrame* window() const { return m_window; }

    // Measures the strip as the window's height less the column's, and sizes
    // the window to the strip alone. Run once, before any pane is loaded.
    void setInitialState();

    // ---- Loading (each refuses a pane past the 20th and answers whether it took it) ----
    bool loadControlViewMenuItemVisibleCollapse(TaggedBox* pane, int tag, bool visible, bool folded);
    bool loadControlViewMenuItemVisible(TaggedBox* pane, int tag, bool visible);
    // A pane tagged with its load position, with no menu item and not shown;
    // the images and the tip belong to the button strip, not to the column.
    bool loadControlViewWithImageAndImageAndRollingAndTip(TaggedBox* pane, std::string_view image,
        std::string_view alternateImage, std::string_view rollingImage, std::string_view tip);
    bool loadControlViewWithImageAndImageAndRolling(
        TaggedBox* pane, std::string_view image, std::string_view alternateImage, std::string_view rollingImage);
    // A pane appended untagged.
    bool loadControlView(TaggedBox* pane);
    // Shows (or only marks off) a loaded pane at load time through menu item
    // `item`, the window growing at its bottom.
    void loadView(int item, int tag, bool visible);
    void loadView(int index);

    // ---- Showing and hiding ----
    // The pop-up's action: toggles the pane of the chosen item.
    void doClick(int item);
    void showHideView(bool show, int tag);
    // The same, leaving the window to the caller: the height change.
    float showHideViewNoUpdate(bool show, int tag);
    // Shows exactly the panes whose bits the mask sets among the first
    // `itemCount` items; a collapsed window opens first; one frame change.
    void configureViews(int mask, int itemCount) override;
    void removePane(int tag);

    // ---- Collapsing the window, folding the panes ----
    bool collapseButton() const { return m_collapseButton; }
    void setCollapseButton(bool on) { m_collapseButton = on; }
    // The collapse button was clicked: the window folds to its strip when it is
    // on, opens when off.
    void collapse();
    void collapseFast();
    void collapseNoUpdate();
    void remoteCollapse(bool collapsed);
    bool collapseState() const { return m_collapseButton; }
    // On: opens the panes that were open when all were last folded; off: folds
    // every shown pane.
    void collapseAll(bool open);
    void collapseAllExcept(TaggedBox& pane) override;

    // ---- What the panes tell the column ----
    void viewDidCollapse(TaggedBox& pane, double delta) override;
    // The pane shrank by `delta` (grew for a negative one); the window is left
    // to the caller.
    void viewDidCollapse(TaggedBox& pane, double unused, double delta) override;
    void viewDidCollapseWithUpdate(TaggedBox& pane, double delta, bool update);

    // ---- The column's arithmetic ----
    void setPosition(TaggedBox* pane, int count, int tag);
    void addVisibleView(TaggedBox* pane);
    void adjustPositionsAbove(int index);
    TaggedBox* findViewWithTag(int tag) const;
    void calcViews(int& listed, int& hidden) const override;
    int activeButtons() const { return static_cast<int>(m_orderedViews.size()); }

    float maxHeight() const { return m_maxHeight; }
    float controlHeight() const { return m_controlHeight; }
    void setControlHeight(float height) { m_controlHeight = height; }
    float controlWidth() const { return m_controlWidth; }
    const std::vector<TaggedBox*>& visibleViews() const { return m_visibleViews; }
    const std::vector<TaggedBox*>& orderedViews() const { return m_orderedViews; }
    // Item 0 stands for no pane; item k + 1 for the pane loaded k-th.
    const std::vector<InspectorMenuItem>& controlMenu() const { return m_controlMenu; }
    bool isVisible(const TaggedBox* pane) const;

    // Moves the window to the main screen's right edge: its top 24 points below
    // the screen's for a sender tagged 0, else at the screen's middle.
    void goHome(int senderTag);

    // Which shown panes were open when all were last folded, by position in the
    // shown list; one table for every column of the program.
    static std::array<bool, maxPanes>& wasOpened();

private:
    bool appendPane(TaggedBox* pane);
    TaggedBox* paneWithTag(int tag) const;
    void selectFirstTab(TaggedBox& pane) const;
    InspectorMenuItem* menuItem(int item);
    // The shown-list changes of hiding; the height given up.
    float hidePane(TaggedBox& pane);
    float showPane(TaggedBox& pane, int tag);
    Rect windowFrame() const;
    void setWindowFrame(const Rect& frame, bool animate);
    // The frame gains `change` at its bottom, its top edge kept.
    static Rect grown(Rect frame, float change);
    Rect atLeastStrip(const Rect& frame) const;
    void growWindow(float change, bool animate);
    void setSizeLimits();

    Rect m_frame;
    InspectorWindowFrame* m_window = nullptr;
    std::vector<TaggedBox*> m_visibleViews;
    std::vector<TaggedBox*> m_orderedViews;
    std::vector<InspectorMenuItem> m_controlMenu;
    bool m_collapseButton = false;
    float m_maxHeight = 0.0f;
    float m_controlHeight = initialControlHeight;
    float m_controlWidth = 0.0f;
};

}  // namespace tessarel
