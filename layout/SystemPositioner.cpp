/*
 * Moves the parts of a system: single staves, the whole system, its left and right margins, lyric
 * lines and labels. The methods that answer a dragged handle read the new position from the
 * handle, move the staves or buttons, place what hangs on them again and then mark an area for
 * drawing. That area is the rectangle stored in the system's layout, so it has to be measured at
 * the right moment, often before the move so that the old place is covered. Horizontal changes
 * leave the scaling of the measures to SystemFitter. The y axis points up, and staves are listed
 * from top to bottom.
 */
#include "layout/SystemPositioner.h"

#include <algorithm>
#include <vector>

#include "layout/SystemFitter.h"
#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The key and time signatures a system shows stand on their staves' middle
// lines: they follow a staff that moved.
void positionerReanchorSignatures(System& system)
{
    const Score* score = system.score();
    if (score == nullptr) {
        return;
    }
    // A signature without a staff stays where it is.
    const auto reanchor = [](LMImage& signature) {
        if (const LMStaff* staff = signature.staffAssoc()) {
            signature.sety1(staff->midLine());
            signature.getExtendedEraseRect();
        }
    };
    for (int32_t measure = system.firstMeasure(); measure <= system.lastMeasure(); ++measure) {
        const MeasureInfo* info = score->measureInfo(measure);
        if (info == nullptr) {
            continue;
        }
        if (info->displayKeySig() && info->keySigObj()) {
            for (const auto& signature : info->keySigObj()->keySigList()) {
                if (signature) {
                    reanchor(*signature);
                }
            }
        }
        if (info->displayTimeSig() && info->timeSigObject()) {
            for (const auto& signature : info->timeSigObject()->timeSigList()) {
                if (signature) {
                    reanchor(*signature);
                }
            }
        }
    }
}

// Where everything of a system but one staff's own parts stands: a staff
// dragged alone changes none of it, unless the system's parts placed anew
// from their staves stand otherwise than a layout left them (the first step
// of a drag), when the whole system is drawn again.
std::vector<float> positionerPartsBesides(const System& system, const LMStaff& staff)
{
    // A flat list of coordinates, meant to be compared with a second list taken after a move. Both
    // calls push values in the same order, so equal lists mean that nothing recorded here moved.
    // The comparison is exact: a brace end that goes from 300 to 300.5 makes the lists differ.
    // Null buttons add nothing.
    std::vector<float> parts;
    const auto& staves = system.staffList();
    const auto add = [&parts](const LayoutButton* button) {
        if (button != nullptr) {
            parts.push_back(button->xPos());
            parts.push_back(button->yPos());
        }
    };
    for (std::size_t i = 0; i < staves.size(); ++i) {
        // The button lists and clefs run parallel to the staves, so skipping the index leaves out
        // all of the staff's own parts at once.
        if (staves[i].get() == &staff) {
            continue;
        }
        for (const auto* list : {&system.staffButtons(), &system.lyricButtons(), &system.muteButtons(),
                 &system.soloButtons()}) {
            if (i < list->size()) {
                add((*list)[i].get());
            }
        }
        if (i < system.clefList().size() && system.clefList()[i]) {
            parts.push_back(system.clefList()[i]->x1());
            parts.push_back(system.clefList()[i]->y1());
        }
    }
    for (const LayoutButton* handle : {system.systemButtonV(), system.systemButtonH(), system.systemLabelButton(),
             system.lockButton(), system.formatButton(), system.systemAddButton(), system.systemSubButton()}) {
        add(handle);
    }
    for (const auto& spine : system.systemSpine()) {
        for (const auto& button : spine->buttons()) {
            add(button.get());
        }
    }
    // The brace and the spine buttons belong to the system as a whole, so a change in them counts
    // even when a single staff moved.
    parts.push_back(system.brace().y1());
    parts.push_back(system.brace().y2());
    if (const Score* score = system.score()) {
        // The signatures the system shows, which their staves re-anchor.
        for (int32_t measure = system.firstMeasure(); measure <= system.lastMeasure(); ++measure) {
            const MeasureInfo* info = score->measureInfo(measure);
            if (info == nullptr) {
                continue;
            }
            // Unlike the re-anchoring above, this does not ask whether the signature is displayed.
            if (info->keySigObj()) {
                for (const auto& signature : info->keySigObj()->keySigList()) {
                    if (signature && signature->staffAssoc() != &staff) {
                        parts.push_back(signature->y1());
                    }
                }
            }
            if (info->timeSigObject()) {
                for (const auto& signature : info->timeSigObject()->timeSigList()) {
                    if (signature && signature->staffAssoc() != &staff) {
                        parts.push_back(signature->y1());
                    }
                }
            }
        }
        const MeasureMaster& store = score->measureMaster();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            for (int32_t measure = system.firstMeasure(); measure <= system.lastMeasure(); ++measure) {
                if (const Measure* held = store.measureAt(voice, measure)) {
                    for (const auto& image : held->noteList()) {
                        // Images without a staff are recorded too, since a null staff differs from
                        // the one given.
                        if (image && image->staffAssoc() != &staff) {
                            parts.push_back(image->x1());
                            parts.push_back(image->y1());
                            parts.push_back(image->y2());
                        }
                    }
                }
            }
        }
    }
    return parts;
}

}  // namespace

// Expects the staves to stand at their new places already, because brace, clefs, barlines and
// signatures are derived from them. Images, rows and the solo and mute buttons are left to the
// callers.
void SystemPositioner::recalcAfterVerticalMove(System& system)
{
    system.recalcBrace();
    system.recalcClefs();
    system.recalcBarlines();
    system.recalcSpine();
    positionerReanchorSignatures(system);
}

// Shifts by a difference, so the gaps between the staves and from each staff to its lyric line
// stay the same. The button lists may be shorter than the staff list, hence the index checks.
void SystemPositioner::moveStavesBy(System& system, float dy)
{
    const auto& staves = system.staffList();
    const auto& staffButtons = system.staffButtons();
    const auto& lyricButtons = system.lyricButtons();
    for (std::size_t i = 0; i < staves.size(); ++i) {
        LMStaff& staff = *staves[i];
        staff.sety1(staff.y1() + dy);
        if (i < staffButtons.size()) {
            staffButtons[i]->setYPos(staffButtons[i]->yPos() + dy);
        }
        if (i < lyricButtons.size()) {
            lyricButtons[i]->setYPos(lyricButtons[i]->yPos() + dy);
        }
    }
}

// Uses the rectangle as it was last stored and measures nothing, so the caller decides which state
// of the system it covers.
void SystemPositioner::markForRedraw(const System& system) const
{
    const auto& rect = system.layout().systemRect;
    m_context.score.setNeedsDisplayInRect({rect.x, rect.y, rect.width, rect.height});
}

// The system's rectangle must have been measured before the move, as adjustSystemRect unites the
// new one with the stored one. A system that spanned 100 to 400 and moved up by 50 is marked from
// 100 to 450.
void SystemPositioner::redrawAndRecalcRects(System& system) const
{
    // The old and the new place are both drawn again; the measures then find
    // their rectangles on the moved staves.
    const SystemFitter fitter(m_context);
    fitter.adjustSystemRect(system);
    markForRedraw(system);
    // Has to come after the marking: it ends by storing the new rectangle alone, and the old place
    // would no longer be covered.
    fitter.recalcMeasureRects(system);
}

Rect SystemPositioner::staffReach(const System& system, const LMStaff& staff)
{
    const System::SystemRect& area = system.systemRect();
    const Rect whole {area.x, area.y, area.width, area.height};
    const auto& staves = system.staffList();
    std::size_t index = 0;
    while (index < staves.size() && staves[index].get() != &staff) {
        ++index;
    }
    // The first staff, the last one and a staff not found in the list have no neighbour on both
    // sides, so the system's whole stored area is the answer.
    if (index == 0 || index + 1 >= staves.size()) {
        return whole;
    }
    // The strip runs from the upper neighbour's top to the lower neighbour's bottom. With 500 and
    // 260 it starts at 260 and is 240 high; max and min widen it when the staff itself stands
    // beyond a neighbour.
    const float high = std::max(staves[index - 1]->top(), staff.top());
    const float low = std::min(staves[index + 1]->bottom(), staff.bottom());
    Rect reach {area.x, low, area.width, high - low};
    const Score* score = system.score();
    if (score == nullptr) {
        return reach;
    }
    const MeasureMaster& store = score->measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t measure = system.firstMeasure(); measure <= system.lastMeasure(); ++measure) {
            const Measure* held = store.measureAt(voice, measure);
            if (held == nullptr) {
                continue;
            }
            // Images of the staff can stand outside the strip, so their erase rectangles are
            // added.
            for (const auto& image : held->noteList()) {
                if (image && image->staffAssoc() == &staff) {
                    reach = reach.united(image->getEraseRect());
                }
            }
        }
    }
    return reach;
}

// Takes the staff to its button's height, adjusted to the staff's point size, and then settles how
// much to draw again. A top or bottom staff, or a move that changed anything recorded by
// positionerPartsBesides, redraws the whole system; otherwise the area the staff reached before
// and after is enough.
void SystemPositioner::adjustStaff(System& system, LMStaff* staff, const LayoutButton* button) const
{
    if (staff == nullptr || button == nullptr || !system.hasVisibleStaff(staff)) {
        return;
    }
    // A staff between two others moves alone: where it reached and where it
    // reaches now are drawn again, not its whole system (a whole page on a
    // page of one tall system).
    bool between = staff != system.topStaff() && staff != system.bottomStaff();
    // Both snapshots are taken before the staff moves, since afterwards its old reach and the old
    // places of the other parts could not be found.
    const Rect reached = between ? staffReach(system, *staff) : Rect {};
    const std::vector<float> besides = between ? positionerPartsBesides(system, *staff) : std::vector<float> {};
    const SystemFitter fitter(m_context);
    const float y = Score::adjustToPointSize(button->yPos(), staff->pointSize());
    // Stores the old area, which redrawAndRecalcRects needs if the whole system is drawn again.
    fitter.calcSystemRect(system);
    staff->sety1(y);
    staff->sety2(y);
    const auto& staves = system.staffList();
    const auto& buttons = system.staffButtons();
    for (std::size_t i = 0; i < staves.size() && i < buttons.size(); ++i) {
        if (staves[i].get() == staff) {
            // The button takes the adjusted height, so that it stands level with the staff and not
            // where the drag ended.
            buttons[i]->setYPos(y);
        }
    }
    recalcAfterVerticalMove(system);
    system.setVerticalRows();
    if (const LMStaff* top = system.topStaff(); top != nullptr && system.systemButtonV() != nullptr) {
        system.systemButtonV()->setYPos(top->top());
    }
    system.resetSoloMuteYPos();
    // The images must be in place before the comparison and the second staffReach below, as both
    // read their positions.
    system.recalcImages();
    // The second list is gathered only for a staff between two others, and after every part has
    // been placed again.
    between = between && positionerPartsBesides(system, *staff) == besides;
    if (!between) {
        redrawAndRecalcRects(system);
        return;
    }
    fitter.recalcMeasureRects(system);
    // Unites the reach from before the move with the present one, so the staff is erased where it
    // was and drawn where it is.
    m_context.score.setNeedsDisplayInRect(reached.united(staffReach(system, *staff)));
}

void SystemPositioner::adjustSystemV(System& system) const
{
    const LMStaff* top = system.topStaff();
    LayoutButton* handle = system.systemButtonV();
    if (top == nullptr || handle == nullptr) {
        return;
    }
    const SystemFitter fitter(m_context);
    const float y = Score::adjustToPointSize(handle->yPos(), top->pointSize());
    // The distance from the top staff to the adjusted handle moves all staves alike: a top at 400
    // and a handle adjusted to 412 raise the system by 12.
    const float dy = y - top->top();
    fitter.calcSystemRect(system);
    moveStavesBy(system, dy);
    recalcAfterVerticalMove(system);
    system.setVerticalRows();
    system.resetSoloMuteYPos();
    system.recalcImages();
    redrawAndRecalcRects(system);
}

// Takes y as it is, without adjusting it to the point size. Images are not recalculated and
// nothing is marked for drawing; adjustSystemVTo adds both.
void SystemPositioner::moveSystemVTo(System& system, float y) const
{
    const LMStaff* top = system.topStaff();
    if (top == nullptr) {
        return;
    }
    if (LayoutButton* handle = system.systemButtonV()) {
        handle->setYPos(y);
    }
    const float dy = y - top->top();
    SystemFitter(m_context).calcSystemRect(system);
    moveStavesBy(system, dy);
    recalcAfterVerticalMove(system);
    system.setVerticalRows();
    system.resetSoloMuteYPos();
}

void SystemPositioner::adjustSystemVTo(System& system, float y) const
{
    moveSystemVTo(system, y);
    system.recalcImages();
    const SystemFitter fitter(m_context);
    // Measured after the move and without a union, so the marked area is the system's new place.
    fitter.calcSystemRect(system);
    markForRedraw(system);
    fitter.recalcMeasureRects(system);
}

void SystemPositioner::setSysLeftMargin(System& system, float x) const
{
    if (system.topStaff() == nullptr) {
        return;
    }
    // A system may not have its buttons yet. The handle has to exist from here on, because
    // adjustMeasures reads the new margin from it.
    if (system.systemButtonH() == nullptr) {
        system.createButtons();
    }
    system.systemButtonH()->setXPos(x);
    // Must run between moving the handle and moving the staves. Once x1 equals the handle's
    // position, adjustMeasures finds a ratio of 1 and the measures would slide along with the
    // margin without being scaled.
    SystemFitter(m_context).adjustMeasures(system);
    for (const auto& staff : system.staffList()) {
        staff->setx1(x);
    }
    // From here on everything is derived from the staves' new left edge and the scaled measures,
    // with the images last because they follow the beats.
    system.recalcBrace();
    system.recalcClefs();
    system.adjustBeatsAndBarlines();
    system.recalcBarlines();
    system.recalcSpine();
    system.recalcStaffButtons();
    system.checkStaffBreaks();
    system.setLeftRows();
    system.adjustImages();
}

// A positive dx moves the margin to the right and narrows the music. The rectangles are brought up
// to date, but nothing is marked for drawing.
void SystemPositioner::shiftLeftMarginBy(System& system, float dx) const
{
    if (const LMStaff* top = system.topStaff()) {
        setSysLeftMargin(system, top->x1() + dx);
        SystemFitter(m_context).recalcMeasureRects(system);
    }
}

void SystemPositioner::adjustSystemH(System& system) const
{
    const LMStaff* top = system.topStaff();
    const LayoutButton* handle = system.systemButtonH();
    if (top == nullptr || handle == nullptr) {
        return;
    }
    const SystemFitter fitter(m_context);
    // The rectangle starts at x 0 or further left and ends beyond the staff's right edge, which
    // this move does not change. Measured before the move, it therefore covers the old and the new
    // margin, and one marking is enough.
    fitter.calcSystemRect(system);
    setSysLeftMargin(system, handle->xPos());
    if (LayoutButton* format = system.formatButton()) {
        format->setXPos(top->x2() + 15.0f);
    }
    system.resetSoloMuteXPos();
    markForRedraw(system);
    fitter.recalcMeasureRects(system);
}

// The left edge stays, and the music is stretched or squeezed to the new right one. Rectangles and
// drawing are left to the caller.
void SystemPositioner::setSysRightMargin(System& system, float x) const
{
    const LMStaff* top = system.topStaff();
    if (top == nullptr) {
        return;
    }
    for (const auto& staff : system.staffList()) {
        staff->setx2(x);
    }
    if (LayoutButton* handle = system.systemButtonH()) {
        handle->setYPos(top->top() + 16.0f);
    }
    if (LayoutButton* add = system.systemAddButton()) {
        add->setXPos(x + 13.0f);
    }
    if (LayoutButton* sub = system.systemSubButton()) {
        sub->setXPos(x + 15.0f);
    }
    if (LayoutButton* lock = system.lockButton()) {
        // The lock button stands at the left edge, so it is placed from x1 and does not depend on
        // x.
        lock->setXPos(top->x1() - 32.0f);
    }
    if (LayoutButton* format = system.formatButton()) {
        format->setXPos(x + 15.0f);
    }
    system.resetSoloMuteXPos();
    // The music ends where the cautionary signatures begin.
    SystemFitter(m_context).stretchMeasuresTo(system, x - (system.tsWidth() + system.ksWidth()));
    system.recalcSpine();
    system.recalcBarlines();
    system.checkStaffBreaks();
    system.adjustImages();
}

// ---- Lyric lines ------------------------------------------------------------------------------------

void SystemPositioner::adjustLyrics(System& system, LMStaff* staff, const LayoutButton* button, bool optionKey) const
{
    if (staff == nullptr || button == nullptr) {
        return;
    }
    const float y = button->yPos();
    if (optionKey) {
        Score& score = m_context.score;
        for (System* later = score.nextSystem(&system); later != nullptr; later = score.nextSystem(later)) {
            adjustLyricPosition(*later, staff->gStaffNum(), y - staff->y1());
        }
    }
    const SystemFitter fitter(m_context);
    fitter.calcSystemRect(system);
    m_context.score.adjustLyricsInTo(*staff, y);
    markForRedraw(system);
    fitter.recalcMeasureRects(system);
}

void SystemPositioner::adjustLyricPosition(System& system, int32_t gStaffNum, float offset) const
{
    const int32_t index = system.findStaffWithGNum(gStaffNum);
    const auto& lyrics = system.lyricButtons();
    // A system that does not show this staff, or has no lyric button for it, is left as it is.
    if (index < 0 || static_cast<std::size_t>(index) >= lyrics.size()) {
        return;
    }
    lyrics[static_cast<std::size_t>(index)]->setYPos(system.staffAt(index)->y1() + offset);
    SystemFitter(m_context).calcSystemRect(system);
}

void SystemPositioner::adjustLabels(System& system, bool optionKey) const
{
    const LayoutButton* left = system.systemButtonH();
    const LayoutButton* label = system.systemLabelButton();
    if (left == nullptr || label == nullptr) {
        return;
    }
    // Positive when the label stands to the left of the handle: a handle at 120 and a label at 70
    // give 50. Later systems subtract this from their own handle, so labels line up with each
    // system's margin even where margins differ.
    const float offset = left->xPos() - label->xPos();
    system.setStaffLabelOffset(offset);
    if (optionKey) {
        Score& score = m_context.score;
        for (System* later = score.nextSystem(&system); later != nullptr; later = score.nextSystem(later)) {
            // Also measures the later system's rectangle, which the marking after it relies on.
            adjustThisSystemLabel(*later, offset);
            markForRedraw(*later);
        }
    }
    SystemFitter(m_context).calcSystemRect(system);
    markForRedraw(system);
}

void SystemPositioner::adjustThisSystemLabel(System& system, float offset) const
{
    // The offset is stored even when the system has no label or handle to place yet.
    system.setStaffLabelOffset(offset);
    const LayoutButton* left = system.systemButtonH();
    if (LayoutButton* label = system.systemLabelButton(); label != nullptr && left != nullptr) {
        label->setXPos(left->xPos() - offset);
    }
    SystemFitter(m_context).calcSystemRect(system);
}

}  // namespace tessarel
