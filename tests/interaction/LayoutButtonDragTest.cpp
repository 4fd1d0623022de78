// The layout-mode buttons driven as the page view drives them: press, moves,
// release, with the modifiers as arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/tools/ControlPointDrag.h"
#include "interaction/tools/LayoutButtonDrag.h"
#include "model/measures/Beat.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

// Two pages: two two-staff systems of three measures on the first, one on the
// second; every button made and layout mode on.
struct ButtonPages {
    // Declared first because display and drag both take s.score: members are built in this order
    // and destroyed in reverse, so the score outlives its two users.
    test::SplitScore s;
    PageDisplay display {s.score};
    LayoutButtonDrag drag {s.score, &display};

    // Each inner list is one page and each number in it one system, so 600 and 420 place the first
    // page's two systems. The measure count is per system and is the one thing a test varies.
    explicit ButtonPages(int32_t measures = 3)
        : s({{600.0f, 420.0f}, {600.0f}}, measures, 20.0f, 2)
    {
        for (const auto& page : s.pages)
            page->createPageButtons();
        for (System* system : s.systems)
            system->createButtons();
        // Without this a press is refused for the buttons, even though they have all been made.
        s.score.setShowButtons(true);
    }

    System& system(int32_t index) const { return *s.systems[static_cast<std::size_t>(index)]; }
    MSpine& spine(int32_t measure) const { return *s.score.spineFromMeasure(measure); }
    Undoer& undoer() const { return s.score.undoer(); }

    // A whole drag of the button: press where it stands, one move per point,
    // release at the last.
    void dragThrough(LayoutButton& button, const std::vector<Point>& points, uint32_t modifiers = 0, int32_t page = 0)
    {
        // Taken before the press because the button may move during the drag. An empty point list
        // releases here, which makes the call a press and release in place.
        const Point start {button.xPos(), button.yPos()};
        // A failed ASSERT leaves only this helper, not the calling test, so after a refused press
        // the caller still runs its own expectations.
        ASSERT_TRUE(drag.press(button, page, start, modifiers));
        for (const Point& point : points)
            drag.move(point, modifiers);
        drag.release(points.empty() ? start : points.back(), modifiers);
    }
};

Point layoutDragAt(float x, float y)
{
    return {x, y};
}

TEST(LayoutButtonDrag, EveryHandleRecordsItsUndoStepWithWhereItStood)
{
    // The handle is a function and not a pointer because each case builds its own score: the
    // button has to be looked up in that score. The flag horizontal tells which coordinate the
    // undo record is expected to hold.
    struct Case {
        const char* what;
        std::function<LayoutButton&(ButtonPages&)> handle;
        float dx, dy;
        int32_t undoType;
        bool horizontal;
    };
    // A beat and a barline share undo type 126; the other nine handles have one type each, 127 to
    // 135. Each offset runs along one axis only, the one the handle moves on.
    const Case cases[] = {
        {"beat", [](ButtonPages& p) -> LayoutButton& { return *p.spine(0).spineButtons()[1]; }, 3, 0, 126, true},
        {"barline", [](ButtonPages& p) -> LayoutButton& { return *p.spine(0).barlineButton(); }, -4, 0, 126, true},
        {"label", [](ButtonPages& p) -> LayoutButton& { return *p.system(0).systemLabelButton(); }, -6, 0, 127, true},
        {"staff", [](ButtonPages& p) -> LayoutButton& { return *p.system(0).staffButtons()[1]; }, 0, -9, 128, false},
        {"system left edge", [](ButtonPages& p) -> LayoutButton& { return *p.system(0).systemButtonH(); }, 12, 0, 129,
            true},
        {"system height", [](ButtonPages& p) -> LayoutButton& { return *p.system(0).systemButtonV(); }, 0, 10, 130,
            false},
        {"top margin", [](ButtonPages& p) -> LayoutButton& { return *p.s.pages[0]->pageButtonT(); }, 0, -10, 131,
            false},
        {"bottom margin", [](ButtonPages& p) -> LayoutButton& { return *p.s.pages[0]->pageButtonB(); }, 0, 10, 132,
            false},
        {"right margin", [](ButtonPages& p) -> LayoutButton& { return *p.s.pages[0]->pageButtonR(); }, -10, 0, 133,
            true},
        {"left margin", [](ButtonPages& p) -> LayoutButton& { return *p.s.pages[0]->pageButtonL(); }, 10, 0, 134,
            true},
        {"lyric line", [](ButtonPages& p) -> LayoutButton& { return *p.system(0).lyricButtons()[0]; }, 0, -7, 135,
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new score for each case keeps the record count at exactly one and stops one drag from
        // shifting the handles of the next.
        ButtonPages p;
        LayoutButton& handle = c.handle(p);
        // Read before the drag, since the record must hold the place the handle left and not the
        // one it reached.
        const float start = c.horizontal ? handle.xPos() : handle.yPos();
        p.dragThrough(handle, {layoutDragAt(handle.xPos() + c.dx, handle.yPos() + c.dy)});
        // Asserted because the lines below read record 0, which must exist.
        ASSERT_EQ(p.undoer().recordCount(), 1);
        EXPECT_EQ(p.undoer().recordAt(0).undoType(), c.undoType);
        EXPECT_FLOAT_EQ(p.undoer().recordAt(0).buttonLocation(), start);
        EXPECT_FALSE(handle.isSelected());
        EXPECT_FALSE(p.drag.tracking());
    }
}

// With no points, dragThrough sends press and release only, so the single record and the snap
// cannot come from a move.
TEST(LayoutButtonDrag, APressAndReleaseWithoutMovingRecordsAndAdjustsOnce)
{
    ButtonPages p;
    LMStaff& staff = *p.system(0).staffAt(1);
    LayoutButton& handle = *p.system(0).staffButtons()[1];
    // The handle left off the staff's step grid: the owner's adjust snaps the staff to it.
    handle.setYPos(staff.y1() - 6.2f);
    // Read back after the handle was put 6.2 points below the staff line, about 2.48 steps of 2.5.
    // The record must keep this unsnapped value, while the staff goes to the grid.
    const float y = handle.yPos();
    p.dragThrough(handle, {});
    ASSERT_EQ(p.undoer().recordCount(), 1);
    EXPECT_EQ(p.undoer().recordAt(0).undoType(), 128);
    EXPECT_FLOAT_EQ(p.undoer().recordAt(0).buttonLocation(), y);
    // The staff is compared with the snapped handle position, using the staff's own point size,
    // because the grid step depends on it.
    EXPECT_FLOAT_EQ(staff.y1(), Score::adjustToPointSize(y, staff.pointSize()));
}

// With the preference on, a press without shift must leave no trace: no tracking, no selection and
// no record. This holds for a drag handle and for a push button such as format; the lock is the
// exception, tested further down.
TEST(LayoutButtonDrag, TheShiftPreferenceLeavesPlainClicksToThePage)
{
    ButtonPages p;
    // Asserted because the refusals below would say nothing if the preference had not been stored.
    ASSERT_TRUE(p.s.controller.getPreferences().setDisplayedValueForKey("UseShiftForButtons", true));
    LayoutButton& handle = *p.system(0).systemButtonV();
    // The same point serves the refused and the accepted press, so the modifier is the only
    // difference between them.
    const Point at {handle.xPos(), handle.yPos()};
    EXPECT_FALSE(p.drag.press(handle, 0, at, 0));
    EXPECT_FALSE(p.drag.tracking());
    EXPECT_FALSE(handle.isSelected());
    EXPECT_EQ(p.undoer().recordCount(), 0);
    LayoutButton& format = *p.system(0).formatButton();
    EXPECT_FALSE(p.drag.press(format, 0, {format.xPos(), format.yPos()}, 0));
    EXPECT_TRUE(p.drag.press(handle, 0, at, MouseModifiers::shift));
    EXPECT_TRUE(handle.isSelected());
    p.drag.release(at, MouseModifiers::shift);
    // The one record belongs to the shift press and its release; the two refused presses added
    // none.
    EXPECT_EQ(p.undoer().recordCount(), 1);
}

TEST(LayoutButtonDrag, WithLayoutModeOffNoButtonTakesThePress)
{
    ButtonPages p;
    p.s.score.setShowButtons(false);
    // One button of each sort: a drag handle, the lock, a mute switch and a page margin. The mute
    // button is held by a smart pointer, so get() is needed to give the list a single element
    // type.
    for (LayoutButton* button : {p.system(0).systemButtonV(), p.system(0).lockButton(), p.system(0).muteButtons()[0].get(),
             p.s.pages[0]->pageButtonT()}) {
        // Shift is held so that the refusal can only come from layout mode being off, not from the
        // shift preference.
        EXPECT_FALSE(p.drag.press(*button, 0, {button->xPos(), button->yPos()}, MouseModifiers::shift));
    }
    // The lock acts on the press itself, so a press that got through would show here without any
    // release.
    EXPECT_FALSE(p.system(0).isLocked());
    EXPECT_EQ(p.undoer().recordCount(), 0);
}

TEST(LayoutButtonDrag, ADragOnAnotherPageMakesItCurrentFirst)
{
    ButtonPages p;
    p.display.makeMultiPageDisplay();
    // Asserted so that the page index 1 at the end must be the result of the drag.
    ASSERT_EQ(p.display.cPage(), 0);
    // System 2 is the only one on the second page, which is why the drag below passes page index 1
    // instead of the default 0.
    LayoutButton& handle = *p.system(2).systemButtonV();
    p.dragThrough(handle, {layoutDragAt(handle.xPos(), handle.yPos() - 10.0f)}, 0, 1);
    EXPECT_EQ(p.display.cPage(), 1);
}

TEST(LayoutButtonDrag, ABeatDragIsUndoneAndRedoneWithItsMeasure)
{
    ButtonPages p;
    MSpine& spine = p.spine(0);
    LayoutButton& beat = *spine.spineButtons()[1];
    const float start = beat.xPos();
    const float next = spine.spineButtons()[2]->xPos();
    const int32_t offsetBefore = spine.beats()[1]->startOffset();
    // Halfway to the next beat button keeps the drag clear of the distance a beat must hold from
    // its neighbour, so the button can land exactly on the target.
    const float target = start + (next - start) / 2.0f;
    p.dragThrough(beat, {layoutDragAt(target, beat.yPos())});
    EXPECT_FLOAT_EQ(beat.xPos(), target);
    // Kept because redo has to bring back this very offset, not just one that differs from the
    // original.
    const int32_t offsetDragged = spine.beats()[1]->startOffset();
    EXPECT_NE(offsetDragged, offsetBefore) << "the measure follows its beat";

    p.undoer().undoLast();
    // Button positions may differ by 0.05 after undo and redo, but the beat's offset is an integer
    // and must return exactly.
    EXPECT_NEAR(beat.xPos(), start, 0.05f);
    EXPECT_EQ(spine.beats()[1]->startOffset(), offsetBefore);
    p.undoer().redoLast();
    EXPECT_NEAR(beat.xPos(), target, 0.05f);
    EXPECT_EQ(spine.beats()[1]->startOffset(), offsetDragged);
}

TEST(LayoutButtonDrag, BeatAndBarlineButtonsKeepTheirDistanceFromTheirNeighbours)
{
    struct Case {
        const char* what;
        int32_t measure;
        bool barline;
        float past;  // how far the mouse goes past the neighbour
        float keep;  // how far the button stops short of it
    };
    // Both mice go 5 points beyond the neighbour. The beat button stops 2 points before it, 7
    // short of the mouse; the barline stops 8 points before it, 13 short.
    const Case cases[] = {
        {"a beat dragged onto the next", 0, false, 5.0f, 2.0f},
        {"a barline dragged onto the next barline", 0, true, 5.0f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonPages p;
        MSpine& spine = p.spine(c.measure);
        LayoutButton& button = c.barline ? *spine.barlineButton() : *spine.spineButtons()[1];
        // Read before the drag, so the limit is measured from where the neighbour stood at the
        // press.
        const float neighbour = c.barline ? p.spine(c.measure + 1).barlineButton()->xPos()
                                          : spine.spineButtons()[2]->xPos();
        p.dragThrough(button, {layoutDragAt(neighbour + c.past, button.yPos())});
        EXPECT_NEAR(button.xPos(), neighbour - c.keep, 1e-3);
    }
}

TEST(LayoutButtonDrag, TheLastBarlineRespacesItsMeasureAlone)
{
    ButtonPages p;
    // The middle barline moves the next measure's beats; the last has no next.
    MSpine& middle = p.spine(1);
    MSpine& last = p.spine(2);
    // Copied by value before the drag; the first button alone is enough to show that the following
    // measure was respaced.
    const std::vector<float> lastBefore = test::buttonXs(last);
    // The y of 0 is far from the button, yet the barline still follows the mouse in x.
    p.dragThrough(*middle.barlineButton(), {layoutDragAt(middle.barlineButton()->xPos() - 10.0f, 0)});
    EXPECT_NE(test::buttonXs(last).front(), lastBefore.front());

    // A second score, because the drag above has already shifted the beats that serve as the
    // baseline here.
    ButtonPages q;
    const std::vector<float> middleBefore = test::buttonXs(q.spine(1));
    const std::vector<float> endBefore = test::buttonXs(q.spine(2));
    LayoutButton& end = *q.spine(2).barlineButton();
    q.dragThrough(end, {layoutDragAt(end.xPos() - 20.0f, 0)});
    const std::vector<float> endAfter = test::buttonXs(q.spine(2));
    // Must hold before the two lists are compared by index.
    ASSERT_EQ(endAfter.size(), endBefore.size());
    EXPECT_LT(endAfter[2], endBefore[2]) << "its own beats close up";
    // Compared exactly, not within a tolerance: the measure before the last must not be touched at
    // all.
    EXPECT_EQ(test::buttonXs(q.spine(1)), middleBefore);
}

TEST(LayoutButtonDrag, ASystemDragSnapsItsStavesToWholeStaffSteps)
{
    ButtonPages p;
    System& system = p.system(0);
    // An eighth of the point size, here 20 / 8 = 2.5 points. The drag of 11.3 points is about 4.52
    // steps, so it cannot land on the grid unless the system snaps.
    const float step = system.topStaff()->pointSize() / 8.0f;
    const float before = system.topStaff()->top();
    LayoutButton& handle = *system.systemButtonV();
    p.dragThrough(handle, {layoutDragAt(handle.xPos(), handle.yPos() - 11.3f)});
    const float moved = system.topStaff()->top() - before;
    // Zero is a multiple of the step too, so without this line a system that never moved would
    // pass the next check.
    EXPECT_NE(moved, 0.0f);
    // std::remainder gives the signed distance to the nearest multiple. A move of 9.9999 yields
    // about -0.0001, where fmod would yield almost a whole step and fail.
    EXPECT_NEAR(std::remainder(moved, step), 0.0f, 1e-3);
    // The second staff lies 60 points below the first, with y growing upwards. Snapping each staff
    // by itself could change this gap.
    EXPECT_NEAR(system.staffAt(1)->top() - system.topStaff()->top(), -60.0f, 1e-3) << "the staves move together";
}

TEST(LayoutButtonDrag, AStaffDragTakesItsLyricLineAlongAtTheSameDistance)
{
    ButtonPages p;
    System& system = p.system(0);
    LayoutButton& handle = *system.staffButtons()[1];
    LayoutButton& lyric = *system.lyricButtons()[1];
    // Wherever the lyric line was put before.
    lyric.setYPos(handle.yPos() - 31.0f);
    // Off the staff's step grid (2.5 points): the staff snaps, and the line follows the snapped staff.
    p.dragThrough(handle, {layoutDragAt(handle.xPos(), handle.yPos() - 15.0f),
                              layoutDragAt(handle.xPos(), handle.yPos() - 41.3f)});
    // Both drag points were computed from the handle's place before the press, so the whole travel
    // is 41.3 points and not 56.3. That is about 16.52 steps, and the 31 points must survive the
    // snap.
    EXPECT_NEAR(handle.yPos() - lyric.yPos(), 31.0f, 1e-3);
    EXPECT_NEAR(system.staffAt(1)->y1(), handle.yPos(), system.staffAt(1)->pointSize() / 8.0f);
}

TEST(LayoutButtonDrag, OptionTakesLabelsAndLyricLinesToEveryLaterSystem)
{
    ButtonPages p;
    // The middle system is dragged so that there is an earlier one to stay as it is and a later
    // one, on the second page, to follow.
    LayoutButton& label = *p.system(1).systemLabelButton();
    const float firstOffset = p.system(0).staffLabelOffset();
    p.dragThrough(label, {layoutDragAt(label.xPos() - 14.0f, label.yPos())}, MouseModifiers::option);
    const float offset = p.system(1).staffLabelOffset();
    // Rules out a drag that changed nothing, in which case the comparisons with the other systems
    // would be empty.
    EXPECT_NE(offset, firstOffset);
    EXPECT_FLOAT_EQ(p.system(2).staffLabelOffset(), offset);
    EXPECT_FLOAT_EQ(p.system(0).staffLabelOffset(), firstOffset) << "earlier systems keep theirs";

    LayoutButton& lyric = *p.system(0).lyricButtons()[0];
    p.dragThrough(lyric, {layoutDragAt(lyric.xPos(), lyric.yPos() - 13.0f)}, MouseModifiers::option);
    // Measured after the drag and from the system's own staff, because the systems stand at
    // different heights and only the distance can be shared.
    const float distance = lyric.yPos() - p.system(0).staffAt(0)->y1();
    for (int32_t later : {1, 2})
        EXPECT_NEAR(p.system(later).lyricButtons()[0]->yPos() - p.system(later).staffAt(0)->y1(), distance, 1e-3);
}

TEST(LayoutButtonDrag, OptionIsReadAtEveryStepOfAMarginDrag)
{
    ButtonPages p;
    LayoutButton& right = *p.s.pages[0]->pageButtonR();
    const float later = p.s.pages[1]->rightMargin();
    // The steps are sent one by one here, since dragThrough would pass the same modifiers to every
    // one of them.
    ASSERT_TRUE(p.drag.press(right, 0, {right.xPos(), right.yPos()}, 0));
    p.drag.move({right.xPos() - 10.0f, right.yPos()}, 0);
    EXPECT_FLOAT_EQ(p.s.pages[1]->rightMargin(), later);
    // The button's x is read again, so this asks for a further 10 points from wherever the first
    // move left it. Option is held now, and the second page takes the margin although the press
    // came without it.
    p.drag.move({right.xPos() - 10.0f, right.yPos()}, MouseModifiers::option);
    EXPECT_FLOAT_EQ(p.s.pages[1]->rightMargin(), p.s.pages[0]->rightMargin());
    p.drag.release({right.xPos(), right.yPos()}, MouseModifiers::option);
}

TEST(LayoutButtonDrag, TheBottomMarginStopsAtTheBottomEdge)
{
    ButtonPages p;
    LayoutButton& bottom = *p.s.pages[0]->pageButtonB();
    // The mouse goes to 40 points below the page's edge at y 0; the margin must stop at exactly 0
    // and not turn negative.
    p.dragThrough(bottom, {layoutDragAt(bottom.xPos(), -40.0f)});
    EXPECT_EQ(p.s.pages[0]->bottomMargin(), 0.0f);
}

TEST(LayoutButtonDrag, ThePushButtonsActOnlyOnAReleaseInside)
{
    ButtonPages p;
    LayoutButton& format = *p.system(0).formatButton();
    const Point inside {format.xPos(), format.yPos()};
    // Forty points to the side is outside the button. The first round leaves and releases there,
    // the second leaves and comes back.
    const Point outside {format.xPos() + 40.0f, format.yPos()};
    ASSERT_TRUE(p.drag.press(format, 0, inside, 0));
    EXPECT_TRUE(format.isSelected());
    p.drag.move(outside, 0);
    // The highlight follows the mouse during tracking, but only the place of the release decides
    // whether the button counts as clicked.
    EXPECT_FALSE(format.isSelected());
    p.drag.release(outside, 0);
    EXPECT_FALSE(p.drag.clicked());

    ASSERT_TRUE(p.drag.press(format, 0, inside, 0));
    p.drag.move(outside, 0);
    p.drag.move(inside, 0);
    EXPECT_TRUE(format.isSelected());
    p.drag.release(inside, 0);
    EXPECT_TRUE(p.drag.clicked());
    EXPECT_FALSE(format.isSelected());
    EXPECT_EQ(p.undoer().recordCount(), 0) << "pressed buttons record no undo step";
}

TEST(LayoutButtonDrag, TheShiftButtonsMoveMeasuresUnlessLockedOrAlone)
{
    struct Case {
        const char* what;
        int32_t measures;
        bool locked;
        bool upper;
        int32_t after;  // measures in the first system afterwards
    };
    // Upper takes a measure from the next system, 3 to 4, and lower gives one away, 3 to 2. A lock
    // blocks both directions, and the last measure of a system is never handed on, as that would
    // leave it empty.
    const Case cases[] = {
        {"the upper button pulls one measure up", 3, false, true, 4},
        {"the lower button hands one on", 3, false, false, 2},
        {"a locked system keeps its measures (upper)", 3, true, true, 3},
        {"a locked system keeps its measures (lower)", 3, true, false, 3},
        {"a one-measure system keeps its measure", 1, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonPages p(c.measures);
        System& system = p.system(0);
        system.setLocked(c.locked);
        LayoutButton& button = c.upper ? *system.systemAddButton() : *system.systemSubButton();
        const Point at {button.xPos(), button.yPos()};
        // The press is accepted even when the system is locked or has one measure; the refusal
        // shows only in the unchanged count.
        ASSERT_TRUE(p.drag.press(button, 0, at, 0));
        p.drag.release(at, 0);
        // A shift keeps the whole score for its undo step: the score holds a
        // copy of its systems afterwards.
        EXPECT_EQ(p.s.score.pageList().front()->systemList().front()->mInSystem(), c.after);
    }
}

TEST(LayoutButtonDrag, TheLockSwitchesWithoutShiftAndStopsTheFormatButton)
{
    ButtonPages p;
    ASSERT_TRUE(p.s.controller.getPreferences().setDisplayedValueForKey("UseShiftForButtons", true));
    System& system = p.system(0);
    LayoutButton& lock = *system.lockButton();
    // No release follows: the lock switches on the press and starts no tracking, so a second press
    // straight away switches it back. The press has no shift although the preference is on.
    ASSERT_TRUE(p.drag.press(lock, 0, {lock.xPos(), lock.yPos()}, 0));
    EXPECT_TRUE(system.isLocked());
    EXPECT_TRUE(lock.isOn());
    EXPECT_FALSE(p.drag.tracking());
    ASSERT_TRUE(p.drag.press(lock, 0, {lock.xPos(), lock.yPos()}, 0));
    EXPECT_FALSE(system.isLocked());
}

TEST(LayoutButtonDrag, MuteAndSoloExcludeEachOtherOnEverySystem)
{
    ButtonPages p;
    for (System* system : p.s.systems)
        for (const auto* list : {&system->muteButtons(), &system->soloButtons()})
            for (const auto& button : *list)
                EXPECT_FALSE(button->isOn()) << "mute and solo start off";
    // Both mute and solo are clicked with a press and a release at one point. The ASSERT leaves
    // only the lambda, so the expectations after a click still run.
    const auto click = [&p](LayoutButton& button) {
        const Point at {button.xPos(), button.yPos()};
        ASSERT_TRUE(p.drag.press(button, 0, at, 0));
        p.drag.release(at, 0);
    };
    // Clicked on the first system only, yet the button for staff 1 must light on every system,
    // while staff 0 stays off.
    click(*p.system(0).muteButtons()[1]);
    for (System* system : p.s.systems) {
        EXPECT_TRUE(system->muteButtons()[1]->isOn());
        EXPECT_FALSE(system->muteButtons()[0]->isOn());
    }
    // The solo is clicked on a different system from the mute, so the exclusion has to work across
    // systems and not just between neighbouring buttons.
    click(*p.system(2).soloButtons()[1]);
    for (System* system : p.s.systems) {
        EXPECT_FALSE(system->muteButtons()[1]->isOn()) << "soloing a muted staff unmutes it";
        EXPECT_TRUE(system->soloButtons()[1]->isOn());
    }
    // The buttons only show the state; the score must agree with them.
    EXPECT_FALSE(p.s.score.muteIsOnStaff(1));
    EXPECT_TRUE(p.s.score.soloIsOnStaff(1));
}

TEST(LayoutButtonDrag, APointFindsTheButtonDrawnThere)
{
    ButtonPages p;
    const Page& page = *p.s.pages[0];
    // All five lie on the first page and cover the three owners of buttons: page, system and
    // measure spine. The lookup has to search each of them.
    for (LayoutButton* button : {p.system(0).systemButtonV(), p.system(1).staffButtons()[1].get(),
             p.spine(1).barlineButton(), page.pageButtonT(), p.system(0).lockButton()}) {
        EXPECT_EQ(LayoutButtonDrag::buttonAt(page, {button->xPos(), button->yPos()}), button);
    }
    // A point with no button on it gives null, not the nearest button.
    EXPECT_EQ(LayoutButtonDrag::buttonAt(page, {300.0, 300.0}), nullptr);
}

}  // namespace
}  // namespace tessarel
