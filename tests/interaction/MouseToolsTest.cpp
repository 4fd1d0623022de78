/*
 * Drives the mouse tools of a page with made-up gestures and checks what reaches the score:
 * images, edit list, edit mode, undo records and the display's rectangles. MouseBench joins a
 * score, its display and the tools, and stroke() turns a list of points into press, drags and
 * release. The result depends on the mode set with setWhatFlag() and on the modifiers, so the mode
 * is set before the press. Edit list, mode and rectangles carry over between strokes on one bench,
 * so later checks build on earlier strokes. Helpers such as Scrawl and constrainLine() are called
 * directly with tables. Upward is positive y.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "interaction/display/PageDisplay.h"
#include "interaction/tools/PageTools.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/window/WindowToolbar.h"
#include "interaction/tools/ControlPointDrag.h"
#include "editing/entry/Scrawl.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "model/lines/LMSlur.h"
#include "model/text/LMDimText.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A score of three staves on one page, its display and the tools of page 0,
// fed with synthetic presses, drags and releases.
struct MouseBench {
    // Declared first because members are built in order of declaration, and both the display and
    // the tools take a reference into this score.
    DocumentScore built {DocumentShape {1, 2, 3, 4, 4, 4}};
    PageDisplay display {built.score};
    Chooser chooser;
    PageTools tools {built.score, display, 0};
    std::vector<int32_t> scrawlActions;

    // The tools get the chooser's address and a callback that captures this, so a bench must stay
    // where it was built; a copy's tools would still report to the first bench.
    MouseBench()
    {
        tools.setChooser(&chooser);
        tools.setScrawlAction([this](int32_t value) { scrawlActions.push_back(value); });
    }
    ScoreView& score() { return built.score; }
    SelectionDisplay& shown() { return display.selectionDisplay(); }

    // Press at the first point, drag through the rest, release at the last.
    void stroke(std::vector<Point> points, uint32_t modifiers = 0)
    {
        // The list must hold at least one point, as front() is read unchecked. With one point the
        // loop is skipped and the press and release meet at the same place, which is how click()
        // works.
        tools.mouseDown({points.front(), modifiers, 1});
        for (std::size_t i = 1; i < points.size(); ++i)
            tools.mouseDragged({points[i], modifiers, 1});
        // The release repeats the last point, so with two or more points that place reaches the
        // tools twice, first as a drag and then as the release.
        tools.mouseUp({points.back(), modifiers, 1});
    }
    void click(Point point, uint32_t modifiers = 0) { stroke({point}, modifiers); }

    // Builds a slur on the top staff and files it in voice 0 of the measure. Both ends lie at the
    // same height, given by steps in staff spaces above the staff's y1, and the middle point sits
    // halfway between them and 9 higher.
    std::shared_ptr<LMSlur> slur(int32_t measure, float beat, float endBeat, int32_t steps)
    {
        auto made = std::make_shared<LMSlur>();
        LMStaff& staff = built.staffOf(measure, 0);
        made->setRoutineCode(LMSlur::slurCode);
        made->setQVScore(&built.score);
        made->setPointSize(staff.pointSize());
        made->setStaffAssoc(&staff);
        made->setMeasureNum(measure);
        made->setBeatPos(beat);
        made->setx1(built.xAt(measure, beat));
        made->sety1(staff.y1() + staff.staffSpace() * static_cast<float>(steps));
        built.score.measureMaster().measureAt(0, measure)->addImage(made);
        const float y = made->y1();
        const float x3 = built.xAt(measure, endBeat);
        // All three points are set before calcExtraPointsOnNew() is called, so the derived points
        // start from the final shape. The result of getExtendedEraseRect() is dropped; it is
        // called for its effect on the slur.
        made->setCoords(made->x1(), y, (made->x1() + x3) / 2.0f, y + 9.0f);
        made->setx3(x3);
        made->sety3(y);
        made->calcExtraPointsOnNew();
        made->getExtendedEraseRect();
        return made;
    }
};

// The tools' must-shows, each a press/drag/release run on a fresh score.
TEST(MouseTools, SyntheticGestures)
{
    struct Case {
        const char* what;
        // Returns void because the ASSERT macros leave the function they stand in with a plain
        // return. A failed ASSERT therefore ends its own case and the loop goes on with the next.
        std::function<void(MouseBench&)> run;
    };
    const std::vector<Case> cases {
        {"a Shift line held to the compass",
            [](MouseBench& b) {
                b.score().setWhatFlag(PageTools::Line);
                const LMStaff& staff = b.built.staffOf(1, 0);
                // y is rounded to a multiple of 3, the grid step of a 24-point staff, so the exact
                // comparisons below hold even if the press is snapped to the grid.
                const Point start {b.built.xAt(1, 0.0f), 3.0 * std::round(staff.midLine() / 3.0)};
                // 30 across and 10 up is closer to flat than to the diagonal, so x is kept and y
                // falls back to the start.
                b.stroke({start, {start.x + 30, start.y + 10}}, MouseModifiers::shift);
                ASSERT_EQ(b.score().editList().size(), 1u);
                LMImage& flat = *b.score().editList().front();
                EXPECT_EQ(flat.routineCode(), LMGraphics::lineCode);
                EXPECT_DOUBLE_EQ(flat.x2(), start.x + 30);
                EXPECT_DOUBLE_EQ(flat.y2(), start.y) << "horizontal";
                EXPECT_EQ(b.tools.activeImage(), nullptr);
                // 20 across and 15 up is closer to the diagonal, so both sides take the shorter
                // length, 15. Reading front() afterwards relies on the newest line being the first
                // in the edit list.
                b.stroke({start, {start.x + 20, start.y + 15}}, MouseModifiers::shift);
                LMImage& slanted = *b.score().editList().front();
                EXPECT_DOUBLE_EQ(slanted.x2(), start.x + 15);
                EXPECT_DOUBLE_EQ(slanted.y2(), start.y + 15) << "the diagonal";
                b.stroke({start, {start.x + 20, start.y + 15}});
                EXPECT_DOUBLE_EQ(b.score().editList().front()->x2(), start.x + 20) << "no Shift, no constraint";
            }},
        {"the scrawl right, then up",
            [](MouseBench& b) {
                b.score().setWhatFlag(PageTools::Insert);
                // Option with Command brings in the scrawl tool although the mode is Insert. Two
                // moves right and two moves up count as one step each, since a repeated direction
                // adds nothing; the match is 15, which is passed on as action 1003.
                b.stroke({{100, 100}, {112, 101}, {124, 100}, {125, 112}, {124, 126}},
                    MouseModifiers::option | MouseModifiers::command);
                EXPECT_EQ(b.tools.lastScrawl(), 15);
                EXPECT_EQ(b.scrawlActions, std::vector<int32_t> {1003});
                EXPECT_EQ(b.score().editMode(), 0);
                EXPECT_TRUE(b.tools.quickScrawlPath().empty());
                b.score().setWhatFlag(PageTools::QuickScrawl);
                // The click also resets the last match from 15 to 0, and no action is sent for it,
                // so the count stays at 1.
                b.click({100, 100});
                EXPECT_EQ(b.tools.lastScrawl(), 0) << "a click records no step";
                EXPECT_EQ(b.scrawlActions.size(), 1u);
            }},
        {"a text moved onto staff 2 takes voice 7",
            [](MouseBench& b) {
                auto text = std::make_shared<LMDimText>();
                const LMStaff& top = b.built.staffOf(1, 0);
                // The text is given its score, size, staff, measure and voice by hand, and they
                // must agree with the measure it is added to below, which is voice 1 of measure 1.
                text->setQVScore(&b.score());
                text->setPointSize(24.0f);
                text->setStaffAssoc(const_cast<LMStaff*>(&top));
                text->setMeasureNum(1);
                text->setVoiceNum(1);
                text->setString("dolce");
                text->setFrame({b.built.xAt(1, 1.0f), top.midLine() + 30.0, 40.0, 16.0});
                text->setCoords();
                b.score().measureMaster().measureAt(1, 1)->addImage(text);
                b.score().setWhatFlag(PageTools::Select);
                // A copy, so the band and the later press point keep the place the text had before
                // it moved.
                const Rect frame = text->bounds();
                // A rubber band around it, then a drag from inside the band.
                b.stroke({{frame.x - 4, frame.y - 4}, {frame.maxX() + 4, frame.maxY() + 4}});
                ASSERT_EQ(b.score().editList().size(), 1u);
                ASSERT_EQ(b.score().editList().front().get(), text.get());
                EXPECT_EQ(b.score().editMode(), SelectionDisplay::RectsShown);
                const LMStaff& third = b.built.staffOf(1, 2);
                const Point from = frame.center();
                // The points are worked out before the press, so midY() is still the old height,
                // and the last point moves the text by the distance from its middle to the middle
                // line of staff 2.
                b.stroke({from, {from.x, third.midLine()}, {from.x, from.y + third.midLine() - text->midY()}});
                // Two staves down adds two staves of three voices: 1 + 2 * 3 = 7. The text must
                // change its measure list as well as its number, which the holds() check on voice
                // 7 confirms.
                EXPECT_EQ(text->voiceNum(), 7);
                EXPECT_EQ(text->staffAssoc(), &third);
                EXPECT_TRUE(b.score().measureMaster().measureAt(7, 1)->holds(*text));
                EXPECT_EQ(b.score().editMode(), 0);
                EXPECT_EQ(b.score().undoer().recordAt(0).undoType(), 7);
            }},
        {"insert:inList: puts beat 1.5 before 1.25",
            [](MouseBench& b) {
                auto early = b.built.place(67, 2, 1.25f);
                auto late = b.built.place(67, 2, 1.75f);
                auto middle = b.built.place(67, 2, 1.5f);
                ScoreView::ImageList list {early, late};
                // 1.5 and 1.25 share the whole beat 1, so the new image goes in front of the first
                // of them, at index 0. The list is thus not sorted by the fraction of the beat.
                ScoreView::insertInList(middle, list);
                ASSERT_EQ(list.size(), 3u);
                EXPECT_EQ(list[0], middle) << "same whole beat goes before later fractions";
                ScoreView::insertInList(middle, list);
                EXPECT_EQ(list.size(), 3u) << "never twice";
            }},
        {"a note's head dragged up two steps, and one undo",
            [](MouseBench& b) {
                auto note = b.built.place(67, 1, 1.0f, 0, 0, 4);
                // Works out the pitch from the key signature first, so the value saved below is a
                // real one to compare with after the drag and after the undo.
                note->calcKeyNote(note->keySigInMeasure());
                const int32_t key = note->keyNote();
                const int32_t steps = note->steps();
                const float x = note->x1();
                std::vector<int32_t> sounded;
                b.tools.setSound({[&sounded](int32_t k) { sounded.push_back(k); }, nullptr});
                b.score().setWhatFlag(PageTools::Select);
                const Point head {note->x1(), note->y1()};
                const double step = b.built.staffOf(1, 0).staffSpace();
                // Each drag climbs one staff step and sounds the new pitch once. The release
                // repeats the last place and so adds no third sound, and the sideways 7 and 9 are
                // ignored.
                b.stroke({head, {head.x + 7, head.y + step}, {head.x + 9, head.y + 2 * step}});
                EXPECT_EQ(note->steps(), steps + 2);
                EXPECT_NE(note->keyNote(), key);
                EXPECT_FLOAT_EQ(note->x1(), x) << "notes move only vertically without Control";
                EXPECT_EQ(sounded.size(), 2u);
                // Both drag steps belong to one undo record, so a single undo brings back the step
                // and the pitch from before the press.
                b.score().undoer().undoLast();
                EXPECT_EQ(note->steps(), steps);
                EXPECT_EQ(note->keyNote(), key);
            }},
        {"a slur's control point reshapes that slur alone",
            [](MouseBench& b) {
                auto dragged = b.slur(0, 0.0f, 3.0f, 14);
                // Stands by as a witness in another measure of the same staff and voice; its end
                // point must not follow the drag.
                auto other = b.slur(2, 0.0f, 3.0f, 14);
                const float y1 = dragged->y1();
                const float otherY3 = other->y3();
                b.score().setWhatFlag(PageTools::Select);
                // Taken by value, because x3() and y3() change during the stroke and the expected
                // place is counted from where the end point was at the press.
                const Point end {dragged->x3(), dragged->y3()};
                b.stroke({end, {end.x, end.y + 6}, {end.x + 3, end.y + 12}});
                EXPECT_FLOAT_EQ(dragged->y3(), static_cast<float>(end.y + 12));
                EXPECT_FLOAT_EQ(dragged->x3(), static_cast<float>(end.x + 3));
                EXPECT_FLOAT_EQ(dragged->y1(), y1) << "its other points stay";
                EXPECT_FLOAT_EQ(other->y3(), otherY3);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so the mode, edit list and undo records of one case cannot
        // reach the next and the cases may stand in any order.
        MouseBench bench;
        c.run(bench);
    }
}

TEST(MouseTools, ScrawlStrokesAndDirections)
{
    struct Stroke {
        const char* what;
        std::vector<Point> points;
        int32_t expected;
    };
    // The pairs are x and y, so {0, -10} is a move down. In "a click" the pointer moves 5 points,
    // too little to record a step. Where a stroke fits several templates the first one wins, as
    // the down-right case shows with 3.
    const std::vector<Stroke> strokes {
        {"a click", {{0, 0}, {3, -4}}, 0},
        {"down", {{0, 0}, {0, -10}, {0, -20}}, 3},
        {"right", {{0, 0}, {10, 0}, {20, 0}}, 7},
        {"down-right, template 3 first", {{0, 0}, {10, -10}, {20, -20}}, 3},
        {"down, then up-right", {{0, 0}, {0, -20}, {10, -5}}, 4},
        {"down, right-up, down, right-up", {{0, 0}, {0, -20}, {10, -5}, {10, -25}, {20, -10}}, 5},
        {"right drifting up-right records one step", {{0, 0}, {10, 0}, {20, 6}, {30, 6}}, 7},
        {"right, up, down", {{0, 0}, {20, 0}, {20, 20}, {20, 0}}, 17},
        {"right, up, down, up", {{0, 0}, {20, 0}, {20, 20}, {20, 0}, {20, 20}}, 16},
        {"nine reversals keep eight steps and match nothing",
            {{0, 0}, {20, 0}, {0, 0}, {20, 0}, {0, 0}, {20, 0}, {0, 0}, {20, 0}, {0, 0}, {20, 0}, {0, 0}}, 0},
    };
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.what);
        Scrawl scrawl;
        scrawl.begin(stroke.points.front());
        for (std::size_t i = 1; i < stroke.points.size(); ++i)
            scrawl.move(stroke.points[i]);
        EXPECT_EQ(scrawl.finish(), stroke.expected);
        // The last case makes ten strokes, each against the one before, which is more than there
        // is room for. Further steps must be dropped and not written past the end.
        EXPECT_LE(scrawl.vectorCount(), Scrawl::maxSteps);
    }
    // Directions are numbered clockwise by eighths of a circle: (-5, 10) is just left of up and
    // gives 1, (5, 10) gives 2, (10, 5) gives 3, (5, -10) gives 5 and (-10, -5) gives 7. Two equal
    // points also give 7.
    struct Direction {
        Point to;
        int32_t expected;
    };
    for (const Direction& d : std::vector<Direction> {
             {{10, 5}, 3}, {{5, 10}, 2}, {{-10, -5}, 7}, {{0, -6}, 5}, {{5, -10}, 5}, {{-5, 10}, 1}, {{0, 0}, 7}})
        EXPECT_EQ(Scrawl::findVectorDirection({0, 0}, d.to), d.expected) << d.to.x << ", " << d.to.y;
    // Takes the number returned by finish(). Template 3 gives 67, the routine code these tests
    // place notes with, and 18 has no entry and gives 0.
    EXPECT_EQ(Scrawl::quickScrawlImages(3), 67);
    EXPECT_EQ(Scrawl::quickScrawlImages(17), 1001);
    EXPECT_EQ(Scrawl::quickScrawlImages(18), 0);
}

TEST(MouseTools, LinesKeepToEightDirectionsAndModifiersChooseTheTool)
{
    struct Case {
        Point end;
        Point expected;
    };
    const Point start {100, 100};
    // With sides of 3 to 1 the line goes flat or upright and keeps its longer side; with 2 to 1 it
    // still goes to the diagonal and takes the shorter one, so (20, 10) becomes (10, 10). Signs
    // are kept: (-20, -15) becomes (-15, -15).
    for (const Case& c : std::vector<Case> {{{130, 110}, {130, 100}}, {{110, 130}, {100, 130}},
             {{120, 115}, {115, 115}}, {{120, 110}, {110, 110}}, {{80, 85}, {85, 85}}, {{100, 140}, {100, 140}},
             {{60, 100}, {60, 100}}}) {
        Point end = c.end;
        // Moves the end in place, so each round works on a copy and the table's own point stays
        // available for the failure message.
        PageTools::constrainLine(end, start);
        EXPECT_EQ(end, c.expected) << c.end.x << ", " << c.end.y;
    }
    using M = MouseModifiers;
    struct Dispatch {
        int32_t mode;
        uint32_t modifiers;
        int32_t expected;
    };
    // Command alone turns 2 into 1, Option turns 0 into 2, and both together give 20 from 16 as
    // well as from 2. Shift leaves the mode as it is, since it is left to the tool to read.
    for (const Dispatch& d : std::vector<Dispatch> {{2, M::command, 1}, {0, M::option, 2}, {16, M::option | M::command, 20},
             {2, M::option, 2}, {2, M::option | M::command, 20}, {5, 0, 5}, {16, M::shift, 16}})
        EXPECT_EQ(PageTools::effectiveMode(d.mode, d.modifiers), d.expected) << d.mode << " " << d.modifiers;
}

TEST(MouseTools, EditRectanglesOfTheRubberBand)
{
    MouseBench b;
    SelectionDisplay& shown = b.shown();
    b.score().setWhatFlag(PageTools::Select);
    b.click({300, 300});
    ASSERT_EQ(shown.numRects(), 1);
    EXPECT_EQ(shown.rectAt(0), (Rect {300, 300, 0, 0})) << "released where pressed";
    // The edit list and the rectangles are separate state, so both are cleared before the next
    // band is drawn.
    b.score().clearEditListAndUpdate();
    shown.removeEditRectAndReset();
    // The corner is the smaller x and y, (250, 240), and the size is the distance back to the
    // press, 50 by 60.
    b.stroke({{300, 300}, {250, 240}});
    EXPECT_EQ(shown.rectAt(0), (Rect {250, 240, 50, 60})) << "dragged up-left, stored positive";
    // A range start waits for its end; a completed range is cleared.
    b.score().setEditMode(SelectionDisplay::RangeStarted);
    shown.removeEditRectAndReset();
    EXPECT_EQ(b.score().editMode(), SelectionDisplay::RangeStarted);
    b.score().setEditMode(SelectionDisplay::RangeComplete);
    shown.removeEditRectAndReset();
    EXPECT_EQ(b.score().editMode(), 0);
    EXPECT_EQ(shown.numRects(), 0);
    // Shift adds rectangles up to 127; the 128th slot only ever holds a band.
    for (int32_t i = 0; i < SelectionDisplay::maxCompleted; ++i)
        b.click({10.0 + i, 10}, MouseModifiers::shift);
    // The clicks stand one point apart and each one keeps the rectangles before it, because Shift
    // is held.
    EXPECT_EQ(shown.numRects(), SelectionDisplay::maxCompleted);
    b.click({300, 10}, MouseModifiers::shift);
    EXPECT_EQ(shown.numRects(), 1) << "with 127 shown a Shift click is a plain click";
}

TEST(MouseTools, EditRectanglesAndFlashBelongToOneScore)
{
    // Two benches live side by side, so rectangles, flash state or edit mode kept in a shared
    // variable would show up in the other one.
    MouseBench one;
    MouseBench other;
    one.score().setWhatFlag(PageTools::Select);
    one.stroke({{100, 100}, {200, 200}});
    one.shown().flashState().flashMeasure = 3;
    EXPECT_EQ(one.shown().numRects(), 1);
    EXPECT_EQ(other.shown().numRects(), 0);
    EXPECT_EQ(other.shown().flashState().flashMeasure, -1);
    EXPECT_EQ(other.score().editMode(), 0);
    other.score().setWhatFlag(PageTools::Select);
    other.click({50, 50});
    other.shown().removeEditRectAndReset();
    EXPECT_EQ(one.shown().numRects(), 1) << "an edit on one score leaves the other's rectangles";
    EXPECT_EQ(one.score().editMode(), SelectionDisplay::RectsShown);
}

TEST(MouseTools, SelectionDragRefusalsAndGrid)
{
    MouseBench b;
    auto note = b.built.place(67, 1, 1.0f, 0, 0, 4);
    b.score().setWhatFlag(PageTools::Select);
    b.click({note->x1(), note->y1()});
    ASSERT_EQ(b.score().editMode(), SelectionDisplay::RectsShown);
    const float y = note->y1();
    // Counted after the click that selects the note, so the comparison below sees just the record
    // added by the refused drag.
    const int32_t records = b.score().undoer().recordCount();
    // A press far outside the shown rectangle drags nothing and starts anew.
    b.stroke({{20, 20}, {20, 60}});
    EXPECT_FLOAT_EQ(note->y1(), y);
    EXPECT_EQ(b.score().undoer().recordCount(), records + 1) << "the refused drag kept its prepared step";
    EXPECT_TRUE(b.score().editList().empty());
    // Grid: one staff step of a 24-point staff, halves toward zero.
    double v = 7.4;
    // 7.4 / 3 is about 2.47, which goes to 2 steps, or 6. The next value, 4.5, lies exactly
    // between 3 and 6 and goes to 3.
    ControlPointDrag::adjustToGrid(v, 3.0);
    EXPECT_DOUBLE_EQ(v, 6.0);
    v = 4.5;
    ControlPointDrag::adjustToGrid(v, 3.0);
    EXPECT_DOUBLE_EQ(v, 3.0);
    EXPECT_DOUBLE_EQ(ControlPointDrag::imageGrid(*note), 3.0);
    // With Control held a note follows sideways, within half its size.
    const float x = note->x1();
    b.tools.setGridOn(true);
    // Without a selection or a rectangle left over, the next press takes hold of the note itself
    // and does not drag a selected group.
    b.score().clearEditListAndUpdate();
    b.shown().removeEditRectAndReset();
    b.stroke({{note->x1(), note->y1()}, {note->x1() + 40, note->y1() + 4}}, MouseModifiers::control);
    EXPECT_GT(note->x1(), x);
    // The pointer goes 40 to the right, but the note stops at half its point size from where it
    // began.
    EXPECT_LE(note->x1(), x + note->pointSize() / 2.0f);
    EXPECT_EQ(static_cast<int>(note->y1()) % 3, 0) << "snapped to the grid";
}

TEST(MouseTools, ToolbarModesAndScale)
{
    MouseBench b;
    WindowToolbar bar(b.score(), b.display);
    std::vector<bool> editable;
    bar.setTextEditingHandler([&editable](bool on) { editable.push_back(on); });
    auto note = b.built.place(67, 1, 1.0f, 0, 0, 4);
    bar.setWhatFlag(2);
    b.click({note->x1(), note->y1()});
    ASSERT_EQ(b.score().editList().size(), 1u);
    // Leaving mode 2 empties both the edit list and the rectangles. The note is then put back by
    // hand to show that going from 0 to 1 leaves the list alone.
    bar.setWhatFlag(0);
    EXPECT_TRUE(b.score().editList().empty()) << "leaving select clears";
    EXPECT_EQ(b.shown().numRects(), 0);
    b.score().appendToEditList(note);
    bar.setWhatFlag(1);
    EXPECT_EQ(b.score().editList().size(), 1u) << "0 to 1 keeps the selection";
    bar.setWhatFlag(4);
    bar.setWhatFlag(6);
    bar.setWhatFlag(0);
    bar.setWhatFlag(21);
    // Seven mode changes give four reports, so the handler is not called on each change.
    EXPECT_EQ(editable, (std::vector<bool> {true, true, false, true}));
    // Identifiers are matched letter for letter. The list holds this spelling, and the other
    // spelling on the next line finds no item, so the text must not change in one place alone.
    EXPECT_EQ(WindowToolbar::defaultItemIdentifiers()[2], "Page Controls Item Indentifier");
    EXPECT_FALSE(WindowToolbar::itemForIdentifier("Page Controls Item Identifier"));
    EXPECT_EQ(WindowToolbar::itemForIdentifier("All Tools Item Identifier")->maxWidth, 480);
    EXPECT_EQ(WindowToolbar::paletteOrder(2)[5], 9);
    // A number without an order of its own gets the order of 0.
    EXPECT_EQ(WindowToolbar::paletteOrder(7), WindowToolbar::paletteOrder(0));
    EXPECT_EQ(WindowToolbar::toolImage(20), "");
    // Scale: the custom item is held to 10, and 0 or below has no scale to show.
    EXPECT_FLOAT_EQ(bar.setScale(WindowToolbar::customScaleItem, 1500.0f), 10.0f);
    // The custom value is a percentage: 1500 would be 15 times and is held to 10, while 0 and -50
    // fall back to 1.
    EXPECT_FLOAT_EQ(bar.setScale(WindowToolbar::customScaleItem, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(bar.setScale(WindowToolbar::customScaleItem, -50.0f), 1.0f);
    // Item 16 is the last fixed scale, 2.5, so zooming in stays there. Item 0 is the first, 0.25,
    // where zooming out stays and zooming in goes on to 0.375.
    EXPECT_FLOAT_EQ(bar.setScale(16, 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(bar.zoom(1), 2.5f) << "nothing past the last item";
    bar.setScale(0, 0.0f);
    EXPECT_FLOAT_EQ(bar.zoom(-1), 0.25f);
    EXPECT_FLOAT_EQ(bar.zoom(1), 0.375f);
    // 1.3 is not one of the fixed scales and gives 17, one past the last fixed item; 1.25 is found
    // at 8.
    EXPECT_EQ(WindowToolbar::alterScale(1.3f), 17);
    EXPECT_EQ(WindowToolbar::alterScale(1.25f), 8);
    // There are four buttons, 0 to 3, so 4 is out of range and must change nothing.
    bar.setHotButton(4);
    EXPECT_EQ(bar.hotButtons(), (std::array<bool, 4> {}));
    bar.setHotButton(1);
    EXPECT_TRUE(bar.hotButtons()[1]);
}

TEST(MouseTools, TheRangeToolTakesTwoClicks)
{
    MouseBench b;
    auto first = b.built.place(67, 0, 1.0f);
    auto second = b.built.place(67, 1, 1.0f);
    // Lies in the same measure and beat as the second note but one staff down, so it shows that
    // the range is bounded by staff as well as by time.
    auto below = b.built.place(67, 1, 1.0f, 1);
    b.score().setWhatFlag(PageTools::SelectRange);
    const float y = b.built.staffOf(0, 0).midLine();
    b.click({b.built.xAt(0, 0.5f), y});
    EXPECT_EQ(b.score().editMode(), SelectionDisplay::RangeStarted);
    // Held by reference, so the end marks read further down are those set by the second gesture.
    const auto& marks = b.shown().rangeMarks();
    EXPECT_EQ(marks.startMNum, 0);
    EXPECT_EQ(marks.startStaffNum, 0);
    EXPECT_TRUE(b.score().editList().empty());
    // The second gesture completes the range, and its end moves from beat 2 to beat 3 with the
    // drag. Both notes at beat 1 on the top staff then fall inside.
    b.stroke({{b.built.xAt(1, 2.0f), y}, {b.built.xAt(1, 3.0f), y}});
    EXPECT_EQ(b.score().editMode(), SelectionDisplay::RangeComplete);
    EXPECT_EQ(marks.endMNum, 1);
    EXPECT_FLOAT_EQ(marks.endX, b.built.xAt(1, 3.0f)) << "the end follows the drag";
    ASSERT_EQ(b.score().editList().size(), 2u);
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    EXPECT_FALSE(below->isSelected());
    // A further click starts a new range.
    b.click({b.built.xAt(0, 0.5f), y});
    EXPECT_EQ(b.score().editMode(), SelectionDisplay::RangeStarted);
    EXPECT_TRUE(b.score().editList().empty());
}

TEST(MouseTools, TheInsertToolPlacesTheCommandsNoteWhereItIsDragged)
{
    MouseBench b;
    b.score().setWhatFlag(PageTools::Insert);
    // The command must be in the chooser before the press, since the note is already made when
    // mouseDown() returns.
    b.chooser.setCommand("q");
    const LMStaff& staff = b.built.staffOf(1, 0);
    const Point at {b.built.xAt(1, 1.0f), staff.midLine()};
    const double step = staff.staffSpace();
    // The three events are sent one by one instead of through stroke(), because the active image
    // can be read only between press and release.
    b.tools.mouseDown({at, 0, 1});
    auto* note = dynamic_cast<LMNote*>(b.tools.activeImage());
    ASSERT_NE(note, nullptr);
    const float x = note->x1();
    b.tools.mouseDragged({{at.x + 20, at.y + step}, 0, 1});
    // The release lies one step above the last drag, and the note ends up there, so mouseUp()
    // still moves it before letting go.
    b.tools.mouseUp({{at.x + 30, at.y + 2 * step}, 0, 1});
    EXPECT_EQ(b.tools.activeImage(), nullptr);
    EXPECT_FLOAT_EQ(note->x1(), x) << "an inserted note keeps its x";
    EXPECT_FLOAT_EQ(note->y1(), static_cast<float>(at.y + 2 * step));
    ASSERT_EQ(b.score().editList().size(), 1u);
    EXPECT_EQ(b.score().editList().front().get(), note);
    EXPECT_TRUE(b.score().measureMaster().measureAt(note->voiceNum(), note->measureNum())->holds(*note));
    // Takes the note out of its measure again. The note is still read afterwards through the plain
    // pointer, so something must keep it alive beyond its removal.
    b.score().undoer().undoLast();
    EXPECT_FALSE(b.score().measureMaster().measureAt(note->voiceNum(), note->measureNum())->holds(*note));
}

TEST(MouseTools, BoxesAndOrderedLinesFollowTheirRules)
{
    MouseBench b;
    const LMStaff& staff = b.built.staffOf(1, 0);
    const double y = 3.0 * std::round(staff.midLine() / 3.0);
    const double x = b.built.xAt(1, 1.0f);
    b.score().setWhatFlag(PageTools::Box);
    // 40 by 21 with Shift is cut to the shorter side, 21. The heights used here are multiples of
    // 3, so the grid leaves them as they are.
    b.stroke({{x, y}, {x + 40, y + 21}}, MouseModifiers::shift);
    LMImage& square = *b.score().editList().front();
    EXPECT_EQ(square.routineCode(), LMGraphics::rectangleCode);
    EXPECT_FLOAT_EQ(square.x1(), static_cast<float>(x));
    EXPECT_FLOAT_EQ(square.y1(), static_cast<float>(y));
    EXPECT_FLOAT_EQ(square.x2(), static_cast<float>(x + 21)) << "cut to a square";
    EXPECT_FLOAT_EQ(square.y2(), static_cast<float>(y + 21));
    b.stroke({{x, y}, {x - 30, y - 12}});
    LMImage& box = *b.score().editList().front();
    EXPECT_FLOAT_EQ(box.x1(), static_cast<float>(x - 30)) << "lower left first";
    EXPECT_FLOAT_EQ(box.y1(), static_cast<float>(y - 12));
    EXPECT_FLOAT_EQ(box.x2(), static_cast<float>(x));
    EXPECT_FLOAT_EQ(box.y2(), static_cast<float>(y));
    // A trill dragged left keeps its first point the left end; the right end
    // trails one event behind.
    b.score().setWhatFlag(PageTools::Trill);
    // At the second drag the left end goes to x - 30 and the right end takes the earlier x - 20.
    // The release repeats x - 30 and does not let the right end catch up.
    b.stroke({{x, y}, {x - 20, y + 3}, {x - 30, y + 6}});
    LMImage& trill = *b.score().editList().front();
    EXPECT_EQ(trill.routineCode(), LMGraphics::trillCode);
    EXPECT_FLOAT_EQ(trill.x1(), static_cast<float>(x - 30));
    EXPECT_FLOAT_EQ(trill.x2(), static_cast<float>(x - 20));
    EXPECT_FLOAT_EQ(trill.y2(), static_cast<float>(y + 6));
    b.score().setWhatFlag(PageTools::Octava);
    b.stroke({{x, y}, {x + 50, y}}, MouseModifiers::shift);
    EXPECT_EQ(b.score().editList().front()->routineCode(), LMGraphics::octavaCode + 1) << "Shift draws an octava below";
    EXPECT_FLOAT_EQ(b.score().editList().front()->x2(), static_cast<float>(x + 50));
}

}  // namespace
}  // namespace tessarel
