#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editing/ControlPointDrag.h"
#include "editing/Scrawl.h"
#include "editing/SelectionDrag.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Chooser;
class LMImage;
class PageDisplay;
class ScoreView;

// One mouse event as the tools see it: the point in page points of the page
// pressed on (y upwards), the modifier flags (MouseModifiers) and the clicks.
struct ToolMouseEvent {
    Point point;
    uint32_t modifiers = 0;
    int32_t clickCount = 1;
};

// The mouse tools of one page of a score. A press runs the tool of the score's
// tool mode (with the modifier keys: Command places the cursor, Option selects,
// both draw a quick scrawl), the moves feed it and the release ends it, so a
// gesture is the same sequence of points whether a window or a test sends it.
class PageTools {
public:
    // Tool modes the tools know by number.
    enum Mode : int32_t {
        Insert = 0,
        PlaceCursor = 1,
        Select = 2,
        SelectRange = 3,
        Lyrics = 5,
        Arpeggio = 7,
        Trill = 12,
        Octava = 14,
        Line = 16,
        Box = 17,
        Oval = 18,
        QuickScrawl = 20,
    };

    PageTools(ScoreView& score, PageDisplay& display, int32_t pageNumber);
    ~PageTools();
    PageTools(const PageTools&) = delete;
    PageTools& operator=(const PageTools&) = delete;

    int32_t pageNumber() const { return m_pageNumber; }
    void setPageNumber(int32_t page) { m_pageNumber = page; }
    void setGridOn(bool on) { m_gridOn = on; }
    // The object-entry engine the insert, line and quick-scrawl tools create
    // through; without one they create nothing.
    void setChooser(Chooser* chooser) { m_chooser = chooser; }
    // What a recognised scrawl asks for: a note or rest code to enter at the
    // cursor, or a command 1000-1003 (play, accidental -1, 0, +1).
    void setScrawlAction(std::function<void(int32_t)> action) { m_scrawlAction = std::move(action); }
    void setSound(ControlPointDrag::Sound sound) { m_sound = std::move(sound); }

    // The mode a press runs with the modifiers held.
    static int32_t effectiveMode(int32_t mode, uint32_t modifiers);
    // The end point held to the eight compass directions around the start.
    static void constrainLine(Point& end, Point start);

    void mouseDown(const ToolMouseEvent& event);
    void mouseDragged(const ToolMouseEvent& event);
    void mouseUp(const ToolMouseEvent& event);
    bool tracking() const { return m_gesture != Gesture::None; }

    // The object being drawn or inserted, while the button is down.
    LMImage* activeImage() const { return m_activeImage.get(); }
    // The stroke of the quick scrawl being drawn, for the drawing pass.
    const std::vector<Point>& quickScrawlPath() const { return m_scrawlPath; }
    const Scrawl& scrawl() const { return m_scrawl; }
    // The template number of the last finished scrawl.
    int32_t lastScrawl() const { return m_lastScrawl; }

    // The staff nearest a point and its measure (getPosition:from:).
    struct StaffPosition {
        int32_t measure = 0;
        int32_t gStaffNum = 0;
        bool found = false;
    };
    StaffPosition getPositionFrom(Point point) const;

private:
    enum class Gesture { None, Insert, AddRect, RubberBand, DragImage, DragSelection, Range, Line, Scrawl, Cursor };

    void insertProc(const ToolMouseEvent& event);
    void insertDragged(const ToolMouseEvent& event);
    void insertUp();
    // The inserted object's first point to q (moveAndPlayAndAdjust::).
    void moveAndPlayAndAdjust(Point q);
    void selectProc(const ToolMouseEvent& event);
    void selectUp(const ToolMouseEvent& event);
    void selectScoreProc(const ToolMouseEvent& event);
    // Line, box, oval, arpeggio, trill and octava: a two-point graphic made
    // at the press whose points follow the mouse by the tool's rule.
    void drawLineProc(const ToolMouseEvent& event, int32_t mode);
    void lineDragged(const ToolMouseEvent& event);
    void boxDragged(Point q);
    void orderedDragged(Point q, bool byX);
    void quickScrawlProc(const ToolMouseEvent& event);
    void scrawlUp();
    void startRubberBand(Point point);
    void takeActiveImage(const std::shared_ptr<LMImage>& image);

    ScoreView& m_score;
    PageDisplay& m_display;
    int32_t m_pageNumber = 0;
    bool m_gridOn = false;
    Chooser* m_chooser = nullptr;
    std::function<void(int32_t)> m_scrawlAction;
    ControlPointDrag::Sound m_sound;

    Gesture m_gesture = Gesture::None;
    uint32_t m_downModifiers = 0;
    Point m_start;
    Point m_previous;
    std::shared_ptr<LMImage> m_activeImage;
    std::optional<ControlPointDrag> m_imageDrag;
    std::optional<SelectionDrag> m_selectionDrag;
    bool m_imageMoved = false;
    int32_t m_insertLastNote = 0;
    int32_t m_shapeMode = Line;
    // The ordering rules' running values: the end that stays first, and the
    // pointer's other coordinate of the previous event.
    double m_orderFirst = 0.0;
    double m_orderPrevious = 0.0;
    Rect m_lastBox;
    Scrawl m_scrawl;
    std::vector<Point> m_scrawlPath;
    int32_t m_lastScrawl = 0;
};

}  // namespace tessarel
