/*
 * Stacks panes in one column under a control strip and resizes the window to fit them. Loading
 * gives each pane a fixed place in the ordered list; showing puts it in the visible list, sorted
 * by tag with the lowest tag on top. Showing, hiding and folding move the panes above, adjust the
 * running height `m_maxHeight`, and then grow or shrink the window by the same amount.
 * setInitialState has to run first, because the strip's height it measures enters the later size
 * limits and heights.
 */
#include "interaction/window/InspectorView.h"

#include <algorithm>

#include "interaction/window/TabControlView.h"

namespace tessarel {

// Menu item 0 is taken by the title, so the first loaded pane gets item 1.
InspectorView::InspectorView(const Rect& frame)
    : m_frame(frame)
{
    m_visibleViews.reserve(4);
    m_orderedViews.reserve(4);
    // The pop-up's first item is its title, standing for no pane.
    m_controlMenu.push_back({});
}

// Only the lists are emptied. The panes are plain pointers that the column does not delete.
InspectorView::~InspectorView()
{
    m_visibleViews.clear();
    m_orderedViews.clear();
}

// A function-level static: all columns in the program share these flags, and they outlive any one
// of them.
std::array<bool, InspectorView::maxPanes>& InspectorView::wasOpened()
{
    static std::array<bool, maxPanes> opened {};
    return opened;
}

// ---- The window ----------------------------------------------------------------------------

Rect InspectorView::windowFrame() const
{
    return m_window != nullptr ? m_window->frame() : Rect {};
}

void InspectorView::setWindowFrame(const Rect& frame, bool animate)
{
    if (m_window != nullptr)
        m_window->setFrame(frame, animate);
}

// Keeps the top edge in place, as y is the bottom edge. With y 500 and height 100, a change of 40
// gives y 460 and height 140, and the top stays at 600. A negative change shrinks the frame.
Rect InspectorView::grown(Rect frame, float change)
{
    frame.y -= change;
    frame.height += change;
    return frame;
}

Rect InspectorView::atLeastStrip(const Rect& frame) const
{
    // Hiding never takes the control strip away.
    return frame.height < m_controlHeight ? grown(frame, static_cast<float>(m_controlHeight - frame.height)) : frame;
}

void InspectorView::growWindow(float change, bool animate)
{
    setWindowFrame(grown(windowFrame(), change), animate);
}

// Call this after `m_maxHeight` has changed and before the new frame is set, so that the limits
// already fit the new height.
void InspectorView::setSizeLimits()
{
    if (m_window == nullptr)
        return;
    m_window->setMaxSize({m_controlWidth, static_cast<double>(m_maxHeight + m_controlHeight)});
    m_window->setMinSize({m_controlWidth, m_controlHeight});
}

void InspectorView::setInitialState()
{
    const Rect window = windowFrame();
    // What the window has beyond the column is the strip: a window of 400 with a column of 320
    // gives 80. The window is then shrunk by 320 to the strip alone, as no pane is shown yet.
    m_controlHeight = static_cast<float>(window.height - m_frame.height);
    m_controlWidth = static_cast<float>(m_frame.width - 6.0);
    growWindow(static_cast<float>(m_controlHeight - window.height), false);
    setSizeLimits();
}

// ---- Loading -------------------------------------------------------------------------------

bool InspectorView::appendPane(TaggedBox* pane)
{
    // Every load keeps to the limit: the open flags and the masks have room
    // for 20 panes, no more.
    if (pane == nullptr || activeButtons() >= maxPanes
        || std::find(m_orderedViews.begin(), m_orderedViews.end(), pane) != m_orderedViews.end())
        return false;
    pane->setFrameOrigin({0.0, 0.0});
    m_orderedViews.push_back(pane);
    pane->setInspectorView(this);
    return true;
}

// Adds missing entries up to `item`, so the menu can be filled in any order. Growing the menu may
// move its entries, so do not keep a returned pointer across a call with a higher item.
InspectorMenuItem* InspectorView::menuItem(int item)
{
    if (item < 0 || item > maxPanes)
        return nullptr;
    if (static_cast<std::size_t>(item) >= m_controlMenu.size())
        m_controlMenu.resize(static_cast<std::size_t>(item) + 1);
    return &m_controlMenu[static_cast<std::size_t>(item)];
}

bool InspectorView::loadControlViewMenuItemVisibleCollapse(TaggedBox* pane, int tag, bool visible, bool folded)
{
    // Taken before the pane is appended: with two panes loaded, the next one gets item 3.
    const int item = activeButtons() + 1;
    if (!appendPane(pane))
        return false;
    pane->setTag(tag);
    menuItem(item)->tag = tag;
    if (!visible)
        return true;
    loadView(item, tag, true);
    // Folding comes after showing, so the pane is first placed at its full height and the window
    // then gives back what the fold removed.
    if (folded && isVisible(pane) && !pane->isHidden()) {
        const double removed = pane->performHide();
        growWindow(static_cast<float>(-removed), true);
    }
    return true;
}

bool InspectorView::loadControlViewMenuItemVisible(TaggedBox* pane, int tag, bool visible)
{
    return loadControlViewMenuItemVisibleCollapse(pane, tag, visible, false);
}

bool InspectorView::loadControlViewWithImageAndImageAndRollingAndTip(
    TaggedBox* pane, std::string_view, std::string_view, std::string_view, std::string_view)
{
    // The count before appending is the index the pane will get, which is what paneWithTag looks
    // up.
    const int tag = activeButtons();
    if (!appendPane(pane))
        return false;
    pane->setTag(tag);
    return true;
}

bool InspectorView::loadControlViewWithImageAndImageAndRolling(
    TaggedBox* pane, std::string_view image, std::string_view alternateImage, std::string_view rollingImage)
{
    return loadControlViewWithImageAndImageAndRollingAndTip(pane, image, alternateImage, rollingImage, "");
}

bool InspectorView::loadControlView(TaggedBox* pane)
{
    return appendPane(pane);
}

TaggedBox* InspectorView::paneWithTag(int tag) const
{
    // A tag is its pane's load position; one the column never loaded names nothing.
    if (tag < 0 || tag >= activeButtons())
        return nullptr;
    return m_orderedViews[static_cast<std::size_t>(tag)];
}

void InspectorView::selectFirstTab(TaggedBox& pane) const
{
    if (TabControlView* tabs = pane.tabControl())
        tabs->selectTab(0);
}

void InspectorView::loadView(int item, int tag, bool visible)
{
    TaggedBox* pane = paneWithTag(tag);
    InspectorMenuItem* entry = menuItem(item);
    if (pane == nullptr)
        return;
    selectFirstTab(*pane);
    Rect frame = windowFrame();
    if (visible) {
        // showPane adds the height without checking, so a pane already shown must be kept out here
        // or it would be counted twice.
        if (!isVisible(pane))
            frame = grown(frame, showPane(*pane, tag));
        if (entry != nullptr)
            entry->on = true;
    } else if (entry != nullptr) {
        entry->on = false;
    }
    setSizeLimits();
    setWindowFrame(frame, true);
}

void InspectorView::loadView(int)
{
}

// ---- Showing and hiding ----------------------------------------------------------------------

bool InspectorView::isVisible(const TaggedBox* pane) const
{
    return std::find(m_visibleViews.begin(), m_visibleViews.end(), pane) != m_visibleViews.end();
}

// The caller must make sure the pane is not shown yet. The answer is the height by which the
// window has to grow; the window itself is not touched.
float InspectorView::showPane(TaggedBox& pane, int tag)
{
    const auto height = static_cast<float>(pane.frame().height);
    m_maxHeight += height;
    setPosition(&pane, 0, tag);
    return height;
}

float InspectorView::hidePane(TaggedBox& pane)
{
    const auto found = std::find(m_visibleViews.begin(), m_visibleViews.end(), &pane);
    if (found == m_visibleViews.end())
        return 0.0f;
    const auto height = static_cast<float>(pane.frame().height);
    // Has to come before the erase, since it reads the pane's height through its index and the
    // iterator is invalid afterwards.
    adjustPositionsAbove(static_cast<int>(found - m_visibleViews.begin()));
    m_visibleViews.erase(found);
    m_maxHeight -= height;
    return height;
}

void InspectorView::doClick(int item)
{
    if (item <= 0 || static_cast<std::size_t>(item) >= m_controlMenu.size())
        return;
    InspectorMenuItem& entry = m_controlMenu[static_cast<std::size_t>(item)];
    if (paneWithTag(entry.tag) == nullptr)
        return;
    // The entry is flipped only after the call, which needs the state opposite to the current one.
    showHideView(!entry.on, entry.tag);
    entry.on = !entry.on;
}

void InspectorView::showHideView(bool show, int tag)
{
    TaggedBox* pane = paneWithTag(tag);
    if (pane == nullptr)
        return;
    selectFirstTab(*pane);
    Rect frame = windowFrame();
    if (show) {
        if (!isVisible(pane))
            frame = grown(frame, showPane(*pane, tag));
    } else if (isVisible(pane)) {
        frame = atLeastStrip(grown(frame, -hidePane(*pane)));
    }
    setSizeLimits();
    setWindowFrame(frame, false);
}

// Answers the signed change in height, 0 when the pane is already as wanted, so a caller can add
// up several changes and set the window once.
float InspectorView::showHideViewNoUpdate(bool show, int tag)
{
    TaggedBox* pane = paneWithTag(tag);
    if (pane == nullptr)
        return 0.0f;
    selectFirstTab(*pane);
    if (show)
        return isVisible(pane) ? 0.0f : showPane(*pane, tag);
    return -hidePane(*pane);
}

void InspectorView::configureViews(int mask, int itemCount)
{
    Rect frame = windowFrame();
    if (m_collapseButton) {
        // The window opens first; the mask's change is added to the open height
        // and the window is set once.
        frame.y -= m_controlHeight + m_maxHeight - frame.height;
        // Must use `m_maxHeight` before the loop below changes it. With a strip of 80, panes of
        // 200 and a folded frame at y 500, the frame becomes y 300 and height 280.
        frame.height = m_controlHeight + m_maxHeight;
        m_collapseButton = false;
    }
    float sum = 0.0f;
    const int last = std::min(itemCount, static_cast<int>(m_controlMenu.size()) - 1);
    for (int item = 1; item <= last; ++item) {
        InspectorMenuItem& entry = m_controlMenu[static_cast<std::size_t>(item)];
        // Bit 0 stands for item 1, so mask 5 wants items 1 and 3. The bound keeps the shift inside
        // a signed int; items beyond it count as not wanted.
        const bool wanted = item - 1 < 31 && (mask & (1 << (item - 1))) != 0;
        if (wanted && !entry.on) {
            sum += showHideViewNoUpdate(true, entry.tag);
            entry.on = true;
        } else if (!wanted && entry.on) {
            sum += showHideViewNoUpdate(false, entry.tag);
            entry.on = false;
        }
    }
    frame.y -= sum;
    frame.height += sum;
    setSizeLimits();
    setWindowFrame(frame, false);
}

// Takes the pane out of the visible list only. It stays in the ordered list, so the other panes
// keep their positions there.
void InspectorView::removePane(int tag)
{
    TaggedBox* pane = findViewWithTag(tag);
    if (pane == nullptr)
        return;
    const Rect frame = atLeastStrip(grown(windowFrame(), -hidePane(*pane)));
    setSizeLimits();
    setWindowFrame(frame, true);
}

// ---- Collapsing ------------------------------------------------------------------------------

void InspectorView::collapse()
{
    // A set `m_collapseButton` means the strip alone is showing. The difference to the present
    // height is applied, so repeating the call changes nothing.
    const float height = m_collapseButton ? m_controlHeight : m_controlHeight + m_maxHeight;
    growWindow(static_cast<float>(height - windowFrame().height), true);
}

void InspectorView::collapseFast()
{
    const float height = m_collapseButton ? m_controlHeight : m_controlHeight + m_maxHeight;
    growWindow(static_cast<float>(height - windowFrame().height), false);
}

void InspectorView::collapseNoUpdate()
{
    growWindow(static_cast<float>(m_controlHeight + m_maxHeight - windowFrame().height), false);
}

void InspectorView::remoteCollapse(bool collapsed)
{
    if (m_collapseButton == collapsed)
        return;
    // Set before the call, because collapseFast reads it to choose the height.
    m_collapseButton = collapsed;
    collapseFast();
}

void InspectorView::collapseAll(bool open)
{
    auto& opened = wasOpened();
    float sum = 0.0f;
    if (open) {
        for (std::size_t i = 0; i < m_visibleViews.size() && i < opened.size(); ++i) {
            // A pane opened by hand since keeps its height.
            TaggedBox* pane = m_visibleViews[i];
            if (opened[i] && pane->isHidden())
                sum -= static_cast<float>(pane->performShow());
        }
    } else {
        for (std::size_t i = m_visibleViews.size(); i-- > 0;) {
            TaggedBox* pane = m_visibleViews[i];
            const bool isOpen = !pane->isHidden();
            // Recorded before the fold below changes the state. The flags go by position among the
            // visible panes, not by tag.
            if (i < opened.size())
                opened[i] = isOpen;
            if (isOpen)
                sum -= static_cast<float>(pane->performHide());
        }
    }
    growWindow(sum, false);
}

void InspectorView::collapseAllExcept(TaggedBox& pane)
{
    float sum = 0.0f;
    for (std::size_t i = m_visibleViews.size(); i-- > 0;) {
        TaggedBox* each = m_visibleViews[i];
        if (each != &pane && !each->isHidden())
            sum -= static_cast<float>(each->performHide());
    }
    growWindow(sum, false);
}

// ---- Pane callbacks --------------------------------------------------------------------------

void InspectorView::viewDidCollapseWithUpdate(TaggedBox& pane, double delta, bool update)
{
    // A pane folded while not shown changes nothing the column holds.
    if (!isVisible(&pane))
        return;
    // Panes before this one lie above it and follow its lower edge. For a fold of 40 they move
    // down 40, `m_maxHeight` loses 40, and with `update` the window shrinks by 40; a negative
    // delta does the reverse.
    for (TaggedBox* each : m_visibleViews) {
        if (each->tag() == pane.tag())
            break;
        each->setFrameOrigin({each->frame().x, each->frame().y - delta});
    }
    m_maxHeight -= static_cast<float>(delta);
    if (update)
        growWindow(static_cast<float>(-delta), false);
}

void InspectorView::viewDidCollapse(TaggedBox& pane, double delta)
{
    viewDidCollapseWithUpdate(pane, delta, true);
}

void InspectorView::viewDidCollapse(TaggedBox& pane, double, double delta)
{
    viewDidCollapseWithUpdate(pane, delta, false);
}

// ---- Arithmetic ------------------------------------------------------------------------------

void InspectorView::setPosition(TaggedBox* pane, int, int tag)
{
    if (pane == nullptr || isVisible(pane))
        return;
    const double height = pane->frame().height;
    double below = 0.0;
    // Walks from the bottom pane up. With tag 0 at height 100 and tag 2 at height 50, a new tag 1
    // of height 30 lands at y 50, and tag 0 moves from 50 to 80.
    for (std::size_t i = m_visibleViews.size(); i-- > 0;) {
        TaggedBox* each = m_visibleViews[i];
        if (each->tag() > tag)
            below += each->frame().height;
        else
            each->setFrameOrigin({each->frame().x, each->frame().y + height});
    }
    pane->setFrameOrigin({0.0, below});
    addVisibleView(pane);
}

void InspectorView::addVisibleView(TaggedBox* pane)
{
    // Inserts before the first higher tag, which keeps the list in the order that the position
    // arithmetic relies on.
    const auto after = std::find_if(m_visibleViews.begin(), m_visibleViews.end(),
        [pane](const TaggedBox* each) { return each->tag() > pane->tag(); });
    m_visibleViews.insert(after, pane);
}

void InspectorView::adjustPositionsAbove(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_visibleViews.size())
        return;
    const double height = m_visibleViews[static_cast<std::size_t>(index)]->frame().height;
    for (int i = 0; i < index; ++i) {
        TaggedBox* each = m_visibleViews[static_cast<std::size_t>(i)];
        each->setFrameOrigin({each->frame().x, each->frame().y - height});
    }
}

TaggedBox* InspectorView::findViewWithTag(int tag) const
{
    for (TaggedBox* each : m_visibleViews) {
        if (each->tag() == tag)
            return each;
    }
    return nullptr;
}

void InspectorView::calcViews(int& listed, int& hidden) const
{
    for (const TaggedBox* each : m_visibleViews) {
        const long tag = each->tag();
        if (tag < 0 || tag >= 31)
            continue;
        // Adds to what the caller passes in, so both numbers should start at 0. With tags 0 and 2
        // shown and 2 folded, `listed` gains 5 and `hidden` gains 4.
        listed += 1 << tag;
        if (each->isHidden())
            hidden += 1 << tag;
    }
}

void InspectorView::goHome(int senderTag)
{
    if (m_window == nullptr)
        return;
    const Rect screen = m_window->mainScreenFrame();
    Rect frame = windowFrame();
    // Leaves 4 units to the right edge. On a 1440 by 900 screen at the origin, a 200 by 300 window
    // gets x 1236, and y 150 for a nonzero sender, its top at mid-screen, or y 576 for zero.
    frame.x = screen.x + screen.width - (frame.width + 4.0);
    if (senderTag != 0)
        frame.y = screen.y + screen.height * 0.5 - frame.height;
    else
        frame.y = screen.y + screen.height - (frame.height + 24.0);
    setWindowFrame(frame, true);
}

}  // namespace tessarel
