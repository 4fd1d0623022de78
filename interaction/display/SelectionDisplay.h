#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "interaction/menus/EditMenus.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class PageDisplay;
class System;
class ScoreView;

// What one score's pages show of its selection besides the selected objects'
// own colour: the edit rectangles the user swept, the range marks of the range
// tool and the playback flash. Each score's display owns one, so an edit on one
// score never replaces the rectangles or the flash of another.
//
// Rectangle i (0 <= i < numRects) lies on page pageList[i]; while a rubber band
// is dragged (edit mode 7) it lives in slot numRects and counts only once the
// button is released, so 127 rectangles can be completed.
class SelectionDisplay {
public:
    static constexpr int32_t slotCount = 128;
    static constexpr int32_t maxCompleted = slotCount - 1;

    // Edit modes of the score (what the page views show).
    enum EditMode : int32_t {
        None = 0,
        ClickOutside = 2,
        RangeStarted = 3,
        RangeComplete = 4,
        Dragged = 5,
        RectsShown = 6,
        RubberBand = 7,
        Scrawling = 8,
    };

    // The range tool's marks.
    struct RangeMarks {
        int32_t startMNum = 0;
        int32_t startStaffNum = 0;
        float startX = 0.0f;
        int32_t endMNum = 0;
        int32_t endStaffNum = 0;
        float endX = 0.0f;
    };

    // Which measure and beat playback shows flashed; -1 for none.
    struct FlashState {
        int32_t flashMeasure = -1;
        int32_t prevFlashMeasure = -1;
        float flashBeat = -1.0f;
        float prevFlashBeat = -1.0f;
        float flashSubBeat = -1.0f;
    };

    explicit SelectionDisplay(PageDisplay& display);
    PageDisplay& display() const { return m_display; }

    int32_t numRects() const { return m_numRects; }
    const Rect& rectAt(int32_t slot) const { return m_rectList[static_cast<std::size_t>(slot)]; }
    int32_t pageAt(int32_t slot) const { return m_pageList[static_cast<std::size_t>(slot)]; }
    Point startPoint() const { return m_startPoint; }
    void setStartPoint(Point point) { m_startPoint = point; }
    // The last completed rectangle, empty without one.
    Rect lastRect() const;
    RangeMarks& rangeMarks() { return m_range; }
    const RangeMarks& rangeMarks() const { return m_range; }
    FlashState& flashState() { return m_flash; }
    const FlashState& flashState() const { return m_flash; }

    // ---- Rubber band: createEditRect: as press, drag steps and release ----
    // False when no slot is left for another rectangle.
    bool beginEditRect(Point start, int32_t page);
    // One step (drawEditRect:): the band spans the start and the point, its
    // corners taken in single precision.
    void drawEditRect(Point point);
    void endEditRect();

    // ---- Erasing and leaving the edit mode ----
    void undrawEditRect();
    void clearRects() { m_numRects = 0; }
    void removeEditRectAndReset();
    // The common end of an edit; the pop-up edit menus hide with it.
    void removeEditRect()
    {
        removeEditRectAndReset();
        m_menus.hideEditMenu();
    }
    // The area undrawEditRect would redraw; then the rectangles and the edit
    // mode are reset without redrawing.
    Rect calcEditRects(int32_t page);

    // ---- Marking the selection ----
    void grayNotes(int32_t page);
    void graySelectedNotes(int32_t page) { grayNotes(page); }
    void ungrayNotes();
    void regrayNotes();
    // The selection as one rectangle on the page.
    void showSelectedNotes(int32_t page);
    void unShowSelectedNotes();
    void selectEntirePage(int32_t page);

    // Drawing pass: the rectangles of a page (the band too while dragging).
    void drawAllEditRects(Canvas& canvas, int32_t page) const;
    static void fillEditRect(Canvas& canvas, const Rect& rect);
    // The rectangles' fill: translucent over the music, so the notes inside
    // stay readable.
    static constexpr Color selColor {0.2f, 0.2f, 0.4f, 0.1f};

    // ---- Pop-up edit menus ----
    EditMenus& editMenus() { return m_menus; }
    const EditMenus& editMenus() const { return m_menus; }
    // After a gesture of the tool that ran (mode 2 selects, 3 selects a
    // range), released at a point of a page: the select tool's menu beside
    // the last edit rectangle (or the point, for a click), the range menu
    // beside the point once the range is complete; none for an empty selection.
    void showEditMenuAfter(int32_t mode, Point point, int32_t page);

    // ---- Range arrows ----
    // One arrow of the range tool's marks: a bar from top down to bottom
    // (page points, y upwards) with its heads.
    struct ScoreArrow {
        enum class Kind { Start, End, Continue };
        Kind kind = Kind::Start;
        float x = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
        friend bool operator==(const ScoreArrow&, const ScoreArrow&) = default;
    };
    // The end mark follows the pointer (drawScoreArrow:): its measure, staff
    // and x; the whole view is redrawn, as the range may now reach other systems.
    void drawScoreArrow(int32_t endMNum, int32_t endStaffNum, float endX);
    // The same for a point of the page: the measure under it and the staff
    // nearest to it (getPosition:from:). createScoreArrow starts the tracking
    // with the press of the range's second click; each later event of the
    // gesture is one drawScoreArrow.
    void createScoreArrow(Point point) { drawScoreArrow(point); }
    void drawScoreArrow(Point point);
    // What a page shows of the marks: the start arrow while the range waits
    // for its end (edit mode 3), every arrow once it is complete (mode 4),
    // nothing otherwise. In multi-page display a range running on from or to
    // another page shows continuation arrows at the page's ends; a single page
    // shows start and end arrows there instead.
    std::vector<ScoreArrow> scoreArrowsOnPage(int32_t page) const;
    std::vector<ScoreArrow> drawStartScoreArrow(int32_t page) const;
    std::vector<ScoreArrow> drawAllScoreArrows(int32_t page) const;
    // Drawing pass: the arrows of a page in the drawing service's range colour.
    void drawScoreArrows(Canvas& canvas, Drawer& drawer, int32_t page) const;
    // Redraws where the arrows stood (the whole view first in multi-page display).
    void clearScoreArrows();

private:
    ScoreView& score() const;
    // rectList[0] and every further rectangle of the page.
    Rect unionOnPage(int32_t page) const;
    // The single-page arrows of the score's current page.
    std::vector<ScoreArrow> singlePageArrows() const;
    int32_t pageIndexOf(int32_t measure) const;

    PageDisplay& m_display;
    std::array<Rect, slotCount> m_rectList {};
    std::array<int32_t, slotCount> m_pageList {};
    int32_t m_numRects = 0;
    Point m_startPoint;
    RangeMarks m_range;
    FlashState m_flash;
    EditMenus m_menus;
};

}  // namespace tessarel
