#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "interaction/tools/ControlPointDrag.h"
#include "editing/entry/Scrawl.h"
#include "interaction/tools/SelectionDrag.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Chooser;
class InsertionCursor;
class LMImage;
class LMSlur;
class StepEntry;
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
        PageText = 4,
        Lyrics = 5,
        MeasureText = 6,
        Arpeggio = 7,
        GraphicBeam = 8,
        MaxText = 9,
        Slur = 10,
        Hairpin = 11,
        Trill = 12,
        MeasureRest = 13,
        Octava = 14,
        Tuplet = 15,
        Line = 16,
        Box = 17,
        Oval = 18,
        Curve = 19,
        QuickScrawl = 20,
        FwdText = 21,
        PFwdText = 22,
        GFwdText = 23,
        LFwdText = 24,
        KillFwdText = 25,
        Slur5 = 26,
        OpenFreehand = 27,
        ClosedFreehand = 28,
    };
    // A freehand shape takes no more points than this.
    static constexpr int32_t maxFreehandPoints = 32;
    // How far left of the pointer the cursor bar is dragged by its grab box.
    static constexpr double barDragOffset = -40.0;

    PageTools(ScoreView& score, PageDisplay& display, int32_t pageNumber);
    ~PageTools();
    PageTools(const PageTools&) = delete;
    PageTools& operator=(const PageTools&) = delete;

    int32_t pageNumber() const { return m_pageNumber; }
    void setPageNumber(int32_t page) { m_pageNumber = page; }
    void setGridOn(bool on) { m_gridOn = on; }
    bool gridOn() const { return m_gridOn; }
    // The object-entry engine the insert, line and quick-scrawl tools create
    // through; without one they create nothing.
    void setChooser(Chooser* chooser) { m_chooser = chooser; }
    Chooser* chooser() const { return m_chooser; }
    // The score's insertion cursor: the cursor tools place it, its bar's boxes
    // take the clicks that hit them, and a note is inserted only within its
    // height. Without one every click goes to the tool.
    void setInsertionCursor(InsertionCursor* cursor) { m_cursor = cursor; }
    // Step entry moves the cursor past what the insert tool and the quick
    // scrawls entered; without it the cursor stays.
    void setStepEntry(StepEntry* entry) { m_stepEntry = entry; }
    // What a recognised scrawl asks for: a note or rest code to enter at the
    // cursor, or a command 1000-1003 (play, accidental -1, 0, +1). Without
    // one the engine enters the note or rest and the editor sets the
    // accidentals.
    void setScrawlAction(std::function<void(int32_t)> action) { m_scrawlAction = std::move(action); }
    void setSound(ControlPointDrag::Sound sound) { m_sound = std::move(sound); }

    // The mode a press runs with the modifiers held.
    static int32_t effectiveMode(int32_t mode, uint32_t modifiers);
    // The end point held to the eight compass directions around the start.
    static void constrainLine(Point& end, Point start);

    // A press while a gesture is still tracking (the slur, curve, five-point
    // slur and freehand tools span several clicks) goes to that gesture.
    void mouseDown(const ToolMouseEvent& event);
    // Moves with the button down, and for the gestures that follow the mouse
    // after a release (followsMouseMoved) moves with the button up as well.
    void mouseDragged(const ToolMouseEvent& event);
    void mouseUp(const ToolMouseEvent& event);
    bool tracking() const { return m_gesture != Gesture::None; }
    // Whether the window should send the moves of the mouse without a button.
    bool followsMouseMoved() const { return m_gesture == Gesture::Shape; }
    // Drags the cursor bar by its grab box (dragVABar): the cursor tool with
    // the pointer taken 40 points left of where it is.
    void dragVABar(const ToolMouseEvent& event);
    // Whether an insert click may create at that height: anything but a note
    // anywhere, a note only within the height of the cursor bar.
    bool checkVerticalPos(Point point);
    // A lyric selected alone (first) goes into the command for editing, with
    // "-" for its dash or "_" for its extender, while lyrics are edited.
    void checkLyric();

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
    enum class Gesture { None, Insert, AddRect, RubberBand, DragImage, DragSelection, Range, Line, Shape, Scrawl, Cursor };

    void insertProc(const ToolMouseEvent& event);
    void insertDragged(const ToolMouseEvent& event);
    void insertUp();
    // The inserted object's first point to q (moveAndPlayAndAdjust::).
    void moveAndPlayAndAdjust(Point q);
    void selectProc(const ToolMouseEvent& event);
    void selectUp(const ToolMouseEvent& event);
    void selectScoreProc(const ToolMouseEvent& event);
    // A click on a box of the cursor bar is the bar's: the tool does nothing.
    bool hitsCursorBar(Point point);
    // Modes 1 and 5: the cursor follows the pointer until the release.
    void placeCursorProcWithOffset(const ToolMouseEvent& event, double offset);
    void cursorDragged(const ToolMouseEvent& event);
    // The text tools: a text at the click, ready for typing, no tracking.
    void insertTextProc(const ToolMouseEvent& event, int32_t mode);
    // Line, box, oval, arpeggio, trill, octava, hairpin, graphic beam, measure
    // rest and tuplet: a two-point graphic made at the press whose points
    // follow the mouse by the tool's rule.
    void drawLineProc(const ToolMouseEvent& event, int32_t mode);
    std::shared_ptr<LMImage> createShape(int32_t mode, Point start, bool shift);
    void lineDragged(const ToolMouseEvent& event);
    void boxDragged(Point q);
    void orderedDragged(Point q, bool byX);
    void tupletDragged(Point q);
    // The end of every drawing gesture: the object stays the selection.
    void endDrawing();
    // Slur, curve, five-point slur and freehand shape: gestures of several
    // phases, each ended by a release or a further press.
    void drawShapeProc(const ToolMouseEvent& event, int32_t mode);
    // The procedure of each tool mode, by the name the tool tables know it by.
    void insertDimProc(const ToolMouseEvent& e) { insertTextProc(e, MeasureText); }
    void insertMaxProc(const ToolMouseEvent& e) { insertTextProc(e, MaxText); }
    void insertFWDProc(const ToolMouseEvent& e) { insertTextProc(e, FwdText); }
    void insertPFWDProc(const ToolMouseEvent& e) { insertTextProc(e, PFwdText); }
    void insertGFWDProc(const ToolMouseEvent& e) { insertTextProc(e, GFwdText); }
    void insertLFWDProc(const ToolMouseEvent& e) { insertTextProc(e, LFwdText); }
    void insertKillFWDProc(const ToolMouseEvent& e) { insertTextProc(e, KillFwdText); }
    void drawArpProc(const ToolMouseEvent& e) { drawLineProc(e, Arpeggio); }
    void drawBeamProc(const ToolMouseEvent& e) { drawLineProc(e, GraphicBeam); }
    void drawCrescProc(const ToolMouseEvent& e) { drawLineProc(e, Hairpin); }
    void drawTrillProc(const ToolMouseEvent& e) { drawLineProc(e, Trill); }
    void drawMRestProc(const ToolMouseEvent& e) { drawLineProc(e, MeasureRest); }
    void drawOctProc(const ToolMouseEvent& e) { drawLineProc(e, Octava); }
    void drawTupletProc(const ToolMouseEvent& e) { drawLineProc(e, Tuplet); }
    void drawRectProc(const ToolMouseEvent& e) { drawLineProc(e, Box); }
    void drawCircleProc(const ToolMouseEvent& e) { drawLineProc(e, Oval); }
    void drawSlurProc(const ToolMouseEvent& e) { drawShapeProc(e, Slur); }
    void drawCurveProc(const ToolMouseEvent& e) { drawShapeProc(e, Curve); }
    void drawSlur5Proc(const ToolMouseEvent& e) { drawShapeProc(e, Slur5); }
    void drawFreehandProc(const ToolMouseEvent& e, bool closed)
    {
        drawShapeProc(e, closed ? ClosedFreehand : OpenFreehand);
    }
    void shapeMoved(const ToolMouseEvent& event);
    void shapePressed(const ToolMouseEvent& event);
    void shapeReleased();
    // A slur drawn right to left turned round, its start left of its end.
    void startSlurAtItsLeftEnd(LMSlur& slur);
    void endShape();
    void quickScrawlProc(const ToolMouseEvent& event);
    void scrawlUp();
    // After a note or rest was filed: the cursor past the last piece entered
    // (unless asked to stay) and the bar where the cursor now is.
    void advanceCursorPast(const std::shared_ptr<LMImage>& last, bool stay);
    void startRubberBand(Point point);
    void takeActiveImage(const std::shared_ptr<LMImage>& image);

    ScoreView& m_score;
    PageDisplay& m_display;
    int32_t m_pageNumber = 0;
    bool m_gridOn = false;
    Chooser* m_chooser = nullptr;
    InsertionCursor* m_cursor = nullptr;
    StepEntry* m_stepEntry = nullptr;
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
    // The shape tools' phase (from 1) and, for freehand shapes, the points
    // fixed so far and the last of them.
    int32_t m_phase = 0;
    int32_t m_fixedPoints = 0;
    Point m_lastFixed;
    double m_cursorOffset = 0.0;
    Scrawl m_scrawl;
    std::vector<Point> m_scrawlPath;
    int32_t m_lastScrawl = 0;
};

}  // namespace tessarel
