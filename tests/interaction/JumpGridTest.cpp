// The measure jump grid: which pages get marks and measures ticks at every
// column width, the measure a point names, and the tracking of a drag.
#include "interaction/panels/JumpGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace jump_grid_test {

struct GridScore {
    explicit GridScore(test::DocumentShape shape)
        : doc(shape)
    {
        grid.setQVScore(&doc.score);
    }
    // A frame whose columns are `column` points wide.
    void setColumn(double column)
    {
        grid.setFrame({8.0 + column * static_cast<double>(doc.score.pageList().size()), 26.0});
    }
    test::DocumentScore doc;
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    JumpGrid grid;
};

// What a drawing stroked, sorted by the shape of the line.
struct Strokes {
    std::vector<Rect> separators;  // 18 high
    std::vector<Rect> ticks;       // 5 high
    std::vector<Rect> markers;     // 16 high
    std::vector<Rect> others;
    std::set<std::string> labels;
};

Strokes strokesOf(const RecordingCanvas& canvas)
{
    Strokes strokes;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::DrawText)
            strokes.labels.insert(call.text);
        if (call.kind != CanvasCall::Kind::StrokePath)
            continue;
        const Rect box = call.path.boundingBox();
        if (box.width == 0.0 && std::abs(box.height - 18.0) < 1e-6)
            strokes.separators.push_back(box);
        else if (box.width == 0.0 && std::abs(box.height - 5.0) < 1e-6)
            strokes.ticks.push_back(box);
        else if (box.width == 0.0 && std::abs(box.height - 16.0) < 1e-6)
            strokes.markers.push_back(box);
        else
            strokes.others.push_back(box);
    }
    return strokes;
}

Strokes drawn(GridScore& s)
{
    RecordingCanvas canvas(true);
    s.grid.drawRect(canvas, &s.drawer);
    return strokesOf(canvas);
}

TEST(JumpGrid, OnePageHasNoSeparatorsAndTicksOnlyOverAHundredPoints)
{
    GridScore s({1, 2, 1, 4, 4, 4});
    s.setColumn(100.5);
    Strokes wide = drawn(s);
    EXPECT_TRUE(wide.separators.empty());
    // Eight measures: seven ticks between them, from the baseline up.
    ASSERT_EQ(wide.ticks.size(), 7u);
    EXPECT_NEAR(wide.ticks[0].x, 4.0 + 100.5 / 8.0, 1e-4);
    EXPECT_NEAR(wide.ticks[0].y, 5.0, 1e-6);
    EXPECT_EQ(wide.labels, (std::set<std::string> {"1"}));

    s.setColumn(100.0);
    EXPECT_TRUE(drawn(s).ticks.empty());
}

TEST(JumpGrid, MarksThinOutExactlyAtTheThresholds)
{
    GridScore s({20, 1, 1, 1, 4, 4});
    struct Row {
        double column;
        bool ticks;
        std::vector<int32_t> markedIndexes;
    };
    std::vector<int32_t> every;
    std::vector<int32_t> odd;
    for (int32_t i = 1; i < 20; ++i) {
        every.push_back(i);
        if (i % 2 == 1)
            odd.push_back(i);
    }
    const std::vector<Row> rows {
        {100.5, true, every},
        {100.0, false, every},
        {60.5, false, every},
        {60.0, false, odd},
        {30.5, false, odd},
        {30.0, false, {4, 9, 14, 19}},
        {15.5, false, {4, 9, 14, 19}},
        {15.0, false, {9, 19}},
        {4.0, false, {9, 19}},
    };
    for (const Row& row : rows) {
        s.setColumn(row.column);
        EXPECT_NEAR(s.grid.columnWidth(), row.column, 1e-9);
        const Strokes strokes = drawn(s);
        std::vector<int32_t> marked;
        std::set<std::string> labels {"1"};
        for (const Rect& separator : strokes.separators) {
            const auto index = static_cast<int32_t>(std::lround((separator.x - 4.0) / row.column));
            marked.push_back(index);
            labels.insert(std::to_string(index + 1));
        }
        EXPECT_EQ(marked, row.markedIndexes) << "column " << row.column;
        EXPECT_EQ(strokes.labels, labels) << "column " << row.column;
        // One measure a page: no ticks even where they are allowed.
        EXPECT_TRUE(strokes.ticks.empty()) << "column " << row.column;
        EXPECT_EQ(JumpGrid::showsTicks(row.column), row.ticks);
    }
}

TEST(JumpGrid, FurtherPagesGetTicksOnlyWhenColumnsAreWide)
{
    GridScore s({2, 1, 1, 3, 4, 4});
    s.setColumn(150.0);
    const Strokes strokes = drawn(s);
    ASSERT_EQ(strokes.separators.size(), 1u);
    // Two ticks on each page, the second page's from its own left edge.
    ASSERT_EQ(strokes.ticks.size(), 4u);
    EXPECT_NEAR(strokes.ticks[2].x, 4.0 + 150.0 + 50.0, 1e-4);
}

TEST(JumpGrid, TheCurrentPageIsTintedAndTheMarkerStandsAtTheCurrentMeasure)
{
    GridScore s({3, 1, 1, 4, 4, 4});
    s.setColumn(80.0);
    s.doc.score.setCursor(1, 6);
    RecordingCanvas canvas(true);
    s.grid.drawRect(canvas, &s.drawer);
    std::vector<std::vector<double>> fills;
    for (std::size_t k = 0; k + 1 < canvas.calls().size(); ++k)
        if (canvas.calls()[k].kind == CanvasCall::Kind::SetFillColor
            && canvas.calls()[k + 1].kind == CanvasCall::Kind::FillPath)
            fills.push_back(canvas.calls()[k].numbers);
    // The ground, then the three columns: even, current, even.
    ASSERT_GE(fills.size(), 4u);
    const auto colour = [](const Color& c) {
        return std::vector<double> {c.red, c.green, c.blue, c.alpha};
    };
    EXPECT_EQ(fills[1], colour(JumpGrid::color1));
    EXPECT_EQ(fills[2], colour(JumpGrid::color3));
    EXPECT_EQ(fills[3], colour(JumpGrid::color1));
    const Strokes strokes = strokesOf(canvas);
    ASSERT_EQ(strokes.markers.size(), 1u);
    // Measure 6 is the third of measures 4-7: (2 + 0.5) / 4 across page 1.
    EXPECT_NEAR(strokes.markers[0].x, 4.0 + 80.0 + 80.0 * 2.5 / 4.0, 1e-4);
    EXPECT_NEAR(strokes.markers[0].y, 1.0, 1e-6);

    // A current measure off the current page leaves the marker at its left edge.
    s.doc.score.setCursor(1, 0);
    EXPECT_NEAR(s.grid.markerX(), 84.0, 1e-9);
}

TEST(JumpGrid, WithoutAScoreOnlyTheGroundAndTheFrame)
{
    JumpGrid grid;
    grid.setFrame({200.0, 26.0});
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    RecordingCanvas canvas(true);
    grid.drawRect(canvas, &drawer);
    int fills = 0;
    int strokes = 0;
    for (const CanvasCall& call : canvas.calls()) {
        fills += call.kind == CanvasCall::Kind::FillPath ? 1 : 0;
        strokes += call.kind == CanvasCall::Kind::StrokePath ? 1 : 0;
        EXPECT_NE(call.kind, CanvasCall::Kind::DrawText);
    }
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(strokes, 1);
    EXPECT_FALSE(grid.findMeasureFrom(100.0).has_value());
}

TEST(JumpGrid, APointNamesTheMeasureUnderItHeldToTheScore)
{
    // Three pages of four measures, columns 100 points wide.
    GridScore s({3, 1, 1, 4, 4, 4});
    s.setColumn(100.0);
    struct Row {
        double x;
        int32_t measure;
    };
    const std::vector<Row> rows {
        {4.0, 0},
        {4.0 + 24.9, 0},
        {4.0 + 25.0, 1},
        {4.0 + 100.0, 4},
        {4.0 + 175.0, 7},
        {4.0 + 299.9, 11},
        // Right of the grid: the last measure; left of it, however far: the first.
        {320.0, 11},
        {5000.0, 11},
        {1.0, 0},
        {-1.0e9, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(s.grid.findMeasureFrom(row.x), row.measure) << "x " << row.x;
}

TEST(JumpGrid, AVerticalDragRunsNoHitTest)
{
    GridScore s({3, 1, 1, 4, 4, 4});
    s.setColumn(100.0);
    EXPECT_EQ(s.grid.mouseDown(54.0), 2);
    EXPECT_EQ(s.grid.hitTests(), 1);
    EXPECT_FALSE(s.grid.mouseDragged(54.0).has_value());
    EXPECT_EQ(s.grid.hitTests(), 1);
    EXPECT_EQ(s.grid.mouseDragged(154.0), 6);
    EXPECT_EQ(s.grid.hitTests(), 2);
}

}  // namespace jump_grid_test
}  // namespace
}  // namespace tessarel
