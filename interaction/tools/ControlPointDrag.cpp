/*
 * Drags an object by whichever of its control points are selected. press() notes the mouse
 * position and gives the undoer a copy before anything moves; move() then applies the distance
 * since the last position to the selected points, and release() ends the sound and passes the
 * object to the editor. movePoint() finds the object's class and calls the matching adjuster, and
 * a change is followed by a redraw of the old and new areas together. moveSelectedImage() shifts
 * an object by given distances in one step, without a mouse drag.
 */
#include "interaction/tools/ControlPointDrag.h"

#include "document/ProgramServices.h"
#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/lumora/LMLumoraBarline.h"
#include "model/lumora/LMLumoraGraphics.h"
#include "model/lumora/LMLumoraSlur.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMImportBPF.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSlur5.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/Page.h"
#include "model/signs/LMMoveableBarline.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// Only these kinds snap sideways; other objects slide freely in x and still snap in y.
bool controlDragSnapsX(const LMImage& image)
{
    return isALumoraNoteOrRest(image.routineCode()) || isALumoraBeam(image.routineCode());
}

void controlDragSaveXPos(LMImage& image)
{
    if (auto* note = dynamic_cast<LMNote*>(&image))
        note->saveXPos();
    else if (auto* rest = dynamic_cast<LMRest*>(&image))
        rest->saveXPos();
}

}  // namespace

ControlPointDrag::ControlPointDrag(ScoreView& score, std::shared_ptr<LMImage> image)
    : m_score(score)
    , m_image(std::move(image))
{
}

void ControlPointDrag::adjustToGrid(double& value, double grid)
{
    // Written as a negation so that a NaN grid is refused along with zero and negative ones; a
    // zero grid would divide by zero below.
    if (!(grid > 0.0))
        return;
    const float g = static_cast<float>(grid);
    // Goes to a whole multiple of the grid, computed in single precision: with a grid of 3, the
    // value 10 gives 3.33, then 3, then 9.
    value = static_cast<double>(g * rbRound(static_cast<float>(value) / g));
}

double ControlPointDrag::imageGrid(const LMImage& image)
{
    const LMStaff* staff = image.staffAssoc();
    // The grid is an eighth of the staff's point size, so a size of 24 gives 3, the same as the
    // value used for an object without a staff.
    return staff == nullptr ? 3.0 : static_cast<double>(staff->pointSize() * 0.125f);
}

void ControlPointDrag::adjustToImageGrid(const LMImage& image, Point& point, bool gridOn)
{
    adjustToImageGridX(image, point, gridOn);
    adjustToImageGridY(image, point, gridOn);
}

void ControlPointDrag::adjustToImageGridX(const LMImage& image, Point& point, bool gridOn)
{
    if (gridOn)
        adjustToGrid(point.x, imageGrid(image));
}

void ControlPointDrag::adjustToImageGridY(const LMImage& image, Point& point, bool gridOn)
{
    if (gridOn)
        adjustToGrid(point.y, imageGrid(image));
}

// Reads where a point stands now, so that callers can add a distance to it. A five-point slur
// keeps points 4 and 5 in its e coordinates, and a number outside 1 to 5 gives the extra point.
Point ControlPointDrag::pointOf(const LMImage& image, int32_t point)
{
    const bool fivePoint = image.routineCode() == LMSlur5::slur5Code;
    switch (point) {
    case 1:
        return {image.x1(), image.y1()};
    case 2:
        return {image.x2(), image.y2()};
    case 3:
        return {image.x3(), image.y3()};
    case 4:
        return fivePoint ? Point {image.eX1(), image.eY1()} : Point {image.x4(), image.y4()};
    case 5:
        return fivePoint ? Point {image.eX2(), image.eY2()} : Point {image.x5(), image.y5()};
    default:
        return {image.extraX(), image.extraY()};
    }
}

// Sends the new place to the adjuster of the object's class and answers whether there was one,
// which tells move() whether to redraw. Point 1 is refused throughout, because callers move it
// with morvinAdjustToNewPoint.
bool ControlPointDrag::movePoint(LMImage& image, int32_t point, Point to)
{
    // Points 4 and 5 of a five-point slur need their own adjusters, matching the coordinates
    // pointOf reads, so they are handled before the LMSlur test. Its other points go on to the
    // tests below.
    if (auto* five = dynamic_cast<LMSlur5*>(&image); five != nullptr && (point == 4 || point == 5)) {
        if (point == 4)
            five->adjustToNewPointE1(to);
        else
            five->adjustToNewPointE2(to);
        return true;
    }
    if (auto* slur = dynamic_cast<LMSlur*>(&image)) {
        switch (point) {
        case 2:
            slur->adjustToNewPoint2(to);
            return true;
        case 3:
            slur->adjustToNewPoint3(to);
            return true;
        case 4:
            slur->adjustToNewPoint4(to);
            return true;
        case 5:
            slur->adjustToNewPoint5(to);
            return true;
        default:
            return false;
        }
    }
    if (auto* free = dynamic_cast<LMFreeGraphic*>(&image)) {
        switch (point) {
        case 2:
            free->adjustToNewPoint2(to);
            return true;
        case 3:
            free->adjustToNewPoint3(to);
            return true;
        case 4:
            free->adjustToNewPoint4(to);
            return true;
        case 5:
            free->adjustToNewPoint5(to);
            return true;
        default:
            return false;
        }
    }
    if (auto* pedal = dynamic_cast<LMExtendedPedal*>(&image)) {
        switch (point) {
        case 2:
            pedal->adjustToNewPoint2(to);
            return true;
        case 3:
            pedal->adjustToNewPoint3(to);
            return true;
        case 4:
            pedal->adjustToNewPoint4(to);
            return true;
        case 5:
            pedal->adjustToNewPoint5(to);
            return true;
        default:
            return false;
        }
    }
    // The order of the casts decides when an object passes more than one. Here point 3 is refused,
    // whereas the LMGraphics branch below would move it.
    if (auto* function = dynamic_cast<LMImportBPF*>(&image)) {
        if (point == 2)
            function->adjustToNewPoint2(to);
        return point == 2;
    }
    if (auto* graphic = dynamic_cast<LMGraphics*>(&image)) {
        if (point == 2)
            graphic->adjustToNewPoint2(to);
        else if (point == 3)
            graphic->adjustToNewPoint3(to);
        return point == 2 || point == 3;
    }
    if (auto* lumoraSlur = dynamic_cast<LMLumoraSlur*>(&image)) {
        if (point == 2)
            lumoraSlur->adjustToNewPoint2(to);
        else if (point == 3)
            lumoraSlur->adjustToNewPoint3(to);
        return point == 2 || point == 3;
    }
    // The classes tested from here on have an adjuster for point 2 alone, so other points are
    // refused once for all of them.
    if (point != 2)
        return false;
    if (auto* lumoraGraphic = dynamic_cast<LMLumoraGraphics*>(&image)) {
        lumoraGraphic->adjustToNewPoint2(to);
        return true;
    }
    if (auto* lumoraBarline = dynamic_cast<LMLumoraBarline*>(&image)) {
        lumoraBarline->adjustToNewPoint2(to);
        return true;
    }
    if (auto* text = dynamic_cast<LMText*>(&image)) {
        text->adjustToNewPoint2(to);
        return true;
    }
    if (auto* barline = dynamic_cast<LMMoveableBarline*>(&image)) {
        barline->adjustToNewPoint2(to);
        return true;
    }
    return false;
}

void ControlPointDrag::calcValuesInMove(LMImage& image)
{
    // A note needs its key and its measure's accidentals to name its pitch.
    if (auto* note = dynamic_cast<LMNote*>(&image))
        note->calcValuesInMove(note->keySigInMeasure(), note->measureCheck());
    else
        image.calcValuesInMove();
}

// The caller must take old before it changes the object. United with the present area it covers
// both the place left and the place reached; taken afterwards, it would leave the former drawing
// on screen.
void ControlPointDrag::redrawAround(const Rect& old)
{
    if (m_display != nullptr && m_display->multiPageDisplay())
        redrawMultiplePages(*m_display, *m_image, old, m_page);
    else
        m_score.setNeedsDisplayInRect(old.united(m_image->getExtendedEraseRect()));
}

void ControlPointDrag::redrawMultiplePages(PageDisplay& display, LMImage& image, const Rect& old, int32_t page)
{
    const Rect area = old.united(image.getExtendedEraseRect());
    const auto& pages = display.score().pageList();
    // Gives a page's index in the list, or -1 when the measure has no page or its page is not in
    // the list.
    const auto pageOf = [&display, &pages](int32_t measure) {
        const Page* holder = display.score().findPageOfMeasure(measure);
        for (std::size_t index = 0; index < pages.size(); ++index)
            if (holder != nullptr && pages[index].get() == holder)
                return static_cast<int32_t>(index);
        return -1;
    };
    const int32_t first = pageOf(image.measureNum());
    if (first >= 0)
        display.doCacheOnPage(area, first);
    const auto* graphic = dynamic_cast<const LMGraphics*>(&image);
    if (graphic == nullptr || !graphic->isSplitGraphic()) {
        // An object that is not split is redrawn on its own page and also on the page handed in,
        // unless they are the same.
        if (page != first)
            display.doCacheOnPage(area, page);
        return;
    }
    // The segments of a split graphic stand on every page from its first point's
    // to its second point's, whichever way it runs.
    const int32_t second = pageOf(graphic->measureNum2());
    if (first < 0 || second < 0 || second == first)
        return;
    // The first page is already done, so the walk starts one step beyond it and tests for the end
    // after drawing, which includes the last page. From page 4 to page 2 the step is -1 and pages
    // 3 and 2 are drawn.
    const int32_t step = second > first ? 1 : -1;
    for (int32_t each = first + step;; each += step) {
        display.doCacheOnPage(area, each);
        if (each == second)
            break;
    }
}

void ControlPointDrag::press(Point point, uint32_t modifiers)
{
    if (ProgramServices* controller = m_score.controller())
        controller->setActivity(7);
    m_last = point;
    Undoer& undoer = m_score.undoer();
    // The copy has to be made before the first move, and before the option key changes the
    // selected points below, so that it holds the object as it was at the press.
    undoer.setUndoType(UndoKind::imageMoved);
    undoer.setQVScore(&m_score);
    undoer.copyImage(m_image);
    for (const ScoreView::PointMark& mark : m_score.marksBeforeFind())
        undoer.keepPointMark(mark.image, mark.mask);
    // Remembered for the whole drag: notes and rests keep their x in move() unless control is
    // held.
    m_keepsX = isANoteOrRest(m_image->routineCode());
    if (m_keepsX)
        controlDragSaveXPos(*m_image);
    // With all control points selected, the drag shifts the whole object instead of one end of it.
    if ((modifiers & MouseModifiers::option) != 0)
        m_image->selectAllCP();
    // Reset for each drag, so a note sounds again even at the pitch where the last drag ended.
    m_lastNotePlayed = 0;
}

void ControlPointDrag::moveAndPlay(Point q)
{
    const Rect old = m_image->getExtendedEraseRect();
    m_image->morvinAdjustToNewPoint(q);
    m_image->calcOffsets();
    // Has to come before the sound below, which reads the key number worked out here from the new
    // position.
    calcValuesInMove(*m_image);
    if (auto* note = dynamic_cast<LMNote*>(m_image.get()); note != nullptr && isAnyNote(note->routineCode())) {
        // The sound changes only with the key number, so small moves within one pitch do not
        // strike the note again.
        if (note->keyNote() != m_lastNotePlayed && m_sound.changeNote)
            m_sound.changeNote(note->keyNote());
        m_lastNotePlayed = note->keyNote();
    }
    redrawAround(old);
}

void ControlPointDrag::move(Point point, uint32_t modifiers)
{
    LMImage& image = *m_image;
    // The mouse position is snapped before it is compared with the last one. With a grid of 3 and
    // a last y of 9, a mouse at 12.1 counts as 12 and dy is 3.
    adjustToImageGridY(image, point, m_gridOn);
    if (controlDragSnapsX(image))
        adjustToImageGridX(image, point, m_gridOn);
    // Setting x back to the last x makes dx zero, so a note moves straight up and down.
    if (m_keepsX && (modifiers & MouseModifiers::control) == 0)
        point.x = m_last.x;
    if (point == m_last)
        return;
    const double dx = point.x - m_last.x;
    const double dy = point.y - m_last.y;
    if (image.gotFirstCP()) {
        // The target is snapped again because the object itself may stand off the grid: a y1 of 10
        // moved by 3 gives 13, which snaps to 12 on a grid of 3. restrainMove() then has the last
        // word on the position.
        Point q {image.x1() + dx, image.y1() + dy};
        adjustToImageGridY(image, q, m_gridOn);
        if (controlDragSnapsX(image))
            adjustToImageGridX(image, q, m_gridOn);
        image.restrainMove(q);
        moveAndPlay(q);
    }
    for (int32_t n = 2; n <= 5; ++n) {
        const bool selected = (image.selectedCP() & LMImage::maskBitForPoint(n)) != 0;
        if (!selected)
            continue;
        const Point from = pointOf(image, n);
        Point q {from.x + dx, from.y + dy};
        // Only the second point snaps; points 3 to 5 follow the mouse distance exactly.
        if (n == 2) {
            adjustToImageGridY(image, q, m_gridOn);
            if (controlDragSnapsX(image))
                adjustToImageGridX(image, q, m_gridOn);
        }
        const Rect old = image.getExtendedEraseRect();
        // An object without an adjuster for this point answers false, and then nothing has changed
        // that needs drawing.
        if (movePoint(image, n, q))
            redrawAround(old);
    }
    const int32_t code = image.routineCode();
    // The lowest five bits add up to at most 31, so a value of 32 or more means that a point
    // beyond the fifth is selected.
    if (image.selectedCP() >= 32 && (code == LMFreeGraphic::freeGraphicCode || code == RoutineCode::ClosedFreeGraphic)) {
        if (const int32_t extra = image.gotSelectedExtra(); extra != 0) {
            const Rect old = image.getExtendedEraseRect();
            // Extra points take the distance rather than a new place, so pointOf is not needed for
            // them.
            image.adjustToNewPointExtra(extra, static_cast<float>(dx), static_cast<float>(dy));
            redrawAround(old);
        }
    }
    // Stored only after all points have used the same dx and dy, and in its snapped form, so the
    // next step is measured from where this one ended.
    m_last = point;
}

Point ControlPointDrag::release()
{
    m_score.setNeedsDisplayInRect(m_image->getExtendedEraseRect());
    if (isAnyNote(m_image->routineCode()) && m_sound.noteOff)
        m_sound.noteOff();
    // Sets the activity back from the value press() gave it. press() and release() have to be
    // called in pairs for this and for the note-off above.
    if (ProgramServices* controller = m_score.controller())
        controller->setActivity(0);
    Editor::adjustMovedImage(*m_image, m_score);
    m_score.setEditMode(5);
    // This is the position after snapping and after any hold on x, which can differ from where the
    // mouse went up.
    return m_last;
}

// Makes the move of one object from given distances. Undo, sound and Editor::adjustMovedImage are
// not part of it, and the redraw comes once at the end instead of after each point.
void ControlPointDrag::moveSelectedImage(
    ScoreView& score, LMImage& image, double dx, double dy, bool gridOn, PageDisplay* display, int32_t page)
{
    const Rect old = image.getExtendedEraseRect();
    if (image.gotFirstCP()) {
        Point q {image.x1() + dx, image.y1() + dy};
        adjustToImageGridY(image, q, gridOn);
        if (controlDragSnapsX(image))
            adjustToImageGridX(image, q, gridOn);
        image.restrainMove(q);
        image.morvinAdjustToNewPoint(q);
        image.calcOffsets();
        // A note's pitch follows its head here too, so that the editor's
        // re-filing afterwards sees the pitch the head now shows.
        calcValuesInMove(image);
    }
    for (int32_t n = 2; n <= 5; ++n) {
        if ((image.selectedCP() & LMImage::maskBitForPoint(n)) == 0)
            continue;
        const Point from = pointOf(image, n);
        // Points 2 to 5 shift by exactly dx and dy here, without the snapping that move() gives
        // point 2.
        movePoint(image, n, {from.x + dx, from.y + dy});
    }
    const int32_t code = image.routineCode();
    if (image.selectedCP() >= 32 && (code == LMFreeGraphic::freeGraphicCode || code == RoutineCode::ClosedFreeGraphic)) {
        // Bit i stands for point i + 1, so the extra points start at bit 5 with point 6. The mask
        // is shifted as a 64-bit value because a 32-bit one cannot reach the upper bits.
        for (int32_t i = 5; i < 64; ++i)
            if ((image.selectedCP() & (uint64_t {1} << i)) != 0)
                image.adjustToNewPointExtra(i + 1, static_cast<float>(dx), static_cast<float>(dy));
    }
    if (display != nullptr && display->multiPageDisplay())
        redrawMultiplePages(*display, image, old, page);
    else
        score.setNeedsDisplayInRect(old.united(image.getExtendedEraseRect()));
}

}  // namespace tessarel
