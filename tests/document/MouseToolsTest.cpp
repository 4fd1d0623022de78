/*
 * Plays mouse gestures to the tools of a score page and checks what the score, its undo records
 * and the tools hold afterwards. MouseBench joins a real score, its display, a chooser and the
 * tools, and its stroke method turns a list of points into a press, drags and a release. A single
 * test runs a table of named cases, each on a new bench, so no mode, selection or undo record
 * passes from one to the next. Gesture cases choose the tool with setWhatFlag before the stroke.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/PageDisplay.h"
#include "document/PageTools.h"
#include "document/SelectionDisplay.h"
#include "editing/Chooser.h"
#include "editing/Undoer.h"
#include "model/lines/LMSlur.h"
#include "model/text/LMDimText.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A score of three staves on one page, its display and the tools of page 0,
// fed with synthetic presses, drags and releases.
struct MouseBench {
    // One page of two systems, three staves each, with four measures of 4/4 to a system. The
    // display and the tools refer to this score, so it is declared before them.
    DocumentScore built {DocumentShape {1, 2, 3, 4, 4, 4}};
    PageDisplay display {built.score};
    Chooser chooser;
    PageTools tools {built.score, display, 0};
    std::vector<int32_t> scrawlActions;

    MouseBench()
    {
        tools.setChooser(&chooser);
        // The action captures this, so a bench must not be copied or moved; the cases take it by
        // reference.
        tools.setScrawlAction([this](int32_t value) { scrawlActions.push_back(value); });
    }
    ScoreView& score() { return built.score; }
    SelectionDisplay& shown() { return display.selectionDisplay(); }

    // Press at the first point, drag through the rest, release at the last.
    void stroke(std::vector<Point> points, uint32_t modifiers = 0)
    {
        // Needs at least one point, since front and back of an empty list are undefined. With a
        // single point there is no drag, and the press and release fall on the same spot.
        tools.mouseDown({points.front(), modifiers, 1});
        for (std::size_t i = 1; i < points.size(); ++i)
            tools.mouseDragged({points[i], modifiers, 1});
        tools.mouseUp({points.back(), modifiers, 1});
    }
    void click(Point point, uint32_t modifiers = 0) { stroke({point}, modifiers); }

    // Builds a slur on the top staff, filed under voice 0, that begins and ends at the same height
    // with its middle point halfway between and 9 points off. The extra points are worked out
    // last, from the three set before.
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
        std::function<void(MouseBench&)> run;
    };
    const std::vector<Case> cases {
        {"a Shift line held to the compass",
            [](MouseBench& b) {
                b.score().setWhatFlag(PageTools::Line);
                const LMStaff& staff = b.built.staffOf(1, 0);
                const Point start {b.built.xAt(1, 0.0f), 3.0 * std::round(staff.midLine() / 3.0)};
                // The drag of 30 by 10 runs at about 18 degrees, nearer to horizontal than to 45,
                // so x is kept and y falls back to the start.
                b.stroke({start, {start.x + 30, start.y + 10}}, MouseModifiers::shift);
                ASSERT_EQ(b.score().editList().size(), 1u);
                LMImage& flat = *b.score().editList().front();
                EXPECT_EQ(flat.routineCode(), LMGraphics::lineCode);
                EXPECT_DOUBLE_EQ(flat.x2(), start.x + 30);
                EXPECT_DOUBLE_EQ(flat.y2(), start.y) << "horizontal";
                EXPECT_EQ(b.tools.activeImage(), nullptr);
                // At 20 by 15 the angle is about 37 degrees, so the diagonal wins, and both sides
                // take the shorter length, 15.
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
                // Two moves to the right and two up, each straying a point or so to the side,
                // which must not count as a direction. Four moves still make one scrawl and call
                // the action once.
                b.stroke({{100, 100}, {112, 101}, {124, 100}, {125, 112}, {124, 126}},
                    MouseModifiers::option | MouseModifiers::command);
                EXPECT_EQ(b.tools.lastScrawl(), 15);
                EXPECT_EQ(b.scrawlActions, std::vector<int32_t> {1003});
                EXPECT_EQ(b.score().editMode(), 0);
                EXPECT_TRUE(b.tools.quickScrawlPath().empty());
                b.score().setWhatFlag(PageTools::QuickScrawl);
                // In this mode no modifier keys are held. The last scrawl goes back to 0 instead
                // of staying at 15, and the action is not called again.
                b.click({100, 100});
                EXPECT_EQ(b.tools.lastScrawl(), 0) << "a click records no step";
                EXPECT_EQ(b.scrawlActions.size(), 1u);
            }},
        {"a text moved onto staff 2 takes voice 7",
            [](MouseBench& b) {
                auto text = std::make_shared<LMDimText>();
                const LMStaff& top = b.built.staffOf(1, 0);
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
                // A copy, so it still gives the old place once the text has moved.
                const Rect frame = text->bounds();
                // A rubber band around it, then a drag from inside the band.
                b.stroke({{frame.x - 4, frame.y - 4}, {frame.maxX() + 4, frame.maxY() + 4}});
                ASSERT_EQ(b.score().editList().size(), 1u);
                ASSERT_EQ(b.score().editList().front().get(), text.get());
                EXPECT_EQ(b.score().editMode(), SelectionDisplay::RectsShown);
                const LMStaff& third = b.built.staffOf(1, 2);
                const Point from = frame.center();
                // The end point is offset by the distance from the text's middle to the third
                // staff's middle line, so the text lands centred on that line wherever it was
                // gripped.
                b.stroke({from, {from.x, third.midLine()}, {from.x, from.y + third.midLine() - text->midY()}});
                // A voice number is the staff times the voices per staff, plus the voice within
                // the staff. Voice 1 of staff 0 becomes 2 * 3 + 1 = 7 on staff 2.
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
                // Beats 1.25 and 1.5 share the whole beat 1, so the fraction does not decide the
                // order and the newcomer goes in front of both.
                ScoreView::insertInList(middle, list);
                ASSERT_EQ(list.size(), 3u);
                EXPECT_EQ(list[0], middle) << "same whole beat goes before later fractions";
                ScoreView::insertInList(middle, list);
                EXPECT_EQ(list.size(), 3u) << "never twice";
            }},
        {"a note's head dragged up two steps, and one undo",
            [](MouseBench& b) {
                auto note = b.built.place(67, 1, 1.0f, 0, 0, 4);
                // Works out the key before it is saved, so that the comparisons after the drag and
                // after the undo have a true starting value.
                note->calcKeyNote(note->keySigInMeasure());
                const int32_t key = note->keyNote();
                const int32_t steps = note->steps();
                const float x = note->x1();
                std::vector<int32_t> sounded;
                b.tools.setSound({[&sounded](int32_t k) { sounded.push_back(k); }, nullptr});
                b.score().setWhatFlag(PageTools::Select);
                const Point head {note->x1(), note->y1()};
                const double step = b.built.staffOf(1, 0).staffSpace();
                // One staffSpace is one step, so the pointer passes two steps while straying 9
                // points sideways. Each new step sounds once, hence two sounds.
                b.stroke({head, {head.x + 7, head.y + step}, {head.x + 9, head.y + 2 * step}});
                EXPECT_EQ(note->steps(), steps + 2);
                EXPECT_NE(note->keyNote(), key);
                EXPECT_FLOAT_EQ(note->x1(), x) << "notes move only vertically without Control";
                EXPECT_EQ(sounded.size(), 2u);
                // One undo takes back the whole stroke, though it came as two drags.
                b.score().undoer().undoLast();
                EXPECT_EQ(note->steps(), steps);
                EXPECT_EQ(note->keyNote(), key);
            }},
        {"a slur's control point reshapes that slur alone",
            [](MouseBench& b) {
                auto dragged = b.slur(0, 0.0f, 3.0f, 14);
                auto other = b.slur(2, 0.0f, 3.0f, 14);
                const float y1 = dragged->y1();
                const float otherY3 = other->y3();
                b.score().setWhatFlag(PageTools::Select);
                // Copied before the drag, because x3 and y3 follow the pointer. The point ends
                // where the last drag was, and the offsets of the two drags do not add up.
                const Point end {dragged->x3(), dragged->y3()};
                b.stroke({end, {end.x, end.y + 6}, {end.x + 3, end.y + 12}});
                EXPECT_FLOAT_EQ(dragged->y3(), static_cast<float>(end.y + 12));
                EXPECT_FLOAT_EQ(dragged->x3(), static_cast<float>(end.x + 3));
                EXPECT_FLOAT_EQ(dragged->y1(), y1) << "its other points stay";
                EXPECT_FLOAT_EQ(other->y3(), otherY3);
            }},
    };
    for (const Case& c : cases) {
        // Names the case in any failure message. A failed ASSERT inside a case returns from its
        // lambda alone, so the cases after it still run.
        SCOPED_TRACE(c.what);
        MouseBench bench;
        c.run(bench);
    }
}

}  // namespace
}  // namespace tessarel
