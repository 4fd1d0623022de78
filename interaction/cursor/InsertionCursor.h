#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "interaction/cursor/VABar.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class LMStaff;
class Navigation;
class PageDisplay;
class ScoreView;
class ScoreWindowControls;
class StepEntry;

// Where the score's input cursor stands on the page: the insertion bar on the
// cursor's staff at the x of its beat, placed again after every step, and the
// bar's buttons. Only the bar's old and new areas are marked for redrawing.
// While the window's alignment toggle is off nothing is placed or drawn.
class InsertionCursor {
public:
    InsertionCursor(ScoreView& score, Navigation& navigation, StepEntry& entry, const ScoreWindowControls& controls)
        : m_score(&score), m_navigation(&navigation), m_entry(&entry), m_controls(&controls)
    {
    }

    const VABar& vABar() const { return m_bar; }
    bool placed() const { return m_placed; }

    // Places the bar for the current position and scrolls it into view; a
    // staff the measure's system does not show (hidden there) leaves the bar
    // where it was. The NoScroll form never scrolls.
    void setCursor();
    void setCursorNoScroll();
    // The area of the page to scroll into view for a bar: the bar widened by
    // 60 points on either side, none when the visible area (page points)
    // already holds it or is empty.
    static std::optional<Rect> scrollTarget(const Rect& visible, const Rect& bar);
    // The window's visible area of the current page and its scrolling, both
    // in page points; without them the bar never scrolls.
    void setScrolling(std::function<Rect()> visible, std::function<void(const Rect&)> scrollRectToVisible)
    {
        m_visible = std::move(visible);
        m_scrollRectToVisible = std::move(scrollRectToVisible);
    }
    // Whether the palette's image size is locked; unlocked, the size of new
    // objects follows the staff the bar moves onto.
    void setImageSizeIsLocked(bool locked) { m_imageSizeIsLocked = locked; }
    // Told the measure index and beat, from 0, wherever the bar is placed.
    void setCursorReport(std::function<void(int32_t, float)> report) { m_cursorReport = std::move(report); }
    // The control panel's follow-cursor option.
    void setJumpToVABar(bool on) { m_jumpToVABar = on; }
    // As positionCursorOnStaffAtMeasureAtBeat, but nothing when the cursor
    // already stands there.
    void repositionCursorOnStaffAtMeasureAtBeat(const LMStaff& staff, int32_t measure, float beat);
    void positionCursorOnStaffAtMeasureAtBeat(const LMStaff& staff, int32_t measure, float beat);
    // The score position under a point of the current page, its beat inside
    // the measure and on a quarter of a beat.
    void positionCursor(Point point);
    // Runs the bar button under the point; false when none was hit or the bar
    // is hidden, so the click goes on to the page's tool.
    bool checkVABox(Point point);
    // The bar's rest button: a rest of the command's length at the cursor.
    void scoreInsertRest();
    // The bar's sharp and flat buttons: the selected notes' accidentals a step
    // up or down.
    void scoreAccidentalUp();
    void scoreAccidentalDown();

    // ---- Dragging the bar by its grab box ----
    // The bar stands this far left of the mouse while it is dragged, so the
    // hand holding it does not hide the staff under it.
    static constexpr double dragOffset = -40.0;
    // The grab box was pressed at a point: the bar shows it is held and
    // follows the mouse from here.
    void dragVABar(Point point);
    bool dragging() const { return m_dragging; }
    // The mouse moved or was released while held; the release lets go and
    // places the cursor for good.
    void dragTo(Point point);
    void endDrag(Point point);
    // In multi-page display, a mouse (a point of the tracked page) that
    // leaves its page sideways slides to the neighbouring page: the mouse
    // continues 4 points inside it and the page becomes the one tracked.
    // False, and nothing changed, at the first and the last page or inside
    // the page. The y never changes.
    bool checkPageBoundaries(PageDisplay& display, int32_t& page, Point& mouse) const;

    // The bar's place is drawn again (after its toggle or the tuplet it
    // shows changed).
    void redrawBar() const;

    // The bar in the page's drawing pass, while it is shown.
    void drawVABar(Canvas& canvas, Drawer& drawer) const;

private:
    ScoreView* m_score;
    Navigation* m_navigation;
    StepEntry* m_entry;
    const ScoreWindowControls* m_controls;
    VABar m_bar;
    bool m_placed = false;
    bool m_dragging = false;
    Point m_lastDrag;
    std::function<Rect()> m_visible;
    std::function<void(const Rect&)> m_scrollRectToVisible;
    std::function<void(int32_t, float)> m_cursorReport;
    bool m_jumpToVABar = true;
    bool m_imageSizeIsLocked = false;
    void place(bool scroll);
};

}  // namespace tessarel
