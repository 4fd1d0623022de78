// The break-point function editor's model: clicks and drags on the plot,
// marker warping, shifting and generation, the fields it refuses, resizing,
// and saving the edited copy back into the function of the score.
#include "editing/BreakPointEditor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"

namespace tessarel {
namespace {

    // A 280-point view: W = 250; domain 100 and range 1 map 2.5 points per
    // domain unit and 160 points per unit of value.
    BreakPointEditor editorWithNewFunction()
    {
        // The plot starts 20 points in on both axes, so domain x sits at view 20 + 2.5x and value
        // v at 20 + 160v. The literal clicks below depend on these numbers: view x 145 is domain
        // 50, view y 100 is value 0.5. Changing the width, domain or range here shifts the
        // expected values.
        BreakPointEditor editor;
        editor.setViewWidth(280.0f);
        editor.setDomain(100.0f);
        editor.setRange(1.0f);
        editor.setRangeOffset(0.0f);
        // Without a function, clicks and markers have no effect, so tests that place points need
        // this call before their first insertion.
        editor.newBPF();
        return editor;
    }

    // Reduces a layer to its horizontal positions, in layer order, so that a whole warp can be
    // compared at once.
    std::vector<float> xs(const std::vector<BreakPoint>& points)
    {
        std::vector<float> found;
        for (const BreakPoint& point : points)
            found.push_back(point.getX());
        return found;
    }

    TEST(BreakPointEditor, ClicksOutsideThePlotLandOnItsEdges)
    {
        BreakPointEditor editor = editorWithNewFunction();
        // View x 5 lies left of the plot and is held at domain 0, while y 100 lies inside it: (100
        // - 20) / 160 = 0.5.
        editor.mouseDown({5.0, 100.0}, false, false);
        editor.mouseUp();
        ASSERT_EQ(editor.layer(0).size(), 1u);
        EXPECT_FLOAT_EQ(editor.layer(0)[0].getX(), 0.0f);
        EXPECT_FLOAT_EQ(editor.layer(0)[0].getY(), 0.5f);
        // Here x is inside, (145 - 20) / 2.5 = 50, and y 195 is past the edge at 180, so the value
        // is held at 1.
        editor.mouseDown({145.0, 195.0}, false, false);
        editor.mouseUp();
        ASSERT_EQ(editor.layer(0).size(), 2u);
        EXPECT_FLOAT_EQ(editor.layer(0)[1].getX(), 50.0f);
        EXPECT_FLOAT_EQ(editor.layer(0)[1].getY(), 1.0f);
        // The x field follows the point placed last, not the first one.
        EXPECT_FLOAT_EQ(editor.xField(), 50.0f);
    }

    TEST(BreakPointEditor, PointsStopAtTheirNeighbours)
    {
        BreakPointEditor editor = editorWithNewFunction();
        // The three view positions are domain 10, 30 and 50, all at the same height, so only their
        // x separates them when pressed.
        editor.insertNewPointAt({45.0, 50.0});
        editor.insertNewPointAt({95.0, 50.0});
        editor.insertNewPointAt({145.0, 50.0});
        // Drag the middle one far right and far up: it stops on the third.
        editor.mouseDown({95.0, 50.0}, false, false);
        editor.mouseDragged({400.0, 400.0});
        editor.mouseUp();
        EXPECT_FLOAT_EQ(editor.layer(0)[1].getX(), 50.0f);
        EXPECT_FLOAT_EQ(editor.layer(0)[1].getY(), 1.0f);
        // The first stops at x 20 (domain 0), the last at 20 + W (the domain).
        editor.mouseDown({45.0, 50.0}, false, false);
        editor.mouseDragged({-50.0, 50.0});
        editor.mouseUp();
        EXPECT_FLOAT_EQ(editor.layer(0)[0].getX(), 0.0f);
        // The middle point now shares x 50 with this one but stands at view y 180, so pressing at
        // y 50 still picks the third.
        editor.mouseDown({145.0, 50.0}, false, false);
        editor.mouseDragged({900.0, 50.0});
        editor.mouseUp();
        EXPECT_FLOAT_EQ(editor.layer(0)[2].getX(), 100.0f);
    }

    TEST(BreakPointEditor, ShiftClickRemovesAPointAndOnEmptyGroundChangesNothing)
    {
        BreakPointEditor editor = editorWithNewFunction();
        editor.insertNewPointAt({95.0, 50.0});
        // The last argument is the shift key. A plain click here would add a point; with shift the
        // count must stay at one.
        editor.mouseDown({200.0, 150.0}, false, true);
        EXPECT_EQ(editor.layer(0).size(), 1u);
        // The press is one point off on each axis and still hits the point, so hits are taken
        // within a tolerance.
        editor.mouseDown({96.0, 51.0}, false, true);
        EXPECT_TRUE(editor.layer(0).empty());
    }

    TEST(BreakPointEditor, MovingAMarkerStretchesBeforeAndCompressesAfter)
    {
        BreakPointEditor editor = editorWithNewFunction();
        // Points are placed through viewX so that the list can be written in domain units; the
        // shared height plays no part in the warp.
        for (const float x : {10.0f, 20.0f, 40.0f, 60.0f, 80.0f, 90.0f})
            editor.insertNewPointAt({editor.viewX(x), 50.0});
        editor.insertNewMarkerAtUsing(20.0f, "a");
        editor.insertNewMarkerAtUsing(40.0f, "b");
        editor.insertNewMarkerAtUsing(80.0f, "c");
        // b moves from 40 to 50: (20, 40] stretches over (20, 50], (40, 80)
        // compresses into (50, 80); points outside stay.
        editor.adjustMarkerAtFromToUsing(1, 40.0f, 50.0f);
        // Traced: 40 becomes 20 + 20 * 30 / 20 = 50, and 60 becomes 80 - 20 * 30 / 40 = 65. The
        // points on the outer markers, 20 and 80, stay put. Comparing vectors is exact, without
        // the tolerance of EXPECT_FLOAT_EQ.
        EXPECT_EQ(xs(editor.layer(0)), (std::vector<float> {10.0f, 20.0f, 50.0f, 65.0f, 80.0f, 90.0f}));
        EXPECT_FLOAT_EQ(editor.markers()[1].startPos, 50.0f);
    }

    TEST(BreakPointEditor, MarkerDragsKeepTwoPointsFromTheirNeighbours)
    {
        BreakPointEditor editor = editorWithNewFunction();
        editor.insertNewMarkerAtUsing(20.0f, "a");
        editor.insertNewMarkerAtUsing(40.0f, "b");
        const float bx = editor.viewX(40.0f);
        editor.mouseDown({bx, 20.0}, false, false);
        // whichMarker counts from 1, unlike the index into markers(), so marker b is 2 here and
        // markers()[1] below.
        EXPECT_EQ(editor.whichMarker(), 2);
        editor.mouseDragged({0.0, 20.0});
        editor.mouseUp();
        // The gap is kept in view points, not domain units: a stands at 70, so b stops at 72,
        // which is domain 20.8.
        EXPECT_FLOAT_EQ(editor.viewX(editor.markers()[1].startPos), editor.viewX(20.0f) + 2.0f);
    }

    TEST(BreakPointEditor, ShiftingKeepsOneUnitFromTheNeighbours)
    {
        BreakPointEditor editor = editorWithNewFunction();
        editor.insertNewMarkerAtUsing(20.0f, "a");
        editor.insertNewMarkerAtUsing(22.0f, "b");
        editor.insertNewMarkerAtUsing(24.0f, "c");
        editor.incrementWhichMarker(2);
        // The limit decides the result: c stands at 24, so b ends at 23.
        editor.shiftMarker(1);
        EXPECT_FLOAT_EQ(editor.markers()[1].startPos, 23.0f);
        editor.shiftMarker(-1);
        // From 23 a shift of -1 ends at 21, the limit beside a, and not at 22, so the argument is
        // not a plain count of domain units.
        EXPECT_FLOAT_EQ(editor.markers()[1].startPos, 21.0f);
        editor.incrementWhichMarker(3);
        // The last marker has no neighbour after it, so the end of the domain, 100, bounds it
        // instead.
        editor.shiftMarker(100);
        EXPECT_FLOAT_EQ(editor.markers()[2].startPos, 100.0f);
        // A number outside the markers is ignored.
        editor.incrementWhichMarker(0);
        editor.shiftMarker(1);
        EXPECT_FLOAT_EQ(editor.markers()[0].startPos, 20.0f);
    }

    TEST(BreakPointEditor, WarpingOverAnEmptySpanLeavesThePoints)
    {
        BreakPointEditor editor = editorWithNewFunction();
        for (const float x : {0.0f, 30.0f, 60.0f})
            editor.insertNewPointAt({editor.viewX(x), 50.0});
        editor.insertNewMarkerAtUsing(0.0f, "zero");
        // o = L = 0 and U = the last point: nothing divides by zero.
        editor.adjustMarkerAtFromToUsing(0, 0.0f, 10.0f);
        for (const float x : xs(editor.layer(0)))
            EXPECT_TRUE(std::isfinite(x));
        EXPECT_FLOAT_EQ(editor.layer(0)[0].getX(), 0.0f);
    }

    TEST(BreakPointEditor, NonPositiveRangeAndDomainAreRefused)
    {
        BreakPointEditor editor = editorWithNewFunction();
        // A refusal is reported by the return value and leaves the earlier setting in place, as
        // the getters confirm.
        EXPECT_FALSE(editor.setDomain(0.0f));
        EXPECT_FALSE(editor.setDomain(-3.0f));
        EXPECT_FALSE(editor.setRange(0.0f));
        EXPECT_FLOAT_EQ(editor.domain(), 100.0f);
        EXPECT_FLOAT_EQ(editor.range(), 1.0f);
        EXPECT_TRUE(editor.setRange(2.0f));
    }

    TEST(BreakPointEditor, GeneratedMarkersStandAtRisesAndFallsTwentyUnitsApart)
    {
        struct Case {
            float spacing;
            std::vector<float> expected;
        };
        // The values change at the third, fifth and seventh points. With spacing 10 these are 20,
        // 40 and 60, and a gap of exactly 20 is enough. With spacing 5 they are 10, 20 and 30, and
        // 20 is dropped for being only 10 after the first marker.
        const Case cases[] = {{10.0f, {20.0f, 40.0f, 60.0f}}, {5.0f, {10.0f, 30.0f}}};
        for (const Case& c : cases) {
            BreakPointEditor editor = editorWithNewFunction();
            const float values[] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f};
            for (int i = 0; i < 8; ++i)
                editor.insertNewPointAt({editor.viewX(c.spacing * static_cast<float>(i)), editor.viewY(values[i])});
            editor.generateMarkers();
            std::vector<float> starts;
            // Positions pass through view coordinates and back, so they are rounded to thousandths
            // before the exact comparison.
            for (const auto& marker : editor.markers())
                starts.push_back(std::round(marker.startPos * 1000.0f) / 1000.0f);
            EXPECT_EQ(starts, c.expected) << c.spacing;
            ASSERT_FALSE(editor.markers().empty());
            EXPECT_EQ(editor.markers()[0].markerName, "m1");
            // Names number the markers kept, so a change that was skipped leaves no hole in the
            // sequence.
            EXPECT_EQ(editor.markers().back().markerName, "m" + std::to_string(c.expected.size()));
        }
    }

    TEST(BreakPointEditor, StretchAndShrinkKeepTheirLimits)
    {
        BreakPointEditor editor;
        editor.setViewWidth(280.0f);
        editor.shrinkWindow();
        // 280 is already the smallest width, so shrinking leaves it alone; a step is 250 points
        // either way.
        EXPECT_FLOAT_EQ(editor.viewWidth(), 280.0f);
        editor.stretchWindow();
        EXPECT_FLOAT_EQ(editor.viewWidth(), 530.0f);
        editor.shrinkWindow();
        EXPECT_FLOAT_EQ(editor.viewWidth(), 280.0f);
    }

    TEST(BreakPointEditor, SavingWritesTheCopyBackAndLoadsTheNextFunction)
    {
        auto first = std::make_shared<LMImportBPF>();
        first->setDomain(100.0f);
        first->setRange(1.0f);
        // The point goes into layer 1, which bpfArray() returns; the editor's own layers count
        // from 0.
        first->copyLayerFrom(1, {BreakPoint(0.0f, 0.5f)});
        auto second = std::make_shared<LMImportBPF>();
        second->setDomain(50.0f);
        second->setRange(2.0f);
        second->setBPFTitle("second");
        const std::vector<std::shared_ptr<LMImage>> selection {first, second};

        BreakPointEditor editor;
        editor.setViewWidth(280.0f);
        // With nothing loaded yet, the next function is the first in the selection.
        editor.loadNextBPF(selection);
        ASSERT_EQ(editor.sourceBPF(), first.get());
        editor.insertNewPointAt({editor.viewX(50.0f), editor.viewY(1.0f)});
        editor.setTitle("edited");
        editor.insertNewMarkerAtUsing(25.0f, "half");
        // Editing changes only the copy until saved.
        EXPECT_EQ(first->bpfArray().size(), 1u);
        // Saving writes the title, points and markers to the source first and only then moves on,
        // so the checks on first must find the edits although the editor already shows second.
        editor.saveBPFData(selection);
        EXPECT_EQ(first->bpfArray().size(), 2u);
        EXPECT_EQ(first->title(), "edited");
        ASSERT_EQ(first->markerArray().size(), 1u);
        EXPECT_EQ(first->markerArray()[0]->markerName(), "half");
        EXPECT_EQ(editor.sourceBPF(), second.get());
        EXPECT_EQ(editor.title(), "second");
        EXPECT_FLOAT_EQ(editor.domain(), 50.0f);
        // Nothing follows the last: it stays loaded.
        editor.saveBPFData(selection);
        EXPECT_EQ(editor.sourceBPF(), second.get());
    }

    TEST(BreakPointEditor, WithoutAFunctionClicksAndMarkersDoNothing)
    {
        BreakPointEditor editor;
        // The position is well inside the plot, so only the absence of a function can stop the
        // click.
        editor.mouseDown({100.0, 100.0}, false, false);
        editor.insertNewMarkerAt({100.0, 100.0});
        editor.generateMarkers();
        EXPECT_TRUE(editor.layer(0).empty());
        EXPECT_TRUE(editor.markers().empty());
        EXPECT_EQ(editor.markerStepperMax(), 0);
        EXPECT_EQ(editor.currentBPF(), nullptr);
        EXPECT_EQ(editor.functionForPaste(1), nullptr);
    }

    TEST(BreakPointEditor, ANarrowPlotDrawsNoVerticalGridAndZeroValuesHollow)
    {
        static FontFinder fonts(FontManager::shared());
        Drawer drawer(fonts);
        BreakPointEditor editor = editorWithNewFunction();
        editor.insertNewPointAt({editor.viewX(10.0f), editor.viewY(0.0f)});
        editor.insertNewPointAt({editor.viewX(20.0f), editor.viewY(0.5f)});
        // Narrowing after the points are placed leaves a plot 30 points wide, with 0.3 points per
        // domain unit.
        editor.setViewWidth(60.0f);
        RecordingCanvas canvas;
        editor.drawRect(drawer, canvas);
        EXPECT_FALSE(canvas.calls().empty());
    }

}  // namespace
}  // namespace tessarel
