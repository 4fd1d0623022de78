/*
 * Turns a press, moves and a release on the handles and buttons drawn around pages, systems and
 * measures into layout changes. A press either acts at once (the lock), begins tracking a push
 * button that acts on a release inside it, or begins dragging a handle. While a handle is dragged,
 * its new place is written into the button first, then adjustOwner has the layout code fit the
 * owner to it, and the area before and after is redrawn. m_button links the steps: press sets it,
 * finish clears it, and move and release do nothing while it is null.
 */
#include "interaction/tools/LayoutButtonDrag.h"

#include <algorithm>
#include <vector>

#include "document/ProgramServices.h"
#include "document/score/ScoreView.h"
#include "editing/structure/MeasureMover.h"
#include "editing/undo/Undoer.h"
#include "editing/undo/WholeScoreStep.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/tools/ControlPointDrag.h"
#include "layout/Formatter.h"
#include "layout/ObjectReplacer.h"
#include "layout/PageMarginAdjuster.h"
#include "layout/PrintedPages.h"
#include "layout/SetupBlock.h"
#include "layout/SystemPositioner.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

using ButtonKind = LayoutButton::Kind;

// Step types that recordUndo hands to the undoer before a drag. Beat and barline handles share the
// first; the two margin kinds have one for each side of the page.
constexpr int32_t beatPositionUndo = 126;
constexpr int32_t staffLabelUndo = 127;
constexpr int32_t staffPositionUndo = 128;
constexpr int32_t systemHorizontalUndo = 129;
constexpr int32_t systemVerticalUndo = 130;
constexpr int32_t topMarginUndo = 131;
constexpr int32_t bottomMarginUndo = 132;
constexpr int32_t rightMarginUndo = 133;
constexpr int32_t leftMarginUndo = 134;
constexpr int32_t lyricPositionUndo = 135;

// Tests one bit, so other keys held at the same time don't matter: Shift with Option is 0x20000 +
// 0x80000 = 0xA0000, and the mask 0x80000 still finds Option.
bool buttonDragOption(uint32_t modifiers)
{
    return (modifiers & MouseModifiers::option) != 0;
}

// The index of a button in one of its system's lists, or -1.
int32_t buttonDragIndexIn(const System::ButtonList& list, const LayoutButton* button)
{
    // Compares addresses, so the button must be the very object the list holds. The index is what
    // the undo record keeps for staff and lyric handles.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == button)
            return static_cast<int32_t>(i);
    return -1;
}

// The page a system stands on, or null.
Page* buttonDragPageOf(const ScoreView& score, const System* system)
{
    if (system == nullptr)
        return nullptr;
    // The page is found by searching the systems of the pages in turn.
    for (const auto& page : score.pageList())
        for (const auto& candidate : page->systemList())
            if (candidate.get() == system)
                return page.get();
    return nullptr;
}

// The index of a page in the score's list, counted from 0, or -1 for a page that isn't there.
// press takes a negative answer as a sign to use the page it was given.
int32_t buttonDragPageNumber(const ScoreView& score, const Page* page)
{
    const auto& pages = score.pageList();
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].get() == page)
            return static_cast<int32_t>(i);
    return -1;
}

Rect buttonDragRectOf(const LayoutButton& button)
{
    return {button.x(), button.y(), button.width(), button.height()};
}

// The system's rectangle grown to take in its handles. With a system from x = 50, 400 wide, and a
// handle at x = 30, the result starts at 30 and is 420 wide; without this, a moved handle would
// leave its old image behind.
Rect buttonDragSystemArea(const System& system)
{
    const System::SystemRect& area = system.systemRect();
    Rect rect {area.x, area.y, area.width, area.height};
    // The handles stand outside the system's rectangle.
    for (const LayoutButton* handle : {system.systemButtonV(), system.systemButtonH(), system.systemLabelButton(),
             system.lockButton(), system.formatButton(), system.systemAddButton(), system.systemSubButton()})
        if (handle != nullptr)
            rect = rect.united(buttonDragRectOf(*handle));
    for (const auto* list : {&system.staffButtons(), &system.lyricButtons(), &system.muteButtons(),
             &system.soloButtons()})
        for (const auto& button : *list)
            rect = rect.united(buttonDragRectOf(*button));
    // Beat and barline handles belong to the measures' spines, not to the system's own lists, so
    // they are gathered separately.
    for (const auto& spine : system.systemSpine())
        for (const auto& button : spine->buttons())
            rect = rect.united(buttonDragRectOf(*button));
    return rect;
}

// The button's own system comes first, then the one its spine belongs to. Null when neither link
// leads to a system; the page lookup then gives -1 and ownerArea falls back to the button's own
// rectangle.
System* buttonDragSystemOf(const LayoutButton& button)
{
    if (button.system() != nullptr)
        return button.system();
    if (button.origSpine() != nullptr)
        return button.origSpine()->system();
    return nullptr;
}

}  // namespace

// The display may be null; a press then switches no page.
LayoutButtonDrag::LayoutButtonDrag(ScoreView& score, PageDisplay* display)
    : m_score(score)
    , m_display(display)
{
}

// Finds the topmost button under a point, or null. Margin handles win over everything in a system,
// and beat handles lose to every other kind in the same system. Except for the margin handles, a
// button that isn't in view can't be hit.
LayoutButton* LayoutButtonDrag::buttonAt(const Page& page, Point point)
{
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    // The reverse of the drawing order: what is drawn last lies on top.
    for (LayoutButton* button : {page.pageButtonR(), page.pageButtonL(), page.pageButtonB(), page.pageButtonT()})
        if (button != nullptr && button->contains(x, y))
            return button;
    const auto& systems = page.systemList();
    // Backwards, so that where two systems overlap the later one takes the press.
    for (auto system = systems.rbegin(); system != systems.rend(); ++system) {
        const System& each = **system;
        for (const auto* list : {&each.soloButtons(), &each.muteButtons(), &each.lyricButtons(), &each.staffButtons()})
            for (const auto& button : *list)
                if (button->isInView() && button->contains(x, y))
                    return button.get();
        // These single handles may be null, so that is tested before anything is asked of them.
        for (LayoutButton* button : {each.formatButton(), each.lockButton(), each.systemSubButton(),
                 each.systemAddButton(), each.systemLabelButton(), each.systemButtonV(), each.systemButtonH()})
            if (button != nullptr && button->isInView() && button->contains(x, y))
                return button;
        for (const auto& spine : each.systemSpine()) {
            const auto& buttons = spine->buttons();
            for (auto button = buttons.rbegin(); button != buttons.rend(); ++button)
                if ((*button)->isInView() && (*button)->contains(x, y))
                    return button->get();
        }
    }
    return nullptr;
}

// Answers whether the press was taken. The page is switched before the Shift test, so a press
// refused for lack of Shift can still bring its owner's page forward.
bool LayoutButtonDrag::press(LayoutButton& button, int32_t page, Point point, uint32_t modifiers)
{
    (void)point;
    // Cleared on each press, so that it tells only of the latest one: the lock sets it here, the
    // push buttons on a release inside them.
    m_clicked = false;
    if (!m_score.shouldDrawButtons())
        return false;
    // A button whose owner is not linked behaves as if layout mode were off.
    const bool linked = button.system() != nullptr || button.page() != nullptr || button.origSpine() != nullptr;
    if (!linked)
        return false;
    if (m_display != nullptr && m_display->multiPageDisplay()) {
        // The owner's page, which is the page pressed on unless the owner is on none.
        const int32_t owners = button.page() != nullptr ? checkButtonPageFromPage(button.page())
                                                        : checkButtonPageFromSystem(buttonDragSystemOf(button));
        // An owner on page 3 brings up page 3 whatever page was passed in; an owner on no page
        // gives -1, and the page passed in is used.
        const int32_t shown = owners >= 0 ? owners : page;
        if (shown != m_display->cPage())
            m_display->multiPageSwitchTo(shown);
    }
    if (button.kind() == ButtonKind::Lock) {
        // The lock takes no Shift and no undo step: it switches at once.
        if (System* system = button.system()) {
            system->setLocked(!system->isLocked());
            markPageOf(*system);
        }
        // m_button is left alone here, so the lock has no tracking: the move and release that
        // follow find no button and return.
        m_clicked = true;
        return true;
    }
    // Mute and solo are taken before the Shift preference is looked at, so they work without
    // Shift. The track itself is switched only on a release inside the button.
    if (button.kind() == ButtonKind::Mute || button.kind() == ButtonKind::Solo) {
        m_button = &button;
        m_pushTracking = true;
        button.setSelected(true);
        return true;
    }
    return button.isDragKind() ? pressDragHandle(button, modifiers) : pressPushButton(button, modifiers);
}

// Starts dragging a handle. The order matters: the undo record and the starting area must both be
// taken while the handle still stands at its old place, before the first move changes it.
bool LayoutButtonDrag::pressDragHandle(LayoutButton& button, uint32_t modifiers)
{
    const bool needsShift = m_score.preferences().shouldUseShiftForButtons();
    // The staff's lyric handle is found before the gate, as the drag finds it.
    m_lyricFollower = nullptr;
    if (button.kind() == ButtonKind::Staff && button.system() != nullptr) {
        m_lyricFollower = button.system()->lyricButtonOn(button.theStaff());
        // The distance is signed: a staff handle at 200 with its lyric handle at 240 gives -40,
        // and moving the staff to 210 puts the lyric at 210 - (-40) = 250. It is read only while
        // there is a follower, so it needs no reset.
        if (m_lyricFollower != nullptr)
            m_lyricDistance = button.yPos() - m_lyricFollower->yPos();
    }
    if (needsShift && (modifiers & MouseModifiers::shift) == 0) {
        m_lyricFollower = nullptr;
        return false;
    }
    m_button = &button;
    m_pushTracking = false;
    button.setSelected(true);
    recordUndo(button);
    // Needs m_button to be set already, since ownerArea answers an empty rectangle without it.
    m_lastArea = ownerArea();
    m_score.setNeedsDisplayInRect(buttonDragRectOf(button));
    return true;
}

// Only highlights the button. Nothing is recorded for undo here, because the action waits for a
// release inside the button.
bool LayoutButtonDrag::pressPushButton(LayoutButton& button, uint32_t modifiers)
{
    if (m_score.preferences().shouldUseShiftForButtons() && (modifiers & MouseModifiers::shift) == 0)
        return false;
    m_button = &button;
    m_pushTracking = true;
    button.setSelected(true);
    m_score.setNeedsDisplayInRect(buttonDragRectOf(button));
    return true;
}

// Records where the handle stands now, naming its owner by measure, index or page number instead
// of by pointer. The link the kind relies on must be set: the spine for beats and barlines, the
// page for margins, the system for the rest.
void LayoutButtonDrag::recordUndo(LayoutButton& button)
{
    Undoer& undoer = m_score.undoer();
    undoer.setQVScore(&m_score);
    System* system = button.system();
    switch (button.kind()) {
    case ButtonKind::Spine:
    case ButtonKind::Barline: {
        const MSpine* spine = button.origSpine();
        undoer.setUndoType(beatPositionUndo);
        undoer.moveBeatButton(spine->measureNum(), spine->beatOfButton(&button), button.xPos());
        // The spacing of the system's measures and where their notes stand, as
        // they are: the beats follow the handles only to whole units, which
        // would not give back the very places the formatter left.
        undoer.keepSpineBeats(spine->measureNum());
        break;
    }
    case ButtonKind::SysLabel:
        undoer.setUndoType(staffLabelUndo);
        undoer.moveSysLabelButton(system->measureNum(), button.xPos());
        break;
    case ButtonKind::Staff:
        // A handle missing from its system's list has no index to be found by again, so no record
        // is made for it.
        if (const int32_t index = buttonDragIndexIn(system->staffButtons(), &button); index >= 0) {
            undoer.setUndoType(staffPositionUndo);
            undoer.moveStaffButton(system->firstMeasure(), index, button.yPos());
        }
        break;
    case ButtonKind::Lyric:
        if (const int32_t index = buttonDragIndexIn(system->lyricButtons(), &button); index >= 0) {
            undoer.setUndoType(lyricPositionUndo);
            undoer.moveLyricButton(system->firstMeasure(), index, button.yPos());
        }
        break;
    // Sideways moves of a system also keep the spacing of its measures; a vertical move keeps only
    // the handle's place.
    case ButtonKind::SystemH:
        undoer.setUndoType(systemHorizontalUndo);
        undoer.moveSystemHButton(system->measureNum(), button.xPos());
        undoer.keepSpineBeats(system->measureNum());
        break;
    case ButtonKind::SystemV:
        undoer.setUndoType(systemVerticalUndo);
        undoer.moveSystemVButton(system->measureNum(), button.yPos());
        break;
    case ButtonKind::PageV: {
        Page& page = *button.page();
        const int32_t number = buttonDragPageNumber(m_score, &page);
        // One kind serves both the top and the bottom margin, so the page must tell which of its
        // two handles this is. The horizontal kind is split into right and left the same way.
        if (page.isTopMargin(&button)) {
            undoer.setUndoType(topMarginUndo);
            undoer.movePageTButton(number, button.yPos());
        } else {
            undoer.setUndoType(bottomMarginUndo);
            undoer.movePageBButton(number, button.yPos());
        }
        break;
    }
    case ButtonKind::PageH: {
        Page& page = *button.page();
        const int32_t number = buttonDragPageNumber(m_score, &page);
        if (page.isRightMargin(&button)) {
            undoer.setUndoType(rightMarginUndo);
            undoer.movePageRButton(number, button.xPos());
        } else {
            undoer.setUndoType(leftMarginUndo);
            undoer.movePageLButton(number, button.xPos());
        }
        // Every system of the page is spread to the new width again.
        for (const auto& each : page.systemList())
            undoer.keepSpineBeats(each->firstMeasure());
        break;
    }
    default: break;
    }
}

// Fits the owner to the handle, which must already stand at its new place, as only the button is
// passed on. It runs on every move and again on release. Option matters only for labels, lyrics
// and page margins; the other kinds ignore it.
void LayoutButtonDrag::adjustOwner(ScoreView& score, LayoutButton& button, bool optionKey)
{
    const LayoutContext context = LayoutContext::of(score);
    System* system = button.system();
    switch (button.kind()) {
    case ButtonKind::Spine:
    case ButtonKind::Barline:
        if (MSpine* spine = button.origSpine()) {
            spine->adjustBeatPos(&button);
            // The graphics of the other measures reach into the re-spaced ones.
            if (const System* owner = spine->system()) {
                // The measures named here are left out of the adjustment. Dragging the barline of
                // measure 4 leaves out 4 and 5, since both change width; a beat handle in measure
                // 4, or a barline with no measure after it in the system, leaves out 4 alone, with
                // -1 for the second.
                const bool barline = &button == spine->barlineButton() && owner->getNextMeasure(spine) != nullptr;
                ObjectReplacer(context).adjustGraphicsExcept(
                    *owner, spine->measureNum(), barline ? spine->measureNum() + 1 : -1);
            }
        }
        break;
    case ButtonKind::SysLabel:
        if (system != nullptr)
            SystemPositioner(context).adjustLabels(*system, optionKey);
        break;
    case ButtonKind::Staff:
        if (system != nullptr)
            SystemPositioner(context).adjustStaff(*system, button.theStaff(), &button);
        break;
    case ButtonKind::Lyric:
        if (system != nullptr)
            SystemPositioner(context).adjustLyrics(*system, button.theStaff(), &button, optionKey);
        break;
    case ButtonKind::SystemH:
        if (system != nullptr)
            SystemPositioner(context).adjustSystemH(*system);
        break;
    case ButtonKind::SystemV:
        if (system != nullptr)
            SystemPositioner(context).adjustSystemV(*system);
        break;
    case ButtonKind::PageV:
        if (button.page() != nullptr)
            PageMarginAdjuster(context).adjustMarginV(*button.page(), &button, optionKey);
        break;
    case ButtonKind::PageH:
        if (button.page() != nullptr)
            PageMarginAdjuster(context).adjustMarginH(*button.page(), &button, optionKey);
        break;
    default: break;
    }
}

// For a push button only the highlight follows the mouse, going off outside the button and on
// again inside it, with a redraw just when it changes. Handles move with every call.
void LayoutButtonDrag::move(Point point, uint32_t modifiers)
{
    if (m_button == nullptr)
        return;
    if (m_pushTracking) {
        const bool inside = m_button->contains(static_cast<float>(point.x), static_cast<float>(point.y));
        if (inside != m_button->isSelected()) {
            m_button->setSelected(inside);
            m_score.setNeedsDisplayInRect(buttonDragRectOf(*m_button));
        }
        return;
    }
    moveHandleTo(point, modifiers);
}

void LayoutButtonDrag::moveHandleTo(Point point, uint32_t modifiers)
{
    LayoutButton& button = *m_button;
    const float x = static_cast<float>(point.x);
    const float y = static_cast<float>(point.y);
    // A beat or barline handle doesn't take the mouse's x directly: its spine is asked first, with
    // the handle's neighbours in view.
    if (button.kind() == ButtonKind::Spine || button.kind() == ButtonKind::Barline) {
        if (const MSpine* spine = button.origSpine())
            button.setXPos(spine->checkNextAndPrevButton(x, &button));
    } else if (button.dragsHorizontally()) {
        button.setXPos(x);
    } else {
        // The lyric handle is moved along before the layout runs, so that adjustOwner doesn't meet
        // it at its old distance from the staff.
        button.setYPos(y);
        if (m_lyricFollower != nullptr)
            m_lyricFollower->setYPos(y - m_lyricDistance);
    }
    // The modifiers are those of this move, so pressing or letting go of Option in the middle of a
    // drag takes effect at the next step.
    adjustOwner(m_score, button, buttonDragOption(modifiers));
    keepLyricFollower();
    markOwnerArea();
}

// Must run after adjustOwner, which can shift the staff handle. With a distance of -40, a mouse at
// 213 first puts the lyric at 253; if the staff then snaps to 210, this brings it back to 250.
void LayoutButtonDrag::keepLyricFollower()
{
    // The staff snaps to its step grid and its handle with it: the lyric line
    // keeps its distance from where the handle ends up, not from the mouse.
    if (m_lyricFollower != nullptr && m_button != nullptr)
        m_lyricFollower->setYPos(m_button->yPos() - m_lyricDistance);
}

// The area that a drag of the current button can change, chosen by its links in turn: the whole
// page for a margin, a column for a beat or barline, the system or one staff for the rest. Empty
// when no button is held.
Rect LayoutButtonDrag::ownerArea() const
{
    if (m_button == nullptr)
        return {};
    if (const Page* page = m_button->page())
        return {0, 0, page->pageWidth(), page->pageHeight()};
    if (const MSpine* spine = m_button->origSpine(); spine != nullptr && spine->system() != nullptr) {
        // A beat moves the notes of its measure, a barline those of the
        // measure after it as well: the column between them, over the system.
        System& system = *spine->system();
        const LayoutButton* last = spine->barlineButton();
        const MSpine* next = system.getNextMeasure(spine);
        // With a measure starting at 100 and its barline at 300, a beat handle gives the column
        // from 92 to 308, 216 wide. Dragging that barline, with the next one at 480, gives 92 to
        // 488, 396 wide.
        float right = last != nullptr ? last->xPos() : spine->startMeasure();
        if (m_button == last && next != nullptr && next->barlineButton() != nullptr)
            right = next->barlineButton()->xPos();
        const Rect whole = buttonDragSystemArea(system);
        const double left = spine->startMeasure() - 8.0;
        // The 8 points on each side take in what overhangs the measure. The width is held at 0 or
        // more, as a barline dragged far left of the start would make it negative.
        return {left, whole.y, std::max(0.0, right + 8.0 - left), whole.height};
    }
    if (const System* system = buttonDragSystemOf(*m_button)) {
        const LMStaff* staff = m_button->kind() == ButtonKind::Staff ? m_button->theStaff() : nullptr;
        // Only an inner staff gets the smaller area below. The top and bottom staves, and every
        // other kind of handle, redraw the whole system with its handles.
        if (staff == nullptr || staff == system->topStaff() || staff == system->bottomStaff())
            return buttonDragSystemArea(*system);
        // A staff between two others moves alone, with its own handles.
        Rect area = SystemPositioner::staffReach(*system, *staff);
        // The staff handle's index is used for the lyric, mute and solo lists too, which are read
        // as running in the same order. A shorter list or an empty entry adds nothing.
        const int32_t index = buttonDragIndexIn(system->staffButtons(), m_button);
        for (const auto* list : {&system->staffButtons(), &system->lyricButtons(), &system->muteButtons(),
                 &system->soloButtons()})
            if (index >= 0 && static_cast<std::size_t>(index) < list->size() && (*list)[static_cast<std::size_t>(index)])
                area = area.united(buttonDragRectOf(*(*list)[static_cast<std::size_t>(index)]));
        return area;
    }
    return buttonDragRectOf(*m_button);
}

void LayoutButtonDrag::markOwnerArea()
{
    // Where the owner stood and where it stands now: both must be drawn again.
    const Rect now = ownerArea();
    // A staff that covered y 100 to 300 and now covers 120 to 320 is redrawn from 100 to 320. An
    // empty last area is left out of the union, since it says nothing about where the owner stood.
    m_score.setNeedsDisplayInRect(m_lastArea.isEmpty() ? now : m_lastArea.united(now));
    m_lastArea = now;
}

// Ends the tracking. A push button acts only if the mouse is let go inside it, so sliding off
// cancels the click. A handle gets one last layout pass, after the staff breaks have been checked.
void LayoutButtonDrag::release(Point point, uint32_t modifiers)
{
    if (m_button == nullptr)
        return;
    LayoutButton& button = *m_button;
    if (m_pushTracking) {
        const bool inside = button.contains(static_cast<float>(point.x), static_cast<float>(point.y));
        button.setSelected(false);
        m_score.setNeedsDisplayInRect(buttonDragRectOf(button));
        // The button is not touched after this call: pulling or pushing a measure gives the score
        // a copy of its contents, so the old button may no longer be part of it. finish only drops
        // the pointers.
        if (inside)
            clickPushButton();
        finish();
        return;
    }
    button.setSelected(false);
    // A release's point is not applied: the handle stays where the last move left it.
    if (button.kind() == ButtonKind::Spine || button.kind() == ButtonKind::Barline) {
        // Staff breaks are checked only here, not during the moves, and before adjustOwner so that
        // the final layout takes their result into account.
        if (MSpine* spine = button.origSpine())
            spine->checkStaffBreaks();
    } else if (button.kind() == ButtonKind::SystemH && button.system() != nullptr) {
        button.system()->checkStaffBreaks();
    }
    adjustOwner(m_score, button, buttonDragOption(modifiers));
    keepLyricFollower();
    markOwnerArea();
    finish();
}

// Carries out the click of the button still held in m_button, so it must run before finish.
void LayoutButtonDrag::clickPushButton()
{
    LayoutButton& button = *m_button;
    m_clicked = true;
    System* system = button.system();
    switch (button.kind()) {
    case ButtonKind::Mute: toggleMute(button); break;
    case ButtonKind::Solo: toggleSolo(button); break;
    case ButtonKind::FormatSystem:
        if (system != nullptr)
            doSystemFormat(*system);
        break;
    case ButtonKind::SystemShift:
        // The two shift buttons share one kind and differ by tag: 0 pulls a measure into the
        // system, any other value pushes one out.
        if (system != nullptr && button.tag() == 0)
            shiftMeasureLeft(*system);
        else if (system != nullptr)
            shiftMeasureRight(*system);
        break;
    default: break;
    }
}

void LayoutButtonDrag::shiftMeasureLeft(System& system)
{
    if (!system.isLocked())
        shiftMeasure(system, Shift::Pull);
}

void LayoutButtonDrag::shiftMeasureRight(System& system)
{
    // A system must keep at least one measure: with two, one may be pushed out; with one, the
    // click does nothing.
    if (!system.isLocked() && system.mInSystem() > 1)
        shiftMeasure(system, Shift::Push);
}

// Moves one measure into or out of the system and lays the pages again, as one undo step. The
// system passed in must not be used once the step has begun, because the score then holds a copy.
void LayoutButtonDrag::shiftMeasure(const System& system, Shift shift)
{
    ProgramServices* controller = m_score.controller();
    if (controller == nullptr)
        return;
    // Read before the step begins, as the measure number is what finds the same system in the
    // copy.
    const int32_t first = system.firstMeasure();
    // One undo step that keeps the whole score, as the menu's wraps keep it:
    // the pages are laid again as printed after the measure moves, which
    // moves systems and objects that no record of a measure names. The step
    // gives the score a copy: the system is found in it again.
    WholeScoreStep step(m_score, shift == Shift::Pull ? "Pull Measure" : "Push Measure");
    System* moved = m_score.findSystemFromMeasure(first);
    if (moved == nullptr)
        return;
    // The context is taken from the score only now, when it already holds the copy that is to be
    // changed.
    const PrintedPages printed(controller->formatter(), LayoutContext::of(m_score));
    {
        // The inner block ends the mover's life before the pages are laid again.
        MeasureMover mover(controller->formatter(), m_score);
        if (shift == Shift::Pull)
            mover.getMeasuresToSystem(1, *moved);
        else
            mover.sendMeasuresFromSystem(1, *moved);
    }
    const SetupBlock& block = m_score.setupBlock();
    printed.lay(block.bMargin, block.systemSpacing);
    // Finished only after the pages are laid, so that the step spans both the move and the new
    // layout.
    step.finish();
    // The pages may all have moved: every one is drawn again.
    for (const auto& page : m_score.pageList())
        if (page)
            m_score.setNeedsDisplayInRect({0, 0, page->pageWidth(), page->pageHeight()});
}

// A locked system is left as it is. Unlike the measure shifts, this opens no undo step of its own,
// and it redraws only the system's page.
void LayoutButtonDrag::doSystemFormat(System& system)
{
    ProgramServices* controller = m_score.controller();
    if (system.isLocked() || controller == nullptr)
        return;
    controller->formatter().forceFormatSystem(LayoutContext::of(m_score), system);
    markPageOf(system);
}

// The tag is the track to switch, and the new state is the opposite of what the button shows. The
// change goes to the score; the button isn't altered here.
void LayoutButtonDrag::toggleMute(const LayoutButton& button)
{
    m_score.setMuteTrackTo(button.tag(), !button.isOn());
}

void LayoutButtonDrag::toggleSolo(const LayoutButton& button)
{
    m_score.setSoloTrackTo(button.tag(), !button.isOn());
}

// Marks the full page, not just the system; a system that stands on no page marks nothing.
void LayoutButtonDrag::markPageOf(const System& system) const
{
    if (const Page* page = buttonDragPageOf(m_score, &system))
        m_score.setNeedsDisplayInRect({0, 0, page->pageWidth(), page->pageHeight()});
}

// Gives -1 for a null system as well as for one on no page.
int32_t LayoutButtonDrag::checkButtonPageFromSystem(const System* system) const
{
    return buttonDragPageNumber(m_score, buttonDragPageOf(m_score, system));
}

int32_t LayoutButtonDrag::checkButtonPageFromPage(const Page* page) const
{
    return buttonDragPageNumber(m_score, page);
}

// Forgets the button and the lyric follower, so later moves and releases do nothing. m_clicked is
// kept, so the outcome can still be read after the release.
void LayoutButtonDrag::finish()
{
    m_button = nullptr;
    m_lyricFollower = nullptr;
    m_pushTracking = false;
    m_lastArea = {};
}

}  // namespace tessarel
