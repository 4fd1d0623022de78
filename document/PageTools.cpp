/*
 * Turns the mouse events of one page into gestures that select, insert or draw. mouseDown works
 * out the mode and calls the matching tool, which sets m_gesture once it has something to track;
 * from then on mouseDragged and mouseUp go by m_gesture, not the mode. A tool that declines leaves
 * it at None, and the release is then ignored. Insert and line tools share m_activeImage, while
 * selection drags live in the two optional drag members. The score's edit mode outlasts a gesture,
 * so a range can take two clicks and the next press can drag a shown selection.
 */
#include "document/PageTools.h"

#include <algorithm>
#include <cmath>

#include "document/PageDisplay.h"
#include "document/ScoreView.h"
#include "document/SelectionDisplay.h"
#include "editing/GraphicsEditor.h"
#include "editing/Chooser.h"
#include "app/Controller.h"
#include "model/core/LMImage.h"
#include "model/lines/LMGraphics.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The drawing tools snap y to one staff step of the size new objects take.
double pageToolsSnapY(const ScoreView& score, double y)
{
    // An image size of 24 gives a step of 3.0; x is left alone.
    ControlPointDrag::adjustToGrid(y, static_cast<double>(score.currentImageSize() * 0.125f));
    return y;
}

}  // namespace

PageTools::PageTools(ScoreView& score, PageDisplay& display, int32_t pageNumber)
    : m_score(score)
    , m_display(display)
    , m_pageNumber(pageNumber)
{
}

PageTools::~PageTools() = default;

int32_t PageTools::effectiveMode(int32_t mode, uint32_t modifiers)
{
    const bool command = (modifiers & MouseModifiers::command) != 0;
    const bool option = (modifiers & MouseModifiers::option) != 0;
    // Command replaces the mode before the Select test, so Command with Option reaches the quick
    // scrawl even when the score's own mode is Select.
    const int32_t m = command ? PlaceCursor : mode;
    if (m == Select)
        return m;
    if (option && command)
        return QuickScrawl;
    if (option)
        return Select;
    return m;
}

void PageTools::constrainLine(Point& end, Point start)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    // A level or upright line already lies on a compass direction, and leaving here keeps dy from
    // being a zero divisor below.
    if (dx == 0.0 || dy == 0.0)
        return;
    // From a start of (0, 0), an end of (30, 10) has ratio 3 and becomes (30, 0), while (30, -20)
    // has ratio 1.5 and becomes (20, -20). Ratios of exactly 2 or 0.5 count as diagonal.
    const double r = std::fabs(dx) / std::fabs(dy);
    if (r > 2.0) {
        end.y = start.y;
    } else if (r < 0.5) {
        end.x = start.x;
    } else {
        const double m = std::min(std::fabs(dx), std::fabs(dy));
        end.x = start.x + (dx < 0.0 ? -m : m);
        end.y = start.y + (dy < 0.0 ? -m : m);
    }
}

PageTools::StaffPosition PageTools::getPositionFrom(Point point) const
{
    StaffPosition position;
    position.measure = m_score.findMeasureFromCoords(static_cast<float>(point.x), static_cast<float>(point.y));
    // Without a staff the measure is still filled in, but found stays false and gStaffNum stays 0.
    if (const LMStaff* staff = m_score.closestStaff(static_cast<float>(point.y))) {
        position.gStaffNum = staff->gStaffNum();
        position.found = true;
    }
    return position;
}

void PageTools::mouseDown(const ToolMouseEvent& event)
{
    // A second press during a gesture is dropped, since it would overwrite the start point and the
    // active object of the one under way.
    if (tracking())
        return;
    m_score.setOMDirty(false);
    // A double click on a pedal line adds a pedal-change point there and runs no tool.
    if (event.clickCount == 2 && GraphicsEditor::findClosestPedal(event.point, m_score))
        return;
    const int32_t mode = effectiveMode(m_score.whatFlag(), event.modifiers);
    m_score.setDirty(true);
    if (m_display.cPage() != m_pageNumber)
        m_display.jumpPage(m_pageNumber);
    // The line and box tools test Shift against these flags, so the state at the press holds for
    // the whole gesture, whatever the later events carry.
    m_downModifiers = event.modifiers;
    m_start = event.point;
    m_previous = event.point;
    switch (mode) {
    case Insert:
        insertProc(event);
        break;
    case Select:
        selectProc(event);
        break;
    case SelectRange:
        selectScoreProc(event);
        break;
    case Line:
    case Box:
    case Oval:
    case Arpeggio:
    case Trill:
    case Octava:
        drawLineProc(event, mode);
        break;
    case QuickScrawl:
        quickScrawlProc(event);
        break;
    // Modes without a case here, such as PlaceCursor, start no gesture: tracking() stays false and
    // the release returns at once.
    default:
        break;
    }
}

void PageTools::mouseDragged(const ToolMouseEvent& event)
{
    SelectionDisplay& shown = m_display.selectionDisplay();
    // Also runs for the press of the range tool and for the release point in mouseUp, so the cases
    // have to cope with a point they have already seen.
    switch (m_gesture) {
    case Gesture::Insert:
        insertDragged(event);
        break;
    case Gesture::AddRect:
    case Gesture::RubberBand:
        shown.drawEditRect(event.point);
        break;
    case Gesture::DragImage:
        m_imageDrag->move(event.point, event.modifiers);
        // Once set, this stays set for the gesture: dragging away and back to the start point
        // still counts as a move in selectUp.
        if (event.point != m_start)
            m_imageMoved = true;
        break;
    case Gesture::DragSelection:
        m_selectionDrag->move(event.point, event.modifiers);
        break;
    case Gesture::Range: {
        // The second click's arrow marks the end of the range.
        if (m_score.editMode() == SelectionDisplay::RangeComplete) {
            shown.drawScoreArrow(event.point);
            break;
        }
        // The first click of a range writes the start marks alone, following the pointer until the
        // release.
        const StaffPosition position = getPositionFrom(event.point);
        auto& marks = shown.rangeMarks();
        marks.startMNum = position.measure;
        marks.startStaffNum = position.gStaffNum;
        marks.startX = static_cast<float>(event.point.x);
        m_display.updateCache();
        break;
    }
    case Gesture::Line:
        lineDragged(event);
        break;
    case Gesture::Scrawl:
        // back() needs a point in the path; quickScrawlProc puts the press point there before the
        // gesture begins.
        if (event.point != m_scrawlPath.back()) {
            m_scrawlPath.push_back(event.point);
            // Just the box around the newest segment is redrawn. It is widened by 1 because a
            // level or upright segment would otherwise give a box without height or width.
            m_display.doCacheOnPage(Rect::fromCorners(m_scrawlPath.back(), m_scrawlPath[m_scrawlPath.size() - 2])
                                        .insetBy(-1.0, -1.0),
                m_pageNumber);
        }
        m_scrawl.move(event.point);
        break;
    case Gesture::None:
    case Gesture::Cursor:
        break;
    }
}

void PageTools::mouseUp(const ToolMouseEvent& event)
{
    if (!tracking())
        return;
    // The release point is handled as a last move, so the result ends where the button came up
    // even if no drag event reported that spot.
    mouseDragged(event);
    const Gesture ended = m_gesture;
    // Cleared before the closing step, so tracking() is already false when that step calls the
    // engine or the scrawl action.
    m_gesture = Gesture::None;
    SelectionDisplay& shown = m_display.selectionDisplay();
    switch (ended) {
    case Gesture::Insert:
        insertUp();
        break;
    case Gesture::AddRect:
        shown.endEditRect();
        m_score.addImageFromRect(shown.lastRect());
        shown.graySelectedNotes(m_pageNumber);
        break;
    case Gesture::RubberBand:
    case Gesture::DragImage:
    case Gesture::DragSelection:
        selectUp(event);
        break;
    case Gesture::Range:
        // The release of the first click collects nothing, because the end marks belong to the
        // second click.
        if (m_score.editMode() == SelectionDisplay::RangeComplete) {
            const auto& marks = shown.rangeMarks();
            m_score.collectImagesFromTo(
                marks.startMNum, marks.startStaffNum, marks.startX, marks.endMNum, marks.endStaffNum, marks.endX);
            shown.grayNotes(m_pageNumber);
            m_display.updateCache();
        }
        break;
    case Gesture::Line:
        if (m_activeImage != nullptr)
            m_score.setNeedsDisplayInRect(m_activeImage->getExtendedEraseRect());
        m_activeImage = nullptr;
        m_score.setEditMode(SelectionDisplay::None);
        break;
    case Gesture::Scrawl:
        scrawlUp();
        break;
    case Gesture::None:
    case Gesture::Cursor:
        break;
    }
}

// ---- Insert tool ----

void PageTools::insertProc(const ToolMouseEvent& event)
{
    if (m_chooser == nullptr)
        return;
    Point p = event.point;
    m_chooser->collectPoints(p, m_score);
    Controller* controller = m_score.controller();
    // The activity set here lasts until insertUp puts it back to 0, so the exit below for a
    // missing image has to reset it as well.
    if (controller != nullptr)
        controller->setActivity(7);
    auto image = m_chooser->chooseImage(m_score);
    if (image == nullptr) {
        if (controller != nullptr)
            controller->setActivity(0);
        return;
    }
    takeActiveImage(image);
    // Forgetting the last key lets the first pitch of this insertion sound even if it equals that
    // of the previous one.
    m_insertLastNote = 0;
    ControlPointDrag::adjustToImageGrid(*image, p, m_gridOn);
    if (isAnyNote(image->routineCode())) {
        // A note keeps the x it has after the grid adjustment and takes just its height from the
        // press. This x also goes into m_previous, which insertDragged uses to hold the column.
        p.x = image->x1();
        moveAndPlayAndAdjust(p);
    }
    m_previous = p;
    m_gesture = Gesture::Insert;
}

void PageTools::moveAndPlayAndAdjust(Point q)
{
    LMImage& image = *m_activeImage;
    // The old area is taken before the move and joined with the new one afterwards, so the redraw
    // covers both where the object was and where it is now.
    const Rect old = image.getExtendedEraseRect();
    image.adjustToNewPoint(q);
    image.calcOffsets();
    ControlPointDrag::calcValuesInMove(image);
    if (auto* note = dynamic_cast<LMNote*>(&image); note != nullptr && isAnyNote(note->routineCode())) {
        // The key is read after the values are recalculated, and a sound is asked for only when it
        // differs: keys 60, 60, 62 give two calls, for 60 and 62.
        if (note->keyNote() != m_insertLastNote && m_sound.changeNote)
            m_sound.changeNote(note->keyNote());
        m_insertLastNote = note->keyNote();
    }
    m_score.setNeedsDisplayInRect(old.united(image.getExtendedEraseRect()));
}

void PageTools::insertDragged(const ToolMouseEvent& event)
{
    LMImage& image = *m_activeImage;
    Point q = event.point;
    ControlPointDrag::adjustToImageGridY(image, q, m_gridOn);
    // Notes and rests slide up and down only; other objects follow the pointer in x too.
    if (isANoteOrRest(image.routineCode()))
        q.x = m_previous.x;
    if (q == m_previous)
        return;
    moveAndPlayAndAdjust(q);
    m_previous = q;
}

void PageTools::insertUp()
{
    // Taking the reference out of the member makes activeImage() return null before the engine
    // places the object, while this local one keeps it alive to the end.
    const std::shared_ptr<LMImage> image = std::move(m_activeImage);
    m_activeImage = nullptr;
    if (isAnyNote(image->routineCode()) && m_sound.noteOff)
        m_sound.noteOff();
    if (Controller* controller = m_score.controller())
        controller->setActivity(0);
    m_score.setNeedsDisplayInRect(image->getExtendedEraseRect());
    if (isANoteOrRest(image->routineCode()) && m_chooser != nullptr) {
        // The engine files it, ties or fills its length and moves the cursor.
        m_chooser->placeCreatedImage(m_score);
        return;
    }
    // Reached by objects other than notes and rests, which do not go through the engine's placing
    // step.
    m_display.imageToCache(*image);
}

// ---- Select tool ----

void PageTools::startRubberBand(Point point)
{
    // If the display refuses to begin a rectangle, no gesture starts and the release does nothing.
    if (m_display.selectionDisplay().beginEditRect(point, m_pageNumber))
        m_gesture = Gesture::RubberBand;
}

void PageTools::selectProc(const ToolMouseEvent& event)
{
    SelectionDisplay& shown = m_display.selectionDisplay();
    const Point p = event.point;
    // Shift adds a rectangle while there is room for one more. With maxCompleted rectangles
    // already present, the press falls through and is treated as a plain one.
    if ((event.modifiers & MouseModifiers::shift) != 0 && shown.numRects() <= SelectionDisplay::maxCompleted - 1) {
        if (shown.beginEditRect(p, m_pageNumber))
            m_gesture = Gesture::AddRect;
        return;
    }
    if (m_score.editMode() == SelectionDisplay::RectsShown) {
        m_selectionDrag.emplace(m_score, shown, m_pageNumber);
        m_selectionDrag->setGridOn(m_gridOn);
        // A press the selection drag does not accept drops the shown rectangles, resets the edit
        // mode and carries on below as a fresh selection at the same point.
        if (m_selectionDrag->press(p, event.modifiers)) {
            m_gesture = Gesture::DragSelection;
            return;
        }
        m_selectionDrag.reset();
        shown.removeEditRectAndReset();
        m_score.setEditMode(SelectionDisplay::None);
    }
    // Any other open edit mode, such as a range waiting for its second click, is left undisturbed.
    if (m_score.editMode() != SelectionDisplay::None)
        return;
    m_score.findImage(p);
    if (m_score.editList().empty()) {
        startRubberBand(p);
        return;
    }
    shown.graySelectedNotes(m_pageNumber);
    // findImage has put what lies under the pointer into the edit list; its first entry becomes
    // the object to drag. Grid, display and sound are handed over before press() starts the drag.
    m_imageDrag.emplace(m_score, m_score.editList().front());
    m_imageDrag->setGridOn(m_gridOn);
    m_imageDrag->setDisplay(&m_display, m_pageNumber);
    m_imageDrag->setSound(m_sound);
    m_imageDrag->press(p, event.modifiers);
    m_imageMoved = false;
    m_gesture = Gesture::DragImage;
}

void PageTools::selectUp(const ToolMouseEvent& event)
{
    (void)event;
    SelectionDisplay& shown = m_display.selectionDisplay();
    // The three select gestures are told apart by which drag member holds a value, and neither
    // means a rubber band. Both must therefore be reset when they end, or the next release would
    // take the wrong branch.
    if (m_selectionDrag) {
        m_selectionDrag->release();
        m_selectionDrag.reset();
    } else if (m_imageDrag) {
        m_imageDrag->release();
        m_imageDrag.reset();
        shown.removeEditRectAndReset();
        // A click that moved nothing shows what it selected as its edit
        // rectangle, so the next press inside it drags the selection.
        if (!m_imageMoved) {
            m_score.setEditMode(SelectionDisplay::None);
            shown.showSelectedNotes(m_pageNumber);
            return;
        }
    } else {
        shown.endEditRect();
        m_score.findImageFromRect(shown.lastRect());
        shown.graySelectedNotes(m_pageNumber);
        return;
    }
    // Only a drag that reached the Dragged mode clears the rectangles here; otherwise the
    // selection drag leaves the edit mode as it is.
    if (m_score.editMode() == SelectionDisplay::Dragged) {
        shown.removeEditRectAndReset();
        m_score.setEditMode(SelectionDisplay::None);
    }
}

// ---- Range tool ----

void PageTools::selectScoreProc(const ToolMouseEvent& event)
{
    SelectionDisplay& shown = m_display.selectionDisplay();
    // The first press clears the selection and opens a range, the second completes it. A press in
    // any other mode, RangeComplete included, opens a new range.
    if (m_score.editMode() == SelectionDisplay::RangeStarted) {
        m_score.setEditMode(SelectionDisplay::RangeComplete);
    } else {
        m_score.clearEditListAndUpdate();
        shown.removeEditRect();
        m_score.setEditMode(SelectionDisplay::RangeStarted);
    }
    m_gesture = Gesture::Range;
    // The press is fed through as a move so that a click without dragging sets its mark at once.
    // m_gesture has to be set first, because mouseDragged chooses by it.
    mouseDragged(event);
}

// ---- Line tool ----

void PageTools::takeActiveImage(const std::shared_ptr<LMImage>& image)
{
    m_activeImage = image;
    // The edit list is emptied before the append, which leaves the new object as its single entry.
    m_score.clearEditListAndUpdate();
    m_score.setNeedsDisplayInRect(image->getExtendedEraseRect());
    m_score.appendToEditList(image);
    image->setIsSelected(true);
}

void PageTools::drawLineProc(const ToolMouseEvent& event, int32_t mode)
{
    if (m_chooser == nullptr)
        return;
    Point start = event.point;
    start.y = pageToolsSnapY(m_score, start.y);
    const auto x = static_cast<float>(start.x);
    const auto y = static_cast<float>(start.y);
    const bool shift = (event.modifiers & MouseModifiers::shift) != 0;
    int32_t code = LMGraphics::lineCode;
    switch (mode) {
    case Box:
        code = LMGraphics::rectangleCode;
        break;
    case Oval:
        code = LMGraphics::ovalCode;
        break;
    case Arpeggio:
        code = LMGraphics::arpeggioCode;
        break;
    case Trill:
        code = LMGraphics::trillCode;
        break;
    case Octava:
        code = shift ? LMGraphics::octavaCode + 1 : LMGraphics::octavaCode;
        break;
    default:
        break;
    }
    // Both ends start at the snapped press point, and the drag then pulls them apart. The tool's
    // state is stored only after creation succeeds, so a refusal starts no gesture.
    auto line = m_chooser->createLine(x, y, x, y, m_score, code);
    if (line == nullptr)
        return;
    m_shapeMode = mode;
    m_start = start;
    m_previous = start;
    // The arpeggio is ordered by height, the trill and octava from left to right, so the
    // coordinate that decides the order is y for the first and x for the others.
    m_orderFirst = mode == Arpeggio ? start.y : start.x;
    m_orderPrevious = mode == Arpeggio ? start.x : start.y;
    m_lastBox = Rect {start.x, start.y, 0.0, 0.0};
    takeActiveImage(line);
    m_gesture = Gesture::Line;
}

void PageTools::lineDragged(const ToolMouseEvent& event)
{
    Point q = event.point;
    // The arpeggio follows the pointer unsnapped.
    if (m_shapeMode != Arpeggio)
        q.y = pageToolsSnapY(m_score, q.y);
    if (m_shapeMode == Box || m_shapeMode == Oval) {
        boxDragged(q);
        return;
    }
    if (m_shapeMode != Line) {
        orderedDragged(q, m_shapeMode != Arpeggio);
        return;
    }
    // m_previous holds the constrained point when Shift is down. Skipping an equal pointer is
    // still right, because constraining a point already on a compass direction gives the same
    // point.
    if (q == m_previous)
        return;
    const Rect old = m_activeImage->getExtendedEraseRect();
    if ((m_downModifiers & MouseModifiers::shift) != 0)
        constrainLine(q, m_start);
    ControlPointDrag::movePoint(*m_activeImage, 2, q);
    ControlPointDrag::calcValuesInMove(*m_activeImage);
    m_score.setNeedsDisplayInRect(old.united(m_activeImage->getExtendedEraseRect()));
    m_previous = q;
}

void PageTools::boxDragged(Point q)
{
    Point lo {std::min(m_start.x, q.x), std::min(m_start.y, q.y)};
    Point hi {std::max(m_start.x, q.x), std::max(m_start.y, q.y)};
    if ((m_downModifiers & MouseModifiers::shift) != 0) {
        // A square or circle: the longer side is cut to the shorter, the
        // start corner kept.
        const double width = hi.x - lo.x;
        const double height = hi.y - lo.y;
        if (width > height) {
            // With a start of (100, 100) and the pointer at (60, 130), width 40 exceeds height 30,
            // so far is 70 and the square spans x 70 to 100 and y 100 to 130.
            const double far = q.x < m_start.x ? m_start.x - height : m_start.x + height;
            lo.x = std::min(m_start.x, far);
            hi.x = std::max(m_start.x, far);
        } else {
            const double far = q.y < m_start.y ? m_start.y - width : m_start.y + width;
            lo.y = std::min(m_start.y, far);
            hi.y = std::max(m_start.y, far);
        }
    }
    const Rect box = Rect::fromCorners(lo, hi);
    // The finished box is compared, not the pointer, because with Shift held many pointer
    // positions give the same square.
    if (box == m_lastBox)
        return;
    m_lastBox = box;
    const Rect old = m_activeImage->getExtendedEraseRect();
    // The first point goes to the low corner and the second to the high one, whichever way the
    // pointer was dragged.
    m_activeImage->adjustToNewPoint(lo);
    ControlPointDrag::movePoint(*m_activeImage, 2, hi);
    ControlPointDrag::calcValuesInMove(*m_activeImage);
    m_score.setNeedsDisplayInRect(old.united(m_activeImage->getExtendedEraseRect()));
}

void PageTools::orderedDragged(Point q, bool byX)
{
    // An unchanged point does nothing, as in every drawing tool.
    if (q == m_previous)
        return;
    m_previous = q;
    // The first point stays the left end (by x) or the lower end (by y).
    const double along = byX ? q.x : q.y;
    const double across = byX ? q.y : q.x;
    const Rect old = m_activeImage->getExtendedEraseRect();
    // By x, from a start of (100, 50) a move to (80, 56) puts the first point at (80, 50) and the
    // second at (100, 56): the old first x becomes the second end, and the first takes the
    // previous event's y.
    if (along < m_orderFirst) {
        const Point first = byX ? Point {along, m_orderPrevious} : Point {m_orderPrevious, along};
        // y1() has to be read here, before adjustToNewPoint moves the first point.
        const double formerFirst = byX ? m_orderFirst : m_activeImage->y1();
        const Point second = byX ? Point {formerFirst, across} : Point {across, formerFirst};
        m_activeImage->adjustToNewPoint(first);
        ControlPointDrag::movePoint(*m_activeImage, 2, second);
        m_orderFirst = along;
    } else {
        ControlPointDrag::movePoint(*m_activeImage, 2, q);
    }
    // Stored after the branch above, which still needs the value of the event before.
    m_orderPrevious = across;
    ControlPointDrag::calcValuesInMove(*m_activeImage);
    m_score.setNeedsDisplayInRect(old.united(m_activeImage->getExtendedEraseRect()));
}

// ---- Quick scrawl ----

void PageTools::quickScrawlProc(const ToolMouseEvent& event)
{
    m_score.setEditMode(SelectionDisplay::Scrawling);
    // The chooser is optional here: the stroke is recorded and recognised without it.
    if (m_chooser != nullptr)
        m_chooser->collectPoints(event.point, m_score);
    m_scrawl.begin(event.point);
    m_scrawlPath.assign(1, event.point);
    m_gesture = Gesture::Scrawl;
}

void PageTools::scrawlUp()
{
    // The template number is kept for lastScrawl(), while the value derived from it decides the
    // action; a value of 0 asks for nothing.
    m_lastScrawl = m_scrawl.finish();
    const int32_t value = Scrawl::quickScrawlImages(m_lastScrawl);
    m_score.setEditMode(SelectionDisplay::None);
    Rect area;
    for (const Point& point : m_scrawlPath)
        area = area.united(Rect {point.x, point.y, 0.0, 0.0}.insetBy(-1.0, -1.0));
    m_display.doCacheOnPage(area, m_pageNumber);
    m_scrawlPath.clear();
    // The action comes last, when the edit mode is back to None and the path is empty, so what it
    // does meets no half-finished scrawl.
    if (value != 0 && m_scrawlAction)
        m_scrawlAction(value);
}

}  // namespace tessarel
