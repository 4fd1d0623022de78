// The page-setup preview: the paper and page outlines at one ninth, the staff
// sketch, and the paper size as text in the user's unit.
#include "interaction/print/LayoutView.h"

#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "platform/graphics/PrintInfo.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/MeasurementUnits.h"
#include "settings/PageLayoutController.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace layout_view_test {

// Compares field by field so that a failure names the wrong edge. The default tolerance suits
// expected values written to two decimals, such as 66.11 for 595 / 9.
void expectRect(const Rect& actual, const Rect& expected, double tolerance = 0.005)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

TEST(LayoutView, ThePaperIsANinthCentredOnThePreview)
{
    // 612 / 9 = 68 and 792 / 9 = 88, centred on (84, 84): x is 84 - 34 = 50 and y is 84 - 44 = 40.
    expectRect(LayoutView::paperRectFor({612, 792}), {50, 40, 68, 88});
    expectRect(LayoutView::paperRectFor({595, 842}), {50.94, 37.22, 66.11, 93.56});
}

TEST(LayoutView, ThePageIsCentredOrAtTheMarginsAndFollowsTheScale)
{
    const Size page {540, 720};
    PrintInfo info;
    const Rect paper = LayoutView::paperRectFor(info.paperSize);
    const Rect centred = LayoutView::pageRectFor(page, info, paper);
    // 540 / 9 = 60 and 720 / 9 = 80, so half of each is taken off the centre.
    expectRect(centred, {84 - 30, 84 - 40, 60, 80});

    info.scalingFactor = 0.5;
    const Rect half = LayoutView::pageRectFor(page, info, paper);
    expectRect(half, {84 - 15, 84 - 20, 30, 40});

    // At the corner: the page touches the paper's top-left corner.
    PageLayoutController accessory;
    accessory.pagePosition = PageLayoutController::TopLeftCorner;
    // pageRectFor reads the position from the print info, so each change to the controller has to
    // be written there before it counts.
    accessory.updatePrintInfoWith(info);
    const Rect corner = LayoutView::pageRectFor(page, info, paper);
    EXPECT_NEAR(corner.x, paper.x, 1e-9);
    // With y growing upwards the top edge is y plus height. Comparing edges makes the check
    // independent of the page's size.
    EXPECT_NEAR(corner.y + corner.height, paper.y + paper.height, 1e-9);

    // At the margins, a ninth of them in from the left and top edges.
    accessory.pagePosition = PageLayoutController::AtMargins;
    accessory.leftMargin = 1.0f;
    accessory.topMargin = 2.0f;
    accessory.updatePrintInfoWith(info);
    const Rect margins = LayoutView::pageRectFor(page, info, paper);
    // Margins are in inches here: 1 inch is 72 points, or 8 in the preview, and 2 inches are 144
    // points, or 16.
    EXPECT_NEAR(margins.x, paper.x + 72.0 / 9, 1e-4);
    EXPECT_NEAR(margins.y + margins.height, paper.y + paper.height - 144.0 / 9, 1e-4);
}

TEST(LayoutView, ThePaperSizeReadsInTheUnitToTheNearestQuarter)
{
    // 612 points are 21.59 cm and 792 are 27.94 cm, which round to 21.50 and 28.00.
    EXPECT_EQ(LayoutView::layoutTextFor({612, 792}, MeasurementUnit::Centimeters), "21.50 X 28.00 cm");
    EXPECT_EQ(LayoutView::layoutTextFor({612, 792}, MeasurementUnit::Inches), "8.50 X 11.00 inches");
    EXPECT_EQ(LayoutView::layoutTextFor({595, 842}, MeasurementUnit::Points), "595.00 X 842.00 pt.");
    EXPECT_EQ(LayoutView::layoutTextFor({612, 792}, MeasurementUnit::Picas), "51.00 X 66.00 picas");
}

TEST(LayoutView, AMarginSliderPutsAQuarterInTheFieldAndTheScaleInTheSettings)
{
    PrintInfo info;
    PageLayoutController accessory;
    LayoutView view(info, accessory, nullptr);
    accessory.scalingFactor = 75.0f;
    // A slider also passes the controller's scale on to the print info, as a fraction: 75 becomes
    // 0.75.
    view.doTopMargin(1.3);
    EXPECT_FLOAT_EQ(accessory.topMargin, 1.25f);
    EXPECT_NEAR(info.scalingFactor, 0.75, 1e-6);
    // 0.9 gives 0.75 and not the nearer 1.00: a slider value goes down to a quarter, unlike the
    // paper size text, which rounds to the nearest.
    view.doOddPages(0.9);
    EXPECT_FLOAT_EQ(accessory.oddEven0, 0.75f);

    view.changeScale(50);
    EXPECT_EQ(view.scale(), 50);
    EXPECT_NEAR(info.scalingFactor, 0.5, 1e-9);

    view.setPaperOrientation(1);
    EXPECT_EQ(view.orientation(), 1);
    EXPECT_EQ(info.paperSize.width, 792);
    expectRect(view.paperRect(), LayoutView::paperRectFor({792, 612}));
}

TEST(LayoutView, WithoutAScoreOnlyThePaperIsDrawn)
{
    PrintInfo info;
    PageLayoutController accessory;
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    // Counts path strokes and fills only; other canvas calls add nothing. Each comparison adds 0
    // or 1.
    const auto strokes = [](const RecordingCanvas& canvas) {
        int count = 0;
        for (const CanvasCall& call : canvas.calls())
            count += call.kind == CanvasCall::Kind::StrokePath || call.kind == CanvasCall::Kind::FillPath;
        return count;
    };
    LayoutView empty(info, accessory, nullptr);
    RecordingCanvas paperOnly;
    // 168 is twice 84, the centre the paper is placed on.
    empty.drawRect(paperOnly, drawer, {0, 0, 168, 168});
    EXPECT_EQ(empty.pageRect(), Rect {});
    // Ground filled and framed, paper filled and framed, the shadow.
    EXPECT_EQ(strokes(paperOnly), 5);
    EXPECT_EQ(empty.layoutText(), "8.50 X 11.00 inches");

    test::DocumentScore doc;
    LayoutView sketched(info, accessory, &doc.score);
    // A fresh canvas, since the first still holds the calls of the paper-only drawing.
    RecordingCanvas withScore;
    sketched.drawRect(withScore, drawer, {0, 0, 168, 168});
    EXPECT_GT(sketched.pageRect().width, 0.0);
    // The page outline and a line per staff and per brace of the first page.
    EXPECT_GT(strokes(withScore), 5 + 1 + 4);
}

}  // namespace layout_view_test
}  // namespace
}  // namespace tessarel
