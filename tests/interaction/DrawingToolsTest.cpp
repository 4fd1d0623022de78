/*
 * Plays mouse gestures into PageTools and checks the objects, selection, cursor and undo records
 * they leave. A DrawingBench holds a score, its keyboard entry and the tools of one page; its run
 * method turns steps, given as offsets from a fixed start point, into mouse events. The score's
 * what flag selects the tool and must be set before the press, as must a typed command that the
 * tool reads. Most gestures end with the new object as the only entry of the edit list, from where
 * the tests fetch it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "interaction/keys/KeyboardEntry.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/tools/PageTools.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/tools/ControlPointDrag.h"
#include "editing/commands/Editor.h"
#include "editing/entry/GraphicsEditor.h"
#include "editing/entry/ObjectFactory.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/lines/LMCurve.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/lines/LMSlur5.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMText.h"
#include "settings/Preferences.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// One event of a gesture, its point an offset from the gesture's start.
struct ToolStep {
    enum Kind { Down, Move, Up } kind;
    Point offset;
    // MouseModifiers bits, which may be combined. Each event carries its own, so a gesture can
    // hold Shift at the press and drop it afterwards.
    uint32_t modifiers = 0;
    // 2 makes the press a double click, which ends a freehand shape.
    int32_t clicks = 1;
};

std::vector<ToolStep> dragTo(Point offset, uint32_t modifiers = 0)
{
    // The halfway move matters: tools whose second point trails one event behind end up with the
    // halfway position. For {2, -20} that is {1, -10}.
    return {{ToolStep::Down, {0, 0}, modifiers}, {ToolStep::Move, {offset.x / 2, offset.y / 2}, modifiers},
        {ToolStep::Move, offset, modifiers}, {ToolStep::Up, offset, modifiers}};
}

// A score of three staves with its keyboard entry (command, cursor) and the
// tools of page 0 wired to both, as the window wires them.
struct DrawingBench {
    // Built first, because the display, the entry and the tools below are all constructed on its
    // score.
    DocumentScore built {DocumentShape {1, 2, 3, 4, 4, 4}};
    PageDisplay display {built.score};
    KeyboardEntry entry {built.score};
    PageTools tools {built.score, display, 0};
    Point start;

    DrawingBench()
    {
        tools.setChooser(&entry.chooser());
        tools.setInsertionCursor(&entry.insertionCursor());
        tools.setStepEntry(&entry.stepEntry());
        // Measure 1, beat 1 of the top staff, on the drawing tools' grid.
        const LMStaff& staff = built.staffOf(1, 0);
        // The height is rounded to a multiple of 3, the grid of the drawing tools. Snapped offsets
        // can then be worked out without knowing the staff's position: 10 becomes 9, 7 becomes 6
        // and 20 becomes 21.
        start = {built.xAt(1, 1.0f), 3.0 * std::round(staff.midLine() / 3.0)};
    }
    ScoreView& score() { return built.score; }
    // Offsets count from the bench's start and not from the last event, so a gesture may be split
    // over several calls.
    void run(const std::vector<ToolStep>& steps)
    {
        for (const ToolStep& step : steps) {
            const ToolMouseEvent event {{start.x + step.offset.x, start.y + step.offset.y}, step.modifiers,
                step.clicks};
            switch (step.kind) {
            case ToolStep::Down: tools.mouseDown(event); break;
            case ToolStep::Move: tools.mouseDragged(event); break;
            case ToolStep::Up: tools.mouseUp(event); break;
            }
        }
    }
    bool filed(const LMImage& image)
    {
        // Looks in the measure that the image itself names by voice and measure number. A voice or
        // measure without an entry counts as not filed.
        const Measure* home = score().measureMaster().measureAt(image.voiceNum(), image.measureNum());
        return home != nullptr && home->holds(image);
    }
    bool listed(const LMImage& image)
    {
        // Compares addresses, so an equal copy in a list wouldn't count.
        const auto holds = [&image](const auto& list) {
            return std::any_of(list.begin(), list.end(), [&image](const auto& item) { return item.get() == &image; });
        };
        return holds(score().textList()) || holds(score().titleList());
    }
};

// The bench computes positions in double while the objects give floats; narrowing first lets
// EXPECT_FLOAT_EQ compare like with like.
float f(double value) { return static_cast<float>(value); }

// Every tool that creates: a press/drag/release run makes one object of its
// kind where it was drawn, the only selection, in one undo step that removes it.
TEST(DrawingTools, EachToolMakesItsObjectInOneUndoStep)
{
    using M = MouseModifiers;
    using Check = std::function<void(DrawingBench&, LMImage&)>;
    // A check may be null when the common checks in the loop are enough. The command comes last so
    // that rows that type nothing can leave it out.
    struct Case {
        const char* what;
        int32_t mode;
        std::vector<ToolStep> steps;
        int32_t code;
        Check check;
        const char* command = "";
    };
    const Point s0 {0, 0};
    const std::vector<Case> cases {
        {"line", PageTools::Line, dragTo({30, 10}), LMGraphics::lineCode,
            [](DrawingBench& b, LMImage& line) {
                EXPECT_FLOAT_EQ(line.x2(), f(b.start.x + 30));
                // The pointer ended 10 above the start; 10 / 3 rounds to 3 steps, which is 9.
                EXPECT_FLOAT_EQ(line.y2(), f(b.start.y + 9)) << "y on the grid of one staff step";
                EXPECT_EQ(static_cast<LMGraphics&>(line).measureNum2(), 1);
            }},
        {"circle with Shift", PageTools::Oval, dragTo({-40, 20}, M::shift), LMGraphics::ovalCode,
            [](DrawingBench& b, LMImage& oval) {
                // The drag is 40 wide and 20 high. The height snaps to 21, and Shift cuts the
                // width to the same 21, measured leftwards from the start.
                EXPECT_FLOAT_EQ(oval.x1(), f(b.start.x - 21)) << "cut to the height, left of the start";
                EXPECT_FLOAT_EQ(oval.x2(), f(b.start.x));
                EXPECT_FLOAT_EQ(oval.y2() - oval.y1(), 21.0f);
            }},
        {"arpeggio drawn downwards keeps its first point the lower end", PageTools::Arpeggio, dragTo({2, -20}),
            LMGraphics::arpeggioCode,
            [](DrawingBench& b, LMImage& arp) {
                // Heights grow upwards, so -20 is the lower end. The moves came at -10 and then
                // -20: y1 has the latest height and y2 still the one before, and the release
                // doesn't bring y2 up to date.
                EXPECT_FLOAT_EQ(arp.y1(), f(b.start.y - 20)) << "unsnapped";
                EXPECT_FLOAT_EQ(arp.x1(), arp.x2()) << "an arpeggio stands upright";
                EXPECT_FLOAT_EQ(arp.y2(), f(b.start.y - 10)) << "the upper end trails one event behind";
                EXPECT_FLOAT_EQ(arp.x2(), f(b.start.x + 2));
            }},
        {"graphic beam half a grid step below the pointer", PageTools::GraphicBeam, dragTo({40, 7}),
            LMGraphics::moveableBeamCode,
            [](DrawingBench& b, LMImage& image) {
                auto& beam = dynamic_cast<LMMoveableBeam&>(image);
                EXPECT_FLOAT_EQ(beam.y1(), f(b.start.y - 1.5));
                EXPECT_FLOAT_EQ(beam.x2(), f(b.start.x + 40));
                // The pointer's 7 snaps to 6, and the beam lies 1.5 below that, at 4.5 above the
                // start.
                EXPECT_FLOAT_EQ(beam.y2(), f(b.start.y + 6 - 1.5));
                EXPECT_EQ(beam.numBeams(), 2) << "as typed";
            },
            "2"},
        {"hairpin opens by the preference whatever the pointer's height", PageTools::Hairpin, dragTo({50, 30}),
            RoutineCode::Hairpin,
            [](DrawingBench& b, LMImage& image) {
                auto& hairpin = dynamic_cast<LMGraphics&>(image);
                EXPECT_FLOAT_EQ(hairpin.x2(), f(b.start.x + 50));
                // The pointer ended 30 above the start, but the opening comes from the preference
                // alone: a width of 2 would give 6.
                EXPECT_FLOAT_EQ(hairpin.y2(), hairpin.y1() + 3.0f * b.score().preferences().crescWidth());
                EXPECT_FLOAT_EQ(hairpin.crescMidY(), hairpin.y1());
                EXPECT_FALSE(hairpin.hasNiente());
                EXPECT_EQ(hairpin.staffAssoc(), b.score().closestStaffAbove(f(b.start.y))) << "the staff-above rule";
            }},
        {"hairpin with Shift has its niente circle", PageTools::Hairpin, dragTo({50, 0}, M::shift),
            RoutineCode::Hairpin,
            [](DrawingBench&, LMImage& image) { EXPECT_TRUE(dynamic_cast<LMGraphics&>(image).hasNiente()); }},
        {"trill line", PageTools::Trill, dragTo({60, 0}), LMGraphics::trillCode,
            [](DrawingBench& b, LMImage& trill) {
                EXPECT_FLOAT_EQ(trill.x1(), f(b.start.x));
                EXPECT_FLOAT_EQ(trill.x2(), f(b.start.x + 60));
            }},
        {"measure rest counts the measures it spans", PageTools::MeasureRest, dragTo({30, 0}),
            LMGraphics::measureRestCode,
            [](DrawingBench&, LMImage& image) { EXPECT_EQ(dynamic_cast<LMGraphics&>(image).drawNumber(), 1); }, "4"},
        {"fixed measure rest (Shift) counts the typed measures", PageTools::MeasureRest, dragTo({30, 0}, M::shift),
            LMGraphics::fixedMeasureRestCode,
            [](DrawingBench&, LMImage& image) { EXPECT_EQ(dynamic_cast<LMGraphics&>(image).drawNumber(), 4); }, "4"},
        {"fixed measure rest with no number typed", PageTools::MeasureRest, dragTo({30, 0}, M::shift),
            LMGraphics::fixedMeasureRestCode,
            [](DrawingBench&, LMImage& image) { EXPECT_EQ(dynamic_cast<LMGraphics&>(image).drawNumber(), 1); }},
        {"octava below with Shift", PageTools::Octava, dragTo({80, 0}, M::shift), LMGraphics::octavaBassoCode,
            [](DrawingBench& b, LMImage& octava) { EXPECT_FLOAT_EQ(octava.x2(), f(b.start.x + 80)); }},
        {"tuplet below with Shift, dragged left", PageTools::Tuplet,
            {{ToolStep::Down, s0, M::shift}, {ToolStep::Move, {-20, 6}, M::shift},
                {ToolStep::Move, {-30, 6}, M::shift}, {ToolStep::Up, {-30, 6}, M::shift}},
            LMGraphics::moveableTupletCode,
            [](DrawingBench& b, LMImage& image) {
                auto& tuplet = dynamic_cast<LMMoveableTuplet&>(image);
                EXPECT_EQ(tuplet.direction(), -1);
                // No number was typed, so the tuplet gets its default of 3 in the time of 2.
                EXPECT_EQ(tuplet.tupletValue(), 3);
                EXPECT_EQ(tuplet.inTimeOf(), 2);
                EXPECT_FLOAT_EQ(tuplet.x1(), f(b.start.x)) << "the first point never moves";
                // The moves came at -20 and then -30. The last move still takes the -20 known
                // before it, and the release at -30 doesn't change it.
                EXPECT_FLOAT_EQ(tuplet.x2(), f(b.start.x - 20)) << "the leftmost x seen before";
                EXPECT_FLOAT_EQ(tuplet.y2(), f(b.start.y + 6));
            }},
        {"slur: drag to the apex, release, move to the end, click", PageTools::Slur,
            {{ToolStep::Down, s0}, {ToolStep::Move, {30, 12}}, {ToolStep::Up, {30, 12}}, {ToolStep::Move, {45, 4}},
                {ToolStep::Move, {60, 1}}, {ToolStep::Down, {60, 1}}},
            LMSlur::slurCode,
            [](DrawingBench& b, LMImage& image) {
                // The release ends the drag at the apex but not the gesture. The end then follows
                // the moves without a button until the second press at {60, 1}.
                auto& slur = dynamic_cast<LMSlur&>(image);
                EXPECT_FLOAT_EQ(slur.x1(), f(b.start.x));
                EXPECT_FLOAT_EQ(slur.x3(), f(b.start.x + 60));
                EXPECT_FLOAT_EQ(slur.y3(), f(b.start.y + 1)) << "nothing snapped";
                EXPECT_FALSE(slur.drawing());
                // The gesture never sets these points directly; they have to be worked out when
                // the slur is finished.
                EXPECT_FALSE(slur.x4() == 0.0f && slur.x5() == 0.0f) << "its inner points computed";
                EXPECT_EQ(slur.measureNum3(), 1);
            }},
        {"slur released at its start x keeps a point of width", PageTools::Slur,
            {{ToolStep::Down, s0}, {ToolStep::Up, s0}, {ToolStep::Down, s0}}, LMSlur::slurCode,
            [](DrawingBench& b, LMImage& slur) { EXPECT_FLOAT_EQ(slur.x3(), f(b.start.x + 1)); }},
        {"curve with an arrow (Shift)", PageTools::Curve,
            {{ToolStep::Down, s0, M::shift}, {ToolStep::Move, {20, 15}}, {ToolStep::Up, {20, 15}},
                {ToolStep::Move, {50, 0}}, {ToolStep::Down, {50, 0}}},
            LMCurve::curveCode,
            [](DrawingBench& b, LMImage& image) {
                auto& curve = dynamic_cast<LMCurve&>(image);
                // Only the press carried Shift, so the arrow is decided there and later events
                // without Shift don't take it away.
                EXPECT_TRUE(curve.hasArrow());
                EXPECT_FLOAT_EQ(curve.x3(), f(b.start.x + 50));
            }},
        {"five-point slur: four further clicks", PageTools::Slur5,
            {{ToolStep::Down, s0}, {ToolStep::Move, {20, 9}}, {ToolStep::Up, {20, 9}}, {ToolStep::Move, {40, 6}},
                {ToolStep::Down, {40, 6}}, {ToolStep::Up, {40, 6}}, {ToolStep::Move, {60, 0}},
                {ToolStep::Down, {60, 0}}, {ToolStep::Up, {60, 0}}, {ToolStep::Move, {80, -6}},
                {ToolStep::Down, {80, -6}}, {ToolStep::Up, {80, -6}}, {ToolStep::Move, {100, 0}},
                {ToolStep::Down, {100, 0}}},
            LMSlur5::slur5Code,
            [](DrawingBench& b, LMImage& image) {
                auto& slur = dynamic_cast<LMSlur5&>(image);
                // The last three clicks, at 60, 80 and 100, become the third point and the two
                // extra ones. The height of -6 is kept, so nothing is snapped here either.
                EXPECT_FLOAT_EQ(slur.x3(), f(b.start.x + 60));
                EXPECT_FLOAT_EQ(slur.eX1(), f(b.start.x + 80));
                EXPECT_FLOAT_EQ(slur.eY1(), f(b.start.y - 6));
                EXPECT_FLOAT_EQ(slur.eX2(), f(b.start.x + 100));
                EXPECT_EQ(slur.measureNumE2(), b.score().findMeasureFromCoords(slur.eX2(), slur.eY2()));
                EXPECT_FALSE(slur.drawing());
            }},
        {"open freehand shape: a point at each release, a double click ends it", PageTools::OpenFreehand,
            {{ToolStep::Down, s0}, {ToolStep::Move, {10, 10}}, {ToolStep::Up, {10, 10}}, {ToolStep::Move, {25, 0}},
                {ToolStep::Down, {25, 0}}, {ToolStep::Up, {25, 0}}, {ToolStep::Move, {40, 20}, M::shift},
                {ToolStep::Down, {40, 20}, M::shift}, {ToolStep::Up, {40, 20}, M::shift},
                {ToolStep::Down, {40, 20}, 0, 2}},
            LMFreeGraphic::freeGraphicCode,
            [](DrawingBench& b, LMImage& image) {
                auto& shape = dynamic_cast<LMFreeGraphic&>(image);
                EXPECT_FALSE(shape.isClosed());
                EXPECT_FALSE(shape.drawing());
                EXPECT_FLOAT_EQ(shape.x2(), f(b.start.x + 10));
                // The list leaves out the first two points. Releases at 10, 25 and 40 make four
                // points with the start, which leaves two in the list; the closing double click
                // adds none.
                ASSERT_EQ(shape.pointList().size(), 2u) << "two points after the second";
                EXPECT_FLOAT_EQ(shape.getXPosAt(4), f(b.start.x + 40));
                // Positions are counted from 1 with the start included, so 4 is the third release.
                // From the point before, {25, 0}, the pointer went 15 across and 20 up; at 45
                // degrees the rise is cut to 15.
                EXPECT_FLOAT_EQ(shape.getYPosAt(4), f(b.start.y + 15)) << "Shift held that point to 45 degrees";
            }},
        {"closed freehand shape", PageTools::ClosedFreehand,
            {{ToolStep::Down, s0}, {ToolStep::Move, {10, 10}}, {ToolStep::Up, {10, 10}},
                {ToolStep::Down, {10, 10}, 0, 2}},
            LMFreeGraphic::freeGraphicCode,
            [](DrawingBench&, LMImage& image) { EXPECT_TRUE(dynamic_cast<LMFreeGraphic&>(image).isClosed()); }},
        {"page text", PageTools::PageText, {{ToolStep::Down, s0}, {ToolStep::Up, s0}}, LMText::pageTextCode,
            [](DrawingBench& b, LMImage& text) {
                EXPECT_EQ(dynamic_cast<LMText&>(text).onPage(), 0);
                EXPECT_TRUE(b.listed(text));
            }},
        {"measure text", PageTools::MeasureText, {{ToolStep::Down, s0}, {ToolStep::Up, s0}}, LMText::measureTextCode,
            [](DrawingBench& b, LMImage& text) {
                EXPECT_TRUE(b.listed(text));
                // Dividing a voice number by the voices per staff gives the staff; 0 is the top
                // staff, where the bench starts.
                EXPECT_EQ(text.voiceNum() / ScoreView::voicesPerStaff, 0);
            }},
        {"Max text", PageTools::MaxText, {{ToolStep::Down, s0}}, LMText::maxTextCode,
            [](DrawingBench& b, LMImage& text) { EXPECT_TRUE(b.listed(text)); }},
        {"action text on the nearest beat", PageTools::FwdText, {{ToolStep::Down, {4, 0}}}, LMFwdText::fwdTextCode,
            [](DrawingBench&, LMImage& image) {
                auto& text = dynamic_cast<LMFwdText&>(image);
                EXPECT_EQ(text.measureNum2(), 1);
                // The press was 4 points right of beat 1 and is drawn back to it.
                EXPECT_FLOAT_EQ(text.beatPos(), 1.0f);
            }},
        {"timed action text", PageTools::PFwdText, {{ToolStep::Down, s0}}, LMFwdText::pFwdTextCode, nullptr},
        {"group action text", PageTools::GFwdText, {{ToolStep::Down, s0}}, LMFwdText::gFwdTextCode, nullptr},
        {"loop action text", PageTools::LFwdText, {{ToolStep::Down, s0}}, LMFwdText::lFwdTextCode, nullptr},
        {"loop-ending text", PageTools::KillFwdText, {{ToolStep::Down, s0}}, LMFwdText::killFwdTextCode,
            [](DrawingBench&, LMImage& image) { EXPECT_EQ(dynamic_cast<LMFwdText&>(image).measureNum2(), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new bench for each case, so that no selection, cursor or undo record carries over from
        // the one before.
        DrawingBench b;
        b.entry.chooser().setCommand(c.command);
        b.score().setWhatFlag(c.mode);
        // Taken after the setup and before the gesture, so the difference below belongs to the
        // gesture alone.
        const int32_t records = b.score().undoer().recordCount();
        b.run(c.steps);
        EXPECT_FALSE(b.tools.tracking()) << "the gesture ended";
        EXPECT_EQ(b.tools.activeImage(), nullptr);
        EXPECT_EQ(b.score().editMode(), 0);
        ASSERT_EQ(b.score().editList().size(), 1u) << "the new object is the selection";
        // Held as a shared pointer so that the object stays alive after the undo has taken it out
        // of the score and can still be looked up.
        const std::shared_ptr<LMImage> made = b.score().editList().front();
        EXPECT_EQ(made->routineCode(), c.code);
        EXPECT_TRUE(made->isSelected());
        EXPECT_EQ(made->measureNum(), 1) << "anchored in the measure drawn in";
        ASSERT_NE(made->staffAssoc(), nullptr);
        // The voice and the staff it hangs on are set separately, and have to name the same staff.
        EXPECT_EQ(made->voiceNum() / ScoreView::voicesPerStaff, made->staffAssoc()->gStaffNum());
        EXPECT_TRUE(b.filed(*made));
        // Run before the undo, while the object is still in its place in the score.
        if (c.check)
            c.check(b, *made);
        EXPECT_EQ(b.score().undoer().recordCount(), records + 1) << "one undo step";
        b.score().undoer().undoLast();
        EXPECT_FALSE(b.filed(*made)) << "undo removes it";
        EXPECT_FALSE(b.listed(*made));
        // The redo must put a text back into its list as well as its measure, while a line or slur
        // must not turn up in a text list.
        const bool text = dynamic_cast<LMText*>(made.get()) != nullptr;
        b.score().undoer().redoLast();
        EXPECT_TRUE(b.filed(*made)) << "redo puts it back";
        EXPECT_EQ(b.listed(*made), text);
    }
}

// A gesture that spans several clicks keeps tracking (and asks for the moves
// without a button) until its last click.
TEST(DrawingTools, MultiClickGesturesTrackUntilTheirLastClick)
{
    DrawingBench b;
    b.score().setWhatFlag(PageTools::Slur5);
    // One press and release only start the five-point slur. The loop adds three more clicks, and
    // the fourth further press, after it, ends the gesture without waiting for a release.
    b.run({{ToolStep::Down, {0, 0}}, {ToolStep::Up, {10, 0}}});
    for (int32_t click = 1; click <= 3; ++click) {
        EXPECT_TRUE(b.tools.tracking()) << click;
        // While this is true the tool needs moves without a button too, since its next point
        // follows the pointer between clicks.
        EXPECT_TRUE(b.tools.followsMouseMoved());
        ASSERT_NE(b.tools.activeImage(), nullptr);
        b.run({{ToolStep::Down, {10.0 * click, 0}}, {ToolStep::Up, {10.0 * click, 0}}});
    }
    b.run({{ToolStep::Down, {50, 0}}});
    EXPECT_FALSE(b.tools.tracking());
    EXPECT_FALSE(b.tools.followsMouseMoved());

    // A freehand shape ends by itself once it holds its most points.
    DrawingBench free;
    free.score().setWhatFlag(PageTools::OpenFreehand);
    free.run({{ToolStep::Down, {0, 0}}});
    // The start is the first point and each release adds one, so the loop runs one time fewer than
    // the maximum: 31 releases make 32 points.
    for (int32_t release = 1; release < PageTools::maxFreehandPoints; ++release) {
        ASSERT_TRUE(free.tools.tracking()) << release;
        // The height alternates between 5 and 0 while x grows by 2, so no point falls on the one
        // before.
        free.run({{ToolStep::Move, {2.0 * release, release % 2 == 0 ? 0.0 : 5.0}},
            {ToolStep::Up, {2.0 * release, release % 2 == 0 ? 0.0 : 5.0}}});
        // No press follows the last release, so the end of the gesture must come from the release
        // itself.
        if (release + 1 < PageTools::maxFreehandPoints)
            free.run({{ToolStep::Down, {2.0 * release, release % 2 == 0 ? 0.0 : 5.0}}});
    }
    EXPECT_FALSE(free.tools.tracking()) << "after 31 releases";
    auto& shape = dynamic_cast<LMFreeGraphic&>(*free.score().editList().front());
    // The first two points are kept outside the list: 30 in the list and those two make 32.
    EXPECT_EQ(shape.pointList().size() + 2, static_cast<std::size_t>(PageTools::maxFreehandPoints));
}

// Modes 1 and 5 place the cursor where the pointer is released; a press on a
// box of the cursor bar is the bar's in every mode and creates nothing.
TEST(DrawingTools, CursorToolsAndTheCursorBar)
{
    for (int32_t mode : {PageTools::PlaceCursor, PageTools::Lyrics}) {
        SCOPED_TRACE(mode);
        DrawingBench b;
        b.score().setWhatFlag(mode);
        const LMStaff& lower = b.built.staffOf(2, 1);
        const double y = lower.midLine();
        b.tools.mouseDown({{b.built.xAt(2, 1.0f), y}, 0, 1});
        b.tools.mouseDragged({{b.built.xAt(2, 2.0f) + 1.0, y}, 0, 1});
        // Press, move and release are at different beats, so the result shows which one counts.
        // The release is a point left of beat 3 and goes to exactly 3.0.
        b.tools.mouseUp({{b.built.xAt(2, 3.0f) - 1.0, y}, 0, 1});
        EXPECT_EQ(b.score().cMeasure(), 2);
        EXPECT_EQ(b.score().gStaffNumber(), 1);
        EXPECT_FLOAT_EQ(b.score().fields().beatCounter, 3.0f) << "on the nearest quarter beat";
        // The bar stands at the beat's own position and not at the pointer's, which was a point to
        // the left.
        EXPECT_FLOAT_EQ(b.entry.insertionCursor().vABar().vAPosX(), b.built.xAt(2, 3.0f));
        EXPECT_TRUE(b.score().editList().empty());
        EXPECT_FALSE(b.tools.tracking());
    }
    for (int32_t mode : {PageTools::Line, PageTools::Slur, PageTools::PageText, PageTools::Insert}) {
        SCOPED_TRACE(mode);
        DrawingBench b;
        b.entry.chooser().setCommand("q");
        b.score().setWhatFlag(mode);
        const int32_t records = b.score().undoer().recordCount();
        // The box is read from the bar before the press, because the click moves the bar to
        // another staff.
        const Point down = b.entry.insertionCursor().vABar().getVABoxDown().center();
        b.tools.mouseDown({down, 0, 1});
        b.tools.mouseUp({down, 0, 1});
        // The cursor went from the top staff, 0, to the next one. With "q" typed the Insert tool
        // could have entered a note here, so the empty selection and the unchanged record count
        // matter.
        EXPECT_EQ(b.score().gStaffNumber(), 1) << "the bar's down box ran";
        EXPECT_TRUE(b.score().editList().empty());
        EXPECT_EQ(b.score().undoer().recordCount(), records);
    }
    // A note command inserts only within the height of the bar.
    DrawingBench b;
    b.entry.chooser().setCommand("q");
    b.score().setWhatFlag(PageTools::Insert);
    const VABar& bar = b.entry.insertionCursor().vABar();
    EXPECT_TRUE(b.tools.checkVerticalPos({b.start.x, (bar.top() + bar.bottom()) / 2.0}));
    // The greater of the two edges is used, so the point lies outside the bar whichever way its
    // top and bottom are ordered.
    EXPECT_FALSE(b.tools.checkVerticalPos({b.start.x, std::max(bar.top(), bar.bottom()) + 1.0}));
    b.entry.chooser().setCommand("T");
    EXPECT_TRUE(b.tools.checkVerticalPos({b.start.x, std::max(bar.top(), bar.bottom()) + 1.0}))
        << "anything but a note goes anywhere";
}

// An inserted note goes where it was clicked and the cursor moves past it
// (not with Shift); a scrawled one goes to the cursor, wherever it was drawn,
// and a scrawled accidental changes the selection.
TEST(DrawingTools, InsertedNotesGoToTheClickScrawledOnesToTheCursor)
{
    DrawingBench b;
    b.entry.chooser().setCommand("q");
    b.score().setWhatFlag(PageTools::Insert);
    // The cursor bar's staff, a little right of beat 2 of measure 2, then of
    // beat 1 of measure 1.
    const auto clickAt = [&b](int32_t measure, float beat, uint32_t modifiers) {
        // The click is 2 points right of the beat, so a note found exactly on the beat shows that
        // it was rounded.
        const Point at {b.built.xAt(measure, beat) + 2.0, b.built.staffOf(measure, 0).midLine()};
        // The start is taken off here because run adds it again.
        const Point offset {at.x - b.start.x, at.y - b.start.y};
        b.run({{ToolStep::Down, offset, modifiers}, {ToolStep::Up, offset, modifiers}});
        EXPECT_FALSE(b.score().editList().empty());
        return b.score().editList().front();
    };
    const auto inserted = clickAt(2, 2.0f, 0);
    EXPECT_EQ(inserted->routineCode(), 67);
    EXPECT_EQ(inserted->measureNum(), 2);
    EXPECT_FLOAT_EQ(inserted->beatPos(), 2.0f) << "on the quarter beat clicked";
    EXPECT_EQ(b.score().cMeasure(), 2);
    // The quarter at beat 2 lasts one beat, so the cursor stands at 3.0.
    EXPECT_FLOAT_EQ(b.score().fields().beatCounter, 3.0f) << "the cursor past the note";
    b.entry.chooser().setCommand("q");
    const auto kept = clickAt(1, 1.0f, MouseModifiers::shift);
    EXPECT_EQ(kept->measureNum(), 1);
    // The note went to measure 1, yet the cursor still stands where the first note left it.
    EXPECT_FLOAT_EQ(b.score().fields().beatCounter, 3.0f) << "Shift keeps the cursor";

    // A half note clicked on the last beat is tied over the barline, the
    // whole chain selected and the cursor past its last note.
    b.entry.chooser().setCommand("h");
    // Beat 3 leaves one beat in a measure of four. The half becomes a quarter in measure 0 and a
    // tied quarter in measure 1, and the cursor follows the second one, at beat 1 of measure 1.
    clickAt(0, 3.0f, 0);
    ASSERT_EQ(b.score().editList().size(), 2u);
    const auto& tied = dynamic_cast<const LMNote&>(*b.score().editList().front());
    EXPECT_EQ(tied.tiedTo(), b.score().editList().back());
    EXPECT_EQ(b.score().editList().back()->measureNum(), 1);
    EXPECT_TRUE(b.score().editList().back()->isSelected());
    EXPECT_EQ(b.score().cMeasure(), 1);
    EXPECT_FLOAT_EQ(b.score().fields().beatCounter, 1.0f);
    // Empties the selection of the tied pair, so that the single entry expected after the stroke
    // is the scrawled note.
    b.score().clearEditListAndUpdate();
    // This number counts from 1 while measureNum counts from 0: 3 here is the measure that the
    // scrawled note reports as 2.
    b.entry.navigation().setScoreMeasure(3);
    b.entry.navigation().setBeatCounter(3.0f);

    // "Down" is a quarter note: entered at the cursor although drawn elsewhere.
    const int32_t records = b.score().undoer().recordCount();
    // Option and Command held together mark a drag as a scrawl, so the Insert tool reads its shape
    // and doesn't click a note in.
    const uint32_t scrawl = MouseModifiers::option | MouseModifiers::command;
    b.run({{ToolStep::Down, {0, 0}, scrawl}, {ToolStep::Move, {0, -10}, scrawl}, {ToolStep::Move, {0, -20}, scrawl},
        {ToolStep::Up, {0, -20}, scrawl}});
    EXPECT_EQ(b.tools.lastScrawl(), 3);
    ASSERT_EQ(b.score().editList().size(), 1u);
    const auto scrawled = b.score().editList().front();
    EXPECT_EQ(scrawled->routineCode(), 67);
    EXPECT_EQ(scrawled->measureNum(), 2);
    // The stroke began at the bench's start, measure 1 and beat 1, but the note took the cursor's
    // place. One beat later the measure is full, so the cursor goes to beat 0 of the next.
    EXPECT_FLOAT_EQ(scrawled->beatPos(), 3.0f);
    EXPECT_TRUE(b.filed(*scrawled));
    EXPECT_EQ(b.score().undoer().recordCount(), records + 1);
    EXPECT_EQ(b.score().cMeasure(), 3) << "the cursor past it, into the next measure";
    EXPECT_FLOAT_EQ(b.score().fields().beatCounter, 0.0f);

    // "Right, then up" sharpens the selection.
    b.run({{ToolStep::Down, {0, 0}, scrawl}, {ToolStep::Move, {12, 1}, scrawl}, {ToolStep::Move, {24, 0}, scrawl},
        {ToolStep::Move, {25, 12}, scrawl}, {ToolStep::Move, {24, 26}, scrawl}, {ToolStep::Up, {24, 26}, scrawl}});
    EXPECT_EQ(b.tools.lastScrawl(), 15);
    // Read from the object held since the last stroke, which was still selected: the accidental
    // changes that note in place.
    EXPECT_EQ(dynamic_cast<LMNote&>(*scrawled).accidental(), 1);
}

TEST(DrawingTools, ADoubleClickOnAPedalLineMarksAChangeInsteadOfRunningTheTool)
{
    DrawingBench b;
    b.score().setWhatFlag(Editor::rangeToolMode);
    auto pedal = GraphicsEditor::editBuildNewPedal(
        2, {0, 2, 0, b.built.xAt(0, 1.0f), b.built.xAt(2, 2.0f)}, b.score());
    ASSERT_NE(pedal, nullptr);
    b.score().setWhatFlag(PageTools::Line);
    // Counted after the pedal line is built, so its own undo record isn't mistaken for the
    // change's.
    const int32_t records = b.score().undoer().recordCount();
    // The pedal line runs from beat 1 of measure 0 to beat 2 of measure 2, and this point lies
    // within that time, 3 above the line's height.
    const Point on {b.built.xAt(1, 1.0f), pedal->y1() + 3.0};
    b.tools.mouseDown({on, 0, 2});
    b.tools.mouseUp({on, 0, 1});
    // The double click added one point to the pedal line, as an undo step of its own. The Line
    // tool never saw the press, so nothing was selected.
    EXPECT_EQ(pedal->pointList().size(), 1u);
    EXPECT_TRUE(b.score().editList().empty()) << "no line drawn";
    EXPECT_EQ(b.score().undoer().recordCount(), records + 1);
    // Outside every pedal line's time a double click is a click.
    const Point off {b.built.xAt(3, 1.0f), b.start.y};
    // Measure 3 lies past the pedal line's end, so the press goes to the Line tool. The release
    // alone, without a move between, is enough to finish the line.
    b.tools.mouseDown({off, 0, 2});
    b.tools.mouseUp({{off.x + 20, off.y}, 0, 1});
    ASSERT_EQ(b.score().editList().size(), 1u);
    EXPECT_EQ(b.score().editList().front()->routineCode(), LMGraphics::lineCode);
}

TEST(DrawingTools, ASelectedLyricGoesIntoTheCommand)
{
    struct Case {
        // The lyric's text, the preference for editing lyrics, and the command expected
        // afterwards. A trailing "-" or "_" goes into the command as part of the text.
        const char* typed;
        bool edit;
        const char* command;
    };
    for (const Case& c : std::vector<Case> {{"la-", true, "la-"}, {"sun_", true, "sun_"}, {"so", true, "so"},
             {"la-", false, "e"}}) {
        SCOPED_TRACE(c.typed);
        DrawingBench b;
        b.built.controller.getPreferences().setEditLyrics(c.edit);
        b.entry.chooser().setCommand("e");
        auto lyric = std::make_shared<LMLyric>();
        // The lyric is made by hand and not by an entry command, so the test itself has to tie it
        // to the score and select it.
        lyric->setQVScore(&b.score());
        lyric->setLyricText(c.typed);
        b.score().appendToEditList(lyric);
        b.tools.checkLyric();
        // With the preference off, the "e" typed before must still stand.
        EXPECT_EQ(b.entry.chooser().commandField(), c.command);
    }
}

TEST(DrawingTools, HairpinsFollowTheDynamicsLineAndTheOpeningPreference)
{
    DrawingBench b;
    Preferences& preferences = b.built.controller.getPreferences();
    preferences.setAlignDynamics(true);
    // The tag isn't the width itself: tag 4 stands for 3.0, and a tag that isn't known falls back
    // to 2.0, which the hairpin below then uses.
    preferences.setCrescWidthTag(4);
    EXPECT_FLOAT_EQ(preferences.crescWidth(), 3.0f);
    preferences.setCrescWidthTag(9);
    EXPECT_FLOAT_EQ(preferences.crescWidth(), 2.0f) << "an unknown tag is the default";
    b.score().setWhatFlag(PageTools::Hairpin);
    b.run(dragTo({40, 12}));
    auto& hairpin = dynamic_cast<LMGraphics&>(*b.score().editList().front());
    // With aligned dynamics the height comes from the staff and the preference, so neither the
    // press height nor the 12 points of upward drag has an effect.
    const float line = ObjectFactory::getDynamicLine(*hairpin.staffAssoc(), preferences.dynamicSteps());
    EXPECT_FLOAT_EQ(hairpin.y1(), line);
    EXPECT_FLOAT_EQ(hairpin.crescMidY(), line);
    // Three times the default width of 2.0.
    EXPECT_FLOAT_EQ(hairpin.y2(), line + 6.0f);

    // A dynamic inserted while dynamics are aligned keeps its line when dragged.
    b.entry.chooser().setCommand("mf");
    b.score().setWhatFlag(PageTools::Insert);
    b.run(dragTo({30, 24}));
    ASSERT_EQ(b.score().editList().size(), 1u);
    LMImage& dynamic = *b.score().editList().front();
    EXPECT_TRUE(isADynamic(dynamic.routineCode()));
    // The drag went 24 points up, but aligned dynamics hold the sign to the line of its staff.
    EXPECT_FLOAT_EQ(dynamic.y1(), ObjectFactory::getDynamicLine(*dynamic.staffAssoc(), preferences.dynamicSteps()));
    // The pointer moved 30 to the right. The limit is looser than that, because only the sideways
    // movement is tested and not the exact place.
    EXPECT_GT(dynamic.x1(), b.start.x + 20) << "it follows sideways";
}

}  // namespace
}  // namespace tessarel
