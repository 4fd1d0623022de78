/*
 * Turns the mouse presses, moves and releases on one page into the work of the current tool:
 * placing the cursor, entering notes, selecting, creating text, drawing, or reading a scrawl. A
 * press picks the tool from the score's flag and the modifier keys and runs its proc, which sets
 * m_gesture when the press begins something that lasts; moves and releases then go by m_gesture
 * alone. While an insertion, line or shape is under way, m_activeImage holds its object, so every
 * handler of those gestures relies on it being set. Most gestures end at the first release, but a
 * shape goes on over several clicks until endShape. A press on the cursor's own bar is taken
 * before the tool acts, whichever tool is on.
 */
#include "interaction/tools/PageTools.h"

#include <algorithm>
#include <cmath>

#include "interaction/cursor/InsertionCursor.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "interaction/display/SelectionDisplay.h"
#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "document/entry/EntryContext.h"
#include "editing/entry/GraphicsEditor.h"
#include "interaction/keys/StepEntry.h"
#include "document/ProgramServices.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur5.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The drawing tools snap y to one staff step of the size new objects take.
double pageToolsSnapY(const ScoreView& score, double y)
{
    // The step is an eighth of the image size, so a size of 32 snaps to every 4 points. The call
    // changes y in place, which is why the parameter is a copy.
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

// Command counts as the cursor tool whatever the mode, Option alone as Select, and both together
// as the quick scrawl. With Box chosen, Option gives Select, Command gives PlaceCursor, and the
// two give QuickScrawl.
int32_t PageTools::effectiveMode(int32_t mode, uint32_t modifiers)
{
    const bool command = (modifiers & MouseModifiers::command) != 0;
    const bool option = (modifiers & MouseModifiers::option) != 0;
    const int32_t m = command ? PlaceCursor : mode;
    // The test is on m and not on mode, so Command still overrides the Select tool; without
    // Command, Select stays Select whether or not Option is held.
    if (m == Select)
        return m;
    if (option && command)
        return QuickScrawl;
    if (option)
        return Select;
    return m;
}

// Moves end to a horizontal, vertical or diagonal line through start, whichever the ratio of the
// two distances suggests. From (0, 0), an end at (30, 10) has ratio 3 and becomes (30, 0), while
// (30, -20) has ratio 1.5 and becomes (20, -20).
void PageTools::constrainLine(Point& end, Point start)
{
    const double dx = end.x - start.x;
    const double dy = end.y - start.y;
    // A line already on an axis needs no change, and leaving here keeps the division below from
    // meeting a zero dy.
    if (dx == 0.0 || dy == 0.0)
        return;
    const double r = std::fabs(dx) / std::fabs(dy);
    if (r > 2.0) {
        end.y = start.y;
    } else if (r < 0.5) {
        end.x = start.x;
    } else {
        // The diagonal takes the shorter distance on both axes and gives each its own sign back,
        // so the line keeps the quadrant it was dragged into.
        const double m = std::min(std::fabs(dx), std::fabs(dy));
        end.x = start.x + (dx < 0.0 ? -m : m);
        end.y = start.y + (dy < 0.0 ? -m : m);
    }
}

// The measure comes from the whole point but the staff from its height alone. When no staff is
// closest, gStaffNum and found keep their defaults.
PageTools::StaffPosition PageTools::getPositionFrom(Point point) const
{
    StaffPosition position;
    position.measure = m_score.findMeasureFromCoords(static_cast<float>(point.x), static_cast<float>(point.y));
    if (const LMStaff* staff = m_score.closestStaff(static_cast<float>(point.y))) {
        position.gStaffNum = staff->gStaffNum();
        position.found = true;
    }
    return position;
}

void PageTools::mouseDown(const ToolMouseEvent& event)
{
    // A shape is still in progress between clicks, so its presses must be caught before the
    // tracking test below, which would drop them.
    if (m_gesture == Gesture::Shape) {
        // The moving point is brought to the press first, since shapePressed may advance the phase
        // or end the shape, and the point would then stay where the last move left it.
        mouseDragged(event);
        shapePressed(event);
        return;
    }
    // A further press during any other gesture is ignored, so the gesture keeps the start point
    // and modifiers it began with.
    if (tracking())
        return;
    m_score.setOMDirty(false);
    // A double click on an extended pedal line marks a pedal change there
    // and is nothing else.
    if (event.clickCount == 2 && GraphicsEditor::findClosestPedal(event.point, m_score))
        return;
    // The score counts as changed once a tool records a change: a click that
    // only places the cursor or selects leaves it as saved.
    const int32_t mode = effectiveMode(m_score.whatFlag(), event.modifiers);
    // The page under the mouse becomes the current one before its tool runs.
    if (m_display.cPage() != m_pageNumber)
        m_display.jumpPage(m_pageNumber);
    // The modifiers are kept for the whole gesture: insertUp and the line and box drags read Shift
    // as it was at the press, not as it is later. They must be set before the switch, because
    // hitsCursorBar passes them on while a tool's proc runs.
    m_downModifiers = event.modifiers;
    m_start = event.point;
    m_previous = event.point;
    switch (mode) {
    case Insert:
        insertProc(event);
        break;
    case PlaceCursor:
    case Lyrics:
        placeCursorProcWithOffset(event, 0.0);
        break;
    case Select:
        selectProc(event);
        break;
    case SelectRange:
        selectScoreProc(event);
        break;
    case PageText: insertTextProc(event, PageText); break;
    case MeasureText: insertDimProc(event); break;
    case MaxText: insertMaxProc(event); break;
    case FwdText: insertFWDProc(event); break;
    case PFwdText: insertPFWDProc(event); break;
    case GFwdText: insertGFWDProc(event); break;
    case LFwdText: insertLFWDProc(event); break;
    case KillFwdText: insertKillFWDProc(event); break;
    case Arpeggio: drawArpProc(event); break;
    case GraphicBeam: drawBeamProc(event); break;
    case Hairpin: drawCrescProc(event); break;
    case Trill: drawTrillProc(event); break;
    case MeasureRest: drawMRestProc(event); break;
    case Octava: drawOctProc(event); break;
    case Tuplet: drawTupletProc(event); break;
    case Line: drawLineProc(event, Line); break;
    case Box: drawRectProc(event); break;
    case Oval: drawCircleProc(event); break;
    case Slur: drawSlurProc(event); break;
    case Curve: drawCurveProc(event); break;
    case Slur5: drawSlur5Proc(event); break;
    case OpenFreehand: drawFreehandProc(event, false); break;
    case ClosedFreehand: drawFreehandProc(event, true); break;
    case QuickScrawl:
        quickScrawlProc(event);
        break;
    default:
        break;
    }
}

// Runs for moves, but also from mouseUp, from a press inside a shape and from the start of a
// range, so a handler here must cope with a point that has not changed.
void PageTools::mouseDragged(const ToolMouseEvent& event)
{
    SelectionDisplay& shown = m_display.selectionDisplay();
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
        // Once set, the flag stays set, so an image dragged away and back to its start still
        // counts as moved when selectUp asks.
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
        const StaffPosition position = getPositionFrom(event.point);
        // This is a reference to the display's own marks, so the first click's measure, staff and
        // x are stored there directly and are still in place when the second click completes the
        // range.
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
    case Gesture::Shape:
        shapeMoved(event);
        break;
    case Gesture::Cursor:
        cursorDragged(event);
        break;
    case Gesture::Scrawl:
        // The path is not empty here, because quickScrawlProc puts the press point in it before
        // setting the gesture.
        if (event.point != m_scrawlPath.back()) {
            m_scrawlPath.push_back(event.point);
            // Only the newest segment is refreshed, from the point before last to the last one.
            // The negative inset widens it by 1 point on each side, so a level or upright segment
            // still has an area.
            m_display.doCacheOnPage(Rect::fromCorners(m_scrawlPath.back(), m_scrawlPath[m_scrawlPath.size() - 2])
                                        .insetBy(-1.0, -1.0),
                m_pageNumber);
        }
        m_scrawl.move(event.point);
        break;
    case Gesture::None:
        break;
    }
}

// Ends the gesture, or for a shape only the current click, after one last move to the release
// point so that a release without a move event before it still counts.
void PageTools::mouseUp(const ToolMouseEvent& event)
{
    if (!tracking())
        return;
    mouseDragged(event);
    // A shape outlives its releases, so it returns before m_gesture is cleared; endShape clears
    // it.
    if (m_gesture == Gesture::Shape) {
        shapeReleased();
        return;
    }
    // The gesture is remembered and cleared before its finishing step runs, so that step already
    // finds no gesture in progress.
    const Gesture ended = m_gesture;
    m_gesture = Gesture::None;
    SelectionDisplay& shown = m_display.selectionDisplay();
    switch (ended) {
    case Gesture::Insert:
        insertUp();
        break;
    case Gesture::AddRect:
        // The rectangle has to be ended before lastRect is read for the images inside it.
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
        // The release of the first click finds RangeStarted and does nothing, leaving the start
        // marks waiting. The release of the second collects everything between the two marks.
        if (m_score.editMode() == SelectionDisplay::RangeComplete) {
            const auto& marks = shown.rangeMarks();
            m_score.collectImagesFromTo(
                marks.startMNum, marks.startStaffNum, marks.startX, marks.endMNum, marks.endStaffNum, marks.endX);
            shown.grayNotes(m_pageNumber);
            m_display.updateCache();
        }
        break;
    case Gesture::Line:
        endDrawing();
        break;
    case Gesture::Cursor:
        // The score shows the cursor where the drag left it.
        if (m_cursor != nullptr)
            m_cursor->setCursor();
        break;
    case Gesture::Scrawl:
        scrawlUp();
        break;
    case Gesture::Shape:
    case Gesture::None:
        break;
    }
}

// ---- Cursor tool ----

bool PageTools::hitsCursorBar(Point point)
{
    // Without a cursor there is no bar, so the press belongs to the tool.
    if (m_cursor == nullptr)
        return false;
    // Which box was hit is read before checkVABox handles the press, so nothing that call changes
    // can alter the answer.
    const bool grab = m_cursor->vABar().boxAt(point) == VABar::Box::grab;
    if (!m_cursor->checkVABox(point))
        return false;
    // Callers stop at true, but a hit on the grab box leaves a Cursor gesture running, and the
    // moves that follow drag the bar.
    if (grab)
        dragVABar({point, m_downModifiers, 1});
    return true;
}

// A drag of the bar may begin from rest or replace a cursor drag; any other gesture in progress is
// left alone.
void PageTools::dragVABar(const ToolMouseEvent& event)
{
    if (m_gesture != Gesture::None && m_gesture != Gesture::Cursor)
        return;
    m_gesture = Gesture::None;
    placeCursorProcWithOffset(event, barDragOffset);
}

void PageTools::placeCursorProcWithOffset(const ToolMouseEvent& event, double offset)
{
    if (m_cursor == nullptr)
        return;
    // The offset is kept so that the bar stays at the same distance from the pointer throughout
    // the drag. With an offset of 10, a press at x 100 puts the cursor at 110 and a move to 103
    // puts it at 113.
    m_cursorOffset = offset;
    m_previous = {event.point.x + offset, event.point.y};
    m_cursor->positionCursor(m_previous);
    m_gesture = Gesture::Cursor;
}

void PageTools::cursorDragged(const ToolMouseEvent& event)
{
    // m_previous holds the offset position in this gesture, so the pointer must be shifted before
    // the two are compared.
    const Point q {event.point.x + m_cursorOffset, event.point.y};
    if (q == m_previous)
        return;
    m_previous = q;
    m_cursor->positionCursor(q);
}

// Limits the height of a click to the span of the cursor's bar. The limit holds just for the
// chooser's note and Tolvek tools, and while the cursor is placed; otherwise every height passes.
bool PageTools::checkVerticalPos(Point point)
{
    if (m_chooser == nullptr || !isANoteOrTolvek(m_chooser->check1Click()))
        return true;
    if (m_cursor == nullptr || !m_cursor->placed())
        return true;
    const double top = m_cursor->vABar().top();
    const double bottom = m_cursor->vABar().bottom();
    // Either end may have the larger y, so they are sorted first, and both ends count as inside. A
    // bar from 260 to 300 accepts 280 and 300 and refuses 310.
    return point.y >= std::min(top, bottom) && point.y <= std::max(top, bottom);
}

// Loads the chooser with the text of a lyric that a rubber band has just selected, when the
// preference for editing lyrics is on. Only the first selected object is looked at, so a lyric
// further down the list has no effect.
void PageTools::checkLyric()
{
    if (m_chooser == nullptr || m_score.editList().empty() || !m_score.preferences().shouldEditLyrics())
        return;
    const auto* lyric = dynamic_cast<const LMLyric*>(m_score.editList().front().get());
    if (lyric == nullptr)
        return;
    // The text goes in first and the sign after it: "la" with a dash is sent as "la" and then "-".
    // A dash is tested before an underscore, so a lyric with both sends the dash.
    m_chooser->setCommand(lyric->getText());
    if (lyric->hasDash())
        m_chooser->addCommand("-");
    else if (lyric->hasUnderscore())
        m_chooser->addCommand("_");
}

// ---- Text tools ----

void PageTools::insertTextProc(const ToolMouseEvent& event, int32_t mode)
{
    // The bar test comes last, since it acts on the press: without a chooser the cursor must not
    // start to move.
    if (m_chooser == nullptr || hitsCursorBar(event.point))
        return;
    // Creating the text takes no gesture, so the moves and the release that follow have nothing to
    // do.
    switch (mode) {
    case PageText: m_chooser->createTextWithInView(event.point, m_pageNumber, m_score); break;
    case MeasureText: m_chooser->createDimTextWithInView(event.point, m_pageNumber, m_score); break;
    case MaxText: m_chooser->createMaxTextWithInView(event.point, m_pageNumber, m_score); break;
    case FwdText: m_chooser->createFWDTextWithInView(event.point, m_pageNumber, m_score); break;
    case PFwdText: m_chooser->createPFWDTextWithInView(event.point, m_pageNumber, m_score); break;
    case GFwdText: m_chooser->createGFWDTextWithInView(event.point, m_pageNumber, m_score); break;
    case LFwdText: m_chooser->createLFWDTextWithInView(event.point, m_pageNumber, m_score); break;
    case KillFwdText: m_chooser->createKillFWDTextWithInView(event.point, m_pageNumber, m_score); break;
    default: break;
    }
}

// ---- Insert tool ----

namespace {

// Inside the page's margins, where its staves stand: a click beside the page
// or in its margin (to give the page the keys back) enters nothing.
bool withinStaffArea(const ScoreView& score, int32_t pageNumber, Point point)
{
    const auto& pages = score.pageList();
    // A page number out of range, or an empty slot in the list, sets no limit: the click is let
    // through.
    if (pageNumber < 0 || static_cast<std::size_t>(pageNumber) >= pages.size() || !pages[static_cast<std::size_t>(pageNumber)])
        return true;
    // Margins are places on the page, measured up from its bottom edge.
    const Page& page = *pages[static_cast<std::size_t>(pageNumber)];
    // The margins are compared as positions and not as widths, and a click exactly on one is
    // inside. With y growing upward, bottomMargin is the smaller of the two heights.
    return point.x >= page.leftMargin() && point.x <= page.rightMargin() && point.y >= page.bottomMargin() &&
        point.y <= page.topMargin();
}

}  // namespace

// Creates the chosen object at the click and holds it in the Insert gesture until the release
// files it. A press that is refused leaves the chooser's Shift state and collected points as they
// were.
void PageTools::insertProc(const ToolMouseEvent& event)
{
    if (m_chooser == nullptr)
        return;
    Point p = event.point;
    // The bar is asked first, so a grab works even where the other two tests would refuse the
    // press.
    if (hitsCursorBar(p) || !checkVerticalPos(p) || !withinStaffArea(m_score, m_pageNumber, p))
        return;
    m_chooser->setGShift((event.modifiers & MouseModifiers::shift) != 0);
    m_chooser->collectPoints(p, m_score);
    // A note or rest goes to the measure and the quarter beat clicked; the
    // engine builds them at its cursor.
    if (isANoteOrRest(m_chooser->check1Click())) {
        // The cursor is moved before chooseImage runs, because the new note or rest is built where
        // the cursor stands. A measure without info leaves the cursor where it was.
        const auto x = static_cast<float>(p.x);
        const int32_t measure = m_score.findMeasureFromCoords(x, static_cast<float>(p.y));
        if (const MeasureInfo* info = m_score.measureInfo(measure))
            m_score.entryContext().setCursor(measure,
                Navigation::beatFromClick(
                    m_score.getBeatPosFromXInMeasure(x, measure), static_cast<float>(info->numBeats())));
    }
    ProgramServices* controller = m_score.controller();
    // The activity set here has to be put back to 0: just below when nothing is created, otherwise
    // by insertUp at the release.
    if (controller != nullptr)
        controller->setActivity(7);
    auto image = m_chooser->chooseImage(m_score);
    if (image == nullptr) {
        if (controller != nullptr)
            controller->setActivity(0);
        return;
    }
    takeActiveImage(image);
    // Cleared for each insertion, so the pitch of the last one does not keep the first note from
    // sounding.
    m_insertLastNote = 0;
    ControlPointDrag::adjustToImageGrid(*image, p, m_gridOn);
    // The point is fitted to the new image's grid, and a note then takes its x from the image and
    // not from the pointer, so that sounding it does not shift it off its beat.
    if (isAnyNote(image->routineCode())) {
        p.x = image->x1();
        moveAndPlayAndAdjust(p);
    }
    // The fitted point is stored, not the raw click: insertDragged takes a note's fixed x from
    // here.
    m_previous = p;
    m_gesture = Gesture::Insert;
}

// Moves the active object, sounds a note whose pitch has changed and redraws. The area is taken
// both before and after the move and the two are joined, so no trace stays where the object stood.
void PageTools::moveAndPlayAndAdjust(Point q)
{
    LMImage& image = *m_activeImage;
    const Rect old = image.getExtendedEraseRect();
    image.adjustToNewPoint(q);
    image.calcOffsets();
    ControlPointDrag::calcValuesInMove(image);
    if (auto* note = dynamic_cast<LMNote*>(&image); note != nullptr && isAnyNote(note->routineCode())) {
        // The sound changes with the pitch and not with every move, so a drag within one pitch is
        // silent. The pitch is remembered even when no sound is connected.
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
    // Aligned dynamics stay on their line; notes and rests stay on their beat.
    if (isADynamicOrCresc(image.routineCode()) && m_score.preferences().shouldAlignDynamics())
        q.y = m_previous.y = image.y1();
    // Holding x at the stored value makes a sideways drag of a note equal to the last point, and
    // the test below then skips it without redrawing.
    if (isANoteOrRest(image.routineCode()))
        q.x = m_previous.x;
    if (q == m_previous)
        return;
    moveAndPlayAndAdjust(q);
    m_previous = q;
}

// Finishes an insertion along one of two paths: a note or rest goes through the chooser and moves
// the cursor on, while any other object is drawn into the display's cache.
void PageTools::insertUp()
{
    // The object is taken out of the member first, so no insertion is active during the calls
    // below, and the local pointer keeps it alive until they are done.
    const std::shared_ptr<LMImage> image = std::move(m_activeImage);
    m_activeImage = nullptr;
    if (isAnyNote(image->routineCode()) && m_sound.noteOff)
        m_sound.noteOff();
    if (ProgramServices* controller = m_score.controller())
        controller->setActivity(0);
    m_score.setNeedsDisplayInRect(image->getExtendedEraseRect());
    if (isANoteOrRest(image->routineCode()) && m_chooser != nullptr) {
        // The engine files it and ties or fills its length; Shift keeps the
        // cursor for a note, a rest always moves it on.
        const bool stay = !isARest(image->routineCode()) && (m_downModifiers & MouseModifiers::shift) != 0;
        // What the chooser returns is what the cursor moves past, and it may differ from the image
        // that was dragged. A null answer leaves the cursor as it was.
        advanceCursorPast(m_chooser->placeCreatedImage(m_score), stay);
        // The whole tie chain the note became is the selection.
        if (const auto* note = dynamic_cast<const LMNote*>(image.get())) {
            // A chain never returns to its start; the bound keeps a damaged one finite.
            int32_t links = 0;
            // The walk starts at the note after the first, because takeActiveImage put the first
            // in the edit list at the press and it must not appear there twice.
            for (auto tied = note->tiedTo(); tied != nullptr && links < 1024; tied = tied->tiedTo(), ++links) {
                m_score.appendToEditList(tied);
                tied->setIsSelected(true);
            }
        }
        return;
    }
    m_display.imageToCache(*image);
}

// Steps the entry position past the given note or rest. With stay the step is left out but the
// cursor is still set again; for null or any other kind of object neither happens.
void PageTools::advanceCursorPast(const std::shared_ptr<LMImage>& last, bool stay)
{
    if (last == nullptr || !isANoteOrRest(last->routineCode()))
        return;
    if (m_stepEntry != nullptr && !stay)
        m_stepEntry->incrementCursorPast(*last);
    if (m_cursor != nullptr)
        m_cursor->setCursor();
}

// ---- Select tool ----

void PageTools::startRubberBand(Point point)
{
    // The gesture starts only if the display accepts the rectangle; a refusal leaves the press
    // without effect.
    if (m_display.selectionDisplay().beginEditRect(point, m_pageNumber))
        m_gesture = Gesture::RubberBand;
}

// Tries the possible meanings of a press in a fixed order: the cursor bar, a further rectangle
// with Shift, a drag of the selection shown, a drag of the object under the mouse, and last a
// rubber band.
void PageTools::selectProc(const ToolMouseEvent& event)
{
    SelectionDisplay& shown = m_display.selectionDisplay();
    const Point p = event.point;
    if (hitsCursorBar(p))
        return;
    // One more rectangle has to fit under the limit. With a limit of 4, Shift adds one while 3 or
    // fewer stand; after that a Shift press goes on as an ordinary one.
    if ((event.modifiers & MouseModifiers::shift) != 0 && shown.numRects() <= SelectionDisplay::maxCompleted - 1) {
        if (shown.beginEditRect(p, m_pageNumber))
            m_gesture = Gesture::AddRect;
        return;
    }
    if (m_score.editMode() == SelectionDisplay::RectsShown) {
        m_selectionDrag.emplace(m_score, shown, m_pageNumber);
        m_selectionDrag->setGridOn(m_gridOn);
        if (m_selectionDrag->press(p, event.modifiers)) {
            m_gesture = Gesture::DragSelection;
            return;
        }
        // The refused drag must be dropped, since selectUp tells the gestures apart by which drag
        // object exists. With the old rectangles gone and the mode None, the same press can then
        // select afresh.
        m_selectionDrag.reset();
        shown.removeEditRectAndReset();
        m_score.setEditMode(SelectionDisplay::None);
    }
    // Any other edit mode, such as a range with just its first click made, keeps the press from
    // selecting.
    if (m_score.editMode() != SelectionDisplay::None)
        return;
    // The search leaves its result in the edit list, and an empty list means that nothing was hit.
    m_score.findImage(p);
    if (m_score.editList().empty()) {
        startRubberBand(p);
        return;
    }
    shown.graySelectedNotes(m_pageNumber);
    m_imageDrag.emplace(m_score, m_score.editList().front());
    m_imageDrag->setGridOn(m_gridOn);
    m_imageDrag->setDisplay(&m_display, m_pageNumber);
    m_imageDrag->setSound(m_sound);
    m_imageDrag->press(p, event.modifiers);
    // Cleared at each press, so that selectUp judges this drag and not the one before.
    m_imageMoved = false;
    m_gesture = Gesture::DragImage;
}

// Serves three gestures and recognises them by the drag object that exists: the selection's, the
// image's, or neither for a rubber band. Each drag object is reset once released, as the next call
// depends on that.
void PageTools::selectUp(const ToolMouseEvent& event)
{
    (void)event;
    SelectionDisplay& shown = m_display.selectionDisplay();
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
        // The rectangle is closed before lastRect is read, and the lyric check comes last because
        // it looks at what the search selected.
        shown.endEditRect();
        m_score.findImageFromRect(shown.lastRect());
        shown.graySelectedNotes(m_pageNumber);
        checkLyric();
        return;
    }
    // Both kinds of drag arrive here. When one has left the mode at Dragged, the rectangles go and
    // the mode returns to None, without which selectProc would ignore the next press.
    if (m_score.editMode() == SelectionDisplay::Dragged) {
        shown.removeEditRectAndReset();
        m_score.setEditMode(SelectionDisplay::None);
    }
}

// ---- Range tool ----

void PageTools::selectScoreProc(const ToolMouseEvent& event)
{
    if (hitsCursorBar(event.point))
        return;
    SelectionDisplay& shown = m_display.selectionDisplay();
    // Two clicks make a range. Any mode but RangeStarted, a completed range included, starts a new
    // one, so a third click clears the selection and begins again.
    if (m_score.editMode() == SelectionDisplay::RangeStarted) {
        m_score.setEditMode(SelectionDisplay::RangeComplete);
    } else {
        m_score.clearEditListAndUpdate();
        shown.removeEditRect();
        m_score.setEditMode(SelectionDisplay::RangeStarted);
    }
    m_gesture = Gesture::Range;
    // The press is handled as a move at once, so its marks are stored even if the mouse does not
    // move before the release.
    mouseDragged(event);
}

// ---- Line tool ----

void PageTools::takeActiveImage(const std::shared_ptr<LMImage>& image)
{
    // Makes a new object the active one and the whole selection. The edit list must be cleared
    // before the object is added, or the clearing would remove it again.
    m_activeImage = image;
    m_score.clearEditListAndUpdate();
    m_score.setNeedsDisplayInRect(image->getExtendedEraseRect());
    m_score.appendToEditList(image);
    image->setIsSelected(true);
}

// Every kind starts with both points at the press and gets its size from the drag. Shift flips the
// side of an octava or tuplet from 1 to -1 and is passed on for a hairpin or measure rest; the
// other kinds ignore it here. The caller must have checked the chooser, which is used without a
// test.
std::shared_ptr<LMImage> PageTools::createShape(int32_t mode, Point start, bool shift)
{
    Chooser& chooser = *m_chooser;
    const auto x = static_cast<float>(start.x);
    const auto y = static_cast<float>(start.y);
    switch (mode) {
    case Box: return chooser.createRect(x, y, x, y, m_score);
    case Oval: return chooser.createOval(x, y, x, y, m_score);
    case Arpeggio: return chooser.createArp(x, y, x, y, m_score);
    case Trill: return chooser.createTrill(x, y, x, y, m_score);
    case Octava: return chooser.createOct(x, y, x, y, shift ? -1 : 1, m_score);
    case Hairpin: return chooser.createCresc(x, y, x, y, shift, m_score);
    case GraphicBeam: return chooser.createMoveableBeam(x, y, x, y, m_score);
    case MeasureRest: return chooser.createMRest(x, y, x, y, shift, m_score);
    case Tuplet: return chooser.createTuplet(x, y, x, y, shift ? -1 : 1, m_score);
    default: return chooser.createLine(x, y, x, y, m_score);
    }
}

void PageTools::drawLineProc(const ToolMouseEvent& event, int32_t mode)
{
    if (m_chooser == nullptr || hitsCursorBar(event.point))
        return;
    Point start = event.point;
    start.y = pageToolsSnapY(m_score, start.y);
    // A beam stands half a grid step below the pointer.
    if (mode == GraphicBeam)
        start.y -= m_score.currentImageSize() * 0.0625;
    auto line = createShape(mode, start, (event.modifiers & MouseModifiers::shift) != 0);
    if (line == nullptr)
        return;
    // The drawing state is set only once the object exists, so a failed creation leaves no gesture
    // and no half-changed state.
    m_shapeMode = mode;
    m_start = start;
    m_previous = start;
    // The ordering fields hold the lowest position along the main axis and the last one across it.
    // An arpeggio runs by y and the others by x, so the two coordinates trade places for it.
    m_orderFirst = mode == Arpeggio ? start.y : start.x;
    m_orderPrevious = mode == Arpeggio ? start.x : start.y;
    // The starting box has no size, so boxDragged does nothing until the pointer leaves the start.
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
    // The box, ordered and tuplet kinds have handlers of their own; lines, beams, hairpins and
    // measure rests go on below and just move their second point.
    switch (m_shapeMode) {
    case Box:
    case Oval:
        boxDragged(q);
        return;
    case Arpeggio:
    case Trill:
    case Octava:
        orderedDragged(q, m_shapeMode != Arpeggio);
        return;
    case Tuplet:
        tupletDragged(q);
        return;
    default:
        break;
    }
    if (q == m_previous)
        return;
    // The pointer is stored before a beam's or hairpin's own adjustment, so that the next move is
    // compared with the pointer and not with the adjusted end.
    m_previous = q;
    LMImage& image = *m_activeImage;
    const Rect old = image.getExtendedEraseRect();
    // Some kinds change the second point before it is set. At size 32, a beam's end goes 2 points
    // below the snapped pointer, and a hairpin with a crescWidth of 2 ends 8 points above its
    // first point.
    if (m_shapeMode == GraphicBeam) {
        q.y -= m_score.currentImageSize() * 0.0625;
    } else if (m_shapeMode == Hairpin) {
        // The opening is the preference's, whatever the pointer's height.
        q.y = image.y1() + m_score.currentImageSize() * 0.125f * m_score.preferences().crescWidth();
    } else if (m_shapeMode == Line && (m_downModifiers & MouseModifiers::shift) != 0) {
        constrainLine(q, m_start);
        m_previous = q;
    }
    ControlPointDrag::movePoint(image, 2, q);
    // The middle follows the first point's height, which the drag does not change. The cast is
    // unchecked and relies on Hairpin mode holding an LMGraphics.
    if (m_shapeMode == Hairpin)
        static_cast<LMGraphics&>(image).setCrescMidY(image.y1());
    ControlPointDrag::calcValuesInMove(image);
    m_score.setNeedsDisplayInRect(old.united(image.getExtendedEraseRect()));
}

void PageTools::tupletDragged(Point q)
{
    if (q == m_previous)
        return;
    m_previous = q;
    const Rect old = m_activeImage->getExtendedEraseRect();
    // The first point never moves; the second keeps to the leftmost x seen
    // while the pointer is left of it.
    Point second = q;
    // From a start at x 100, a move to 80 puts the second point at 100 and lowers m_orderFirst to
    // 80.
    if (q.x < m_orderFirst) {
        second.x = m_orderFirst;
        m_orderFirst = q.x;
    }
    ControlPointDrag::movePoint(*m_activeImage, 2, second);
    ControlPointDrag::calcValuesInMove(*m_activeImage);
    m_score.setNeedsDisplayInRect(old.united(m_activeImage->getExtendedEraseRect()));
}

// Shared by the line tools at their release and by endShape. The last redraw needs the object, so
// it comes before the pointer is cleared.
void PageTools::endDrawing()
{
    if (m_activeImage != nullptr)
        m_score.setNeedsDisplayInRect(m_activeImage->getExtendedEraseRect());
    m_activeImage = nullptr;
    // mouseUp has already cleared this for a line, but a shape arrives here with its gesture still
    // set.
    m_gesture = Gesture::None;
    m_score.setEditMode(SelectionDisplay::None);
}

// ---- Slur, curve, five-point slur and freehand tools ----

namespace {

// A slur never has zero width: a pointer at the start x is 1 point right of it.
Point pageToolsSlurPoint(Point q, Point start)
{
    // The comparison is made in float, the precision in which the start was given to the chooser.
    // Two doubles that differ by less than that would otherwise pass as distinct and still give a
    // slur of no width.
    if (static_cast<float>(q.x) == static_cast<float>(start.x))
        q.x += 1.0;
    return q;
}

}  // namespace

// Starts a shape that takes several clicks. The object is created at the press, and m_phase or
// m_fixedPoints then records which of its points the mouse is placing.
void PageTools::drawShapeProc(const ToolMouseEvent& event, int32_t mode)
{
    if (m_chooser == nullptr || hitsCursorBar(event.point))
        return;
    const Point start = event.point;
    const auto x = static_cast<float>(start.x);
    const auto y = static_cast<float>(start.y);
    const bool shift = (event.modifiers & MouseModifiers::shift) != 0;
    std::shared_ptr<LMImage> shape;
    switch (mode) {
    case Slur: shape = m_chooser->createSlur(x, y, x + 1.0f, y, x + 1.0f, y, m_score); break;
    case Curve: shape = m_chooser->createCurve(x, y, x + 1.0f, y, x + 1.0f, y, shift, m_score); break;
    case Slur5:
        shape = m_chooser->createSlur5(
            0, 0, 0, 0, x, y, x + 1.0f, y, x + 1.0f, y, x + 1.0f, y, x + 1.0f, y, m_score);
        break;
    default:
        shape = m_chooser->createFreehand(0, x, y, x, y, m_score);
        break;
    }
    if (shape == nullptr)
        return;
    // The drawing flag stays on between clicks, and endShape turns it off for both families of
    // shape.
    if (auto* slur = dynamic_cast<LMSlur*>(shape.get()))
        slur->setDrawing(true);
    if (auto* free = dynamic_cast<LMFreeGraphic*>(shape.get())) {
        free->setIsClosed(mode == ClosedFreehand);
        free->setDrawing(true);
        free->setDrawingPoint(start);
    }
    m_shapeMode = mode;
    m_start = start;
    m_previous = start;
    // Slurs and curves count phases, while freehand shapes count fixed points. The press has fixed
    // one point already, and m_lastFixed is the origin from which Shift straightens the next
    // stretch.
    m_phase = 1;
    m_fixedPoints = 1;
    m_lastFixed = start;
    takeActiveImage(shape);
    m_gesture = Gesture::Shape;
}

void PageTools::shapeMoved(const ToolMouseEvent& event)
{
    LMImage& image = *m_activeImage;
    const Rect old = image.getExtendedEraseRect();
    if (auto* free = dynamic_cast<LMFreeGraphic*>(&image)) {
        Point q = event.point;
        // A freehand line reads Shift at every move, unlike the straight line tool, so one stretch
        // can be straightened and the next left free.
        if ((event.modifiers & MouseModifiers::shift) != 0)
            constrainLine(q, m_lastFixed);
        // The straightened point is what gets stored, since shapeReleased fixes the point held
        // here and not the raw release position.
        m_previous = q;
        free->setDrawingPoint(q);
    } else {
        const Point q = pageToolsSlurPoint(event.point, m_start);
        if (q == m_previous)
            return;
        m_previous = q;
        // The phase picks the point that moves. In phase 1 the second and third go together, so a
        // slur stretches as a whole; phase 2 moves the third alone, and the five-point slur goes
        // on to the fourth and fifth.
        switch (m_phase) {
        case 1:
            ControlPointDrag::movePoint(image, 2, q);
            ControlPointDrag::movePoint(image, 3, q);
            break;
        case 2: ControlPointDrag::movePoint(image, 3, q); break;
        case 3: ControlPointDrag::movePoint(image, 4, q); break;
        default: ControlPointDrag::movePoint(image, 5, q); break;
        }
        ControlPointDrag::calcValuesInMove(image);
    }
    m_score.setNeedsDisplayInRect(old.united(image.getExtendedEraseRect()));
}

void PageTools::shapePressed(const ToolMouseEvent& event)
{
    // A single click on a freehand shape is left to its release, which adds the point.
    if (m_shapeMode == OpenFreehand || m_shapeMode == ClosedFreehand) {
        // The first click of a double click fixed its point already.
        if (event.clickCount > 1)
            endShape();
        return;
    }
    // Each press ends a phase: two for a slur or curve, four for the
    // five-point slur.
    ++m_phase;
    // A slur reaches phase 2 at its first release, so its second press makes 3 and ends it. The
    // five-point slur has no step at a release, so the presses after the first make 2, 3, 4 and
    // then 5, which ends it.
    if (m_phase > (m_shapeMode == Slur5 ? 4 : 2))
        endShape();
}

void PageTools::shapeReleased()
{
    if (m_shapeMode == Slur || m_shapeMode == Curve) {
        // The release fixes the apex; the end then follows the mouse alone.
        if (m_phase == 1)
            m_phase = 2;
        return;
    }
    // A five-point slur is not a free graphic and leaves here, as only its presses advance it.
    auto* free = dynamic_cast<LMFreeGraphic*>(m_activeImage.get());
    if (free == nullptr)
        return;
    const Point q = m_previous;
    const Rect old = free->getExtendedEraseRect();
    // The shape was created with two points, so the first release fills in the second of them;
    // later releases append new ones.
    if (m_fixedPoints == 1) {
        free->setx2(static_cast<float>(q.x));
        free->sety2(static_cast<float>(q.y));
        free->calcOffsets2();
    } else {
        free->addNewPoint(q);
    }
    ++m_fixedPoints;
    m_lastFixed = q;
    m_score.setNeedsDisplayInRect(old.united(free->getExtendedEraseRect()));
    // Reaching the limit ends the shape just as a double click would.
    if (m_fixedPoints >= maxFreehandPoints)
        endShape();
}

// Completes the shape in a needed order: a slur is turned round first, then its inner points are
// derived from the final start and end, and only then does the drawing flag go off.
void PageTools::endShape()
{
    LMImage* image = m_activeImage.get();
    if (auto* slur = dynamic_cast<LMSlur*>(image)) {
        if (m_shapeMode == Slur)
            startSlurAtItsLeftEnd(*slur);
        // The three-point kinds derive their curve's inner points once drawn;
        // the five-point slur's shape is all in the points its clicks placed.
        if (dynamic_cast<LMSlur5*>(image) == nullptr)
            slur->calcExtraPointsOnNew();
        slur->setDrawing(false);
    } else if (auto* free = dynamic_cast<LMFreeGraphic*>(image)) {
        free->setDrawing(false);
    }
    m_phase = 0;
    endDrawing();
}

void PageTools::startSlurAtItsLeftEnd(LMSlur& slur)
{
    // A slur drawn from a later note back to an earlier one is the slur drawn
    // the other way: its curve is derived from a start left of its end (one
    // whose end lies left of it shrinks to three points), and its start's
    // measure and beat are where it is filed. A curve keeps the way it was
    // drawn, since its arrow says which way it goes.
    if (!(slur.x3() < slur.x1()))
        return;
    // Both ends are copied before either is moved, as the first move would otherwise overwrite the
    // start that the second still needs. A slur drawn from (200, 50) to (120, 40) ends up starting
    // at (120, 40) and ending at (200, 50).
    const Point start {slur.x1(), slur.y1()};
    const Point end {slur.x3(), slur.y3()};
    slur.adjustToNewPoint(end);
    slur.adjustToNewPoint3(start);
    // The slur's values are worked out again from the new start before its voice, measure and beat
    // are used below.
    ControlPointDrag::calcValuesInMove(slur);
    // Filed again at its new start's beat, where drawing it from the left
    // would have put it among its measure's objects.
    Measure* home = m_score.measureMaster().measureAt(slur.voiceNum(), slur.measureNum());
    const std::shared_ptr<LMImage> held = m_activeImage;
    // The slur is added only where it was just removed, so it cannot be filed twice, and the
    // shared pointer keeps it alive in between.
    if (home != nullptr && held.get() == &slur && home->removeImageInTransfer(slur))
        home->addImageAt(held, slur.beatPos());
}

void PageTools::boxDragged(Point q)
{
    // The corners are sorted, so the drag may go in any direction and lo still has the smaller x
    // and the smaller y.
    Point lo {std::min(m_start.x, q.x), std::min(m_start.y, q.y)};
    Point hi {std::max(m_start.x, q.x), std::max(m_start.y, q.y)};
    if ((m_downModifiers & MouseModifiers::shift) != 0) {
        // A square or circle: the longer side is cut to the shorter, the
        // start corner kept.
        const double width = hi.x - lo.x;
        const double height = hi.y - lo.y;
        if (width > height) {
            // The shortened side is measured from the start towards the pointer. From (100, 100)
            // to (160, 130) the width of 60 is cut to 30 and x runs from 100 to 130; dragged to
            // (40, 130) instead, it runs from 70 to 100.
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
    // Boxes are compared here and not pointers, because with Shift held the pointer can move along
    // the longer side without changing the square.
    if (box == m_lastBox)
        return;
    m_lastBox = box;
    const Rect old = m_activeImage->getExtendedEraseRect();
    // The first point goes to the low corner and the second to the high one, so the object's
    // points keep their order whichever way it was drawn.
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
    // byX chooses the axis that is kept in order, and the other coordinate travels along as
    // across: a trill or octava is ordered by x, an arpeggio by y.
    const double across = byX ? q.y : q.x;
    const Rect old = m_activeImage->getExtendedEraseRect();
    // The pointer has passed the first end, so both points are set anew. A trill started at (100,
    // 50) and dragged to (80, 60) gets its first point at (80, 50) and its second at (100, 60).
    if (along < m_orderFirst) {
        const Point first = byX ? Point {along, m_orderPrevious} : Point {m_orderPrevious, along};
        const double formerFirst = byX ? m_orderFirst : m_activeImage->y1();
        const Point second = byX ? Point {formerFirst, across} : Point {across, formerFirst};
        m_activeImage->adjustToNewPoint(first);
        ControlPointDrag::movePoint(*m_activeImage, 2, second);
        m_orderFirst = along;
    } else {
        ControlPointDrag::movePoint(*m_activeImage, 2, q);
    }
    // Updated after its use above, so the next call finds the cross position of the move before
    // it.
    m_orderPrevious = across;
    ControlPointDrag::calcValuesInMove(*m_activeImage);
    m_score.setNeedsDisplayInRect(old.united(m_activeImage->getExtendedEraseRect()));
}

// ---- Quick scrawl ----

void PageTools::quickScrawlProc(const ToolMouseEvent& event)
{
    m_score.setEditMode(SelectionDisplay::Scrawling);
    if (m_chooser != nullptr)
        m_chooser->collectPoints(event.point, m_score);
    m_scrawl.begin(event.point);
    // The path starts with the press point, which mouseDragged counts on when it reads the last
    // entry.
    m_scrawlPath.assign(1, event.point);
    m_gesture = Gesture::Scrawl;
}

void PageTools::scrawlUp()
{
    // Finishing the stroke gives the result from which the value is worked out, and it is also
    // kept in m_lastScrawl.
    m_lastScrawl = m_scrawl.finish();
    const int32_t value = Scrawl::quickScrawlImages(m_lastScrawl);
    m_score.setEditMode(SelectionDisplay::None);
    Rect area;
    for (const Point& point : m_scrawlPath)
        area = area.united(Rect {point.x, point.y, 0.0, 0.0}.insetBy(-1.0, -1.0));
    // The area of the whole path is refreshed once the mode has left Scrawling, padded by 1 point
    // like the single segments were. The path is needed for this, so it is cleared afterwards.
    m_display.doCacheOnPage(area, m_pageNumber);
    m_scrawlPath.clear();
    if (value == 0)
        return;
    // An action set by the window replaces all the handling below; it is not asked about the value
    // 0.
    if (m_scrawlAction) {
        m_scrawlAction(value);
        return;
    }
    // Without an action of the window's own: notes and rests through the
    // engine, the accidentals through the editor; playing needs the player.
    if (value < 1000 && m_chooser != nullptr) {
        // The cursor moves on past what was entered whether or not Shift is held, since stay is
        // passed as false.
        advanceCursorPast(m_chooser->scrawlImage(value, m_score), false);
    } else if (value >= 1001 && value <= 1003) {
        Editor editor;
        // The values map to one step each: 1001 gives -1, 1002 gives 0 and 1003 gives 1. Any other
        // value from 1000 up does nothing here.
        editor.editAddAccidental(value == 1003 ? 1 : value == 1002 ? 0 : -1, m_score);
    }
}

}  // namespace tessarel
