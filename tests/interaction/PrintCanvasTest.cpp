// The print canvas: where each page lands on the paper, the control points
// around a job, and that a printed page is the page's own drawing.
#include "interaction/print/PrintCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "drawing/DrawContext.h"
#include "interaction/print/PrintHost.h"
#include "model/pages/Page.h"
#include "platform/graphics/PrintInfo.h"
#include "platform/graphics/PrintOperation.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace print_canvas_test {

// The members are built in the order they are declared, and each later one is given earlier ones:
// the drawer takes the fonts and preferences, and the canvas takes the score, drawer and host.
// Keep the canvas last, or it would be handed objects that do not exist yet. A test changes the
// host's fields after construction and before the call it checks.
struct PrintScore {
    explicit PrintScore(int32_t pages = 3)
        : doc(test::DocumentShape {pages, 2, 2, 4, 4, 4})
    {
    }
    test::DocumentScore doc;
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    FixedPrintHost host;
    PrintCanvas canvas {doc.score, nullptr, drawer, host};
};

// Sheets kept as recordings; notes whether control points showed on each.
struct RecordedSheets : PrintPages {
    // The host is kept by reference, so it must outlive this object, and each reading of it shows
    // the state at that moment rather than at construction.
    explicit RecordedSheets(const PrintHost& shown)
        : host(shown)
    {
    }
    const PrintHost& host;
    // Held through pointers so that the canvas handed out by beginSheet stays where it is when a
    // later sheet makes the vector grow.
    std::vector<std::unique_ptr<RecordingCanvas>> sheets;
    std::vector<bool> controlPointsDuring;

    Canvas* beginSheet() override
    {
        // Sampled as a sheet opens, which is inside the job; a reading taken after the run could
        // not tell whether the points had been hidden meanwhile.
        controlPointsDuring.push_back(host.cPOn());
        sheets.push_back(std::make_unique<RecordingCanvas>());
        return sheets.back().get();
    }
    void endSheet() override {}
    bool finish(std::string*) override { return true; }
};

TEST(PrintCanvas, PlacesThePageByThePagePositionAndTheBindingOffsets)
{
    struct Row {
        const char* name;
        int32_t position;
        int page;  // from 1
        float even;
        float odd;
        double scale;
        Point expected;
    };
    const Rect page {0, 0, 500, 700};
    // The expected points come from a 612 by 792 paper with y growing upwards. Centred, a 500 by
    // 700 page lands at (612 - 500) / 2 = 56 and (792 - 700) / 2 = 46; at 80 % it measures 400 by
    // 560, giving 106 and 116. The top-left corner is 792 - 700 = 92 up. An offset is subtracted
    // from x, so 10 turns 56 into 46. Even and odd go by the page's index from 0, which is why
    // pages 1 and 3 take the even offset.
    const Row rows[] = {
        {"centred", 0, 1, 0, 0, 1.0, {56, 46}},
        {"the third page takes the even offset", 0, 3, 10, 3, 1.0, {46, 46}},
        {"the second page takes the odd offset", 0, 2, 10, 3, 1.0, {53, 46}},
        {"the first page takes the even offset", 0, 1, 10, 3, 1.0, {46, 46}},
        {"the paper's top-left corner", 1, 1, 0, 0, 1.0, {0, 92}},
        {"at the margins", 2, 1, 0, 0, 1.0, {30, 792 - 20 - 700}},
        {"its own origin", 9, 1, 0, 0, 1.0, {0, 0}},
        {"centred at 80 %", 0, 1, 0, 0, 0.8, {106, 116}},
        {"the corner at 80 %", 1, 1, 0, 0, 0.8, {0, 232}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrintScore print;
        print.host.position = row.position;
        print.host.evenOffset = row.even;
        print.host.oddOffset = row.odd;
        PrintInfo info;
        info.leftMargin = 30;
        info.topMargin = 20;
        info.scalingFactor = row.scale;
        int first = 0;
        int last = 0;
        ASSERT_TRUE(print.canvas.knowsPagesFirstLast(info, first, last));
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, 3);
        // Selects the page whose offset the placement uses, so it has to come before
        // locationOfPrintRect. It counts pages from 1, while printingPage counts from 0.
        print.canvas.rectForPage(row.page);
        EXPECT_EQ(print.canvas.printingPage(), row.page - 1);
        const Point at = print.canvas.locationOfPrintRect(info, page);
        EXPECT_NEAR(at.x, row.expected.x, 1e-4);
        EXPECT_NEAR(at.y, row.expected.y, 1e-4);
    }
}

TEST(PrintCanvas, ControlPointsShownBeforeAJobAreHiddenDuringItAndShownAfter)
{
    // Both starting states are run, since a job that simply switched the points on at its end
    // would pass the first and fail the second.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        PrintScore print(2);
        print.host.controlPoints = shown;
        RecordedSheets sheets(print.host);
        PrintOperation operation(print.canvas, PrintInfo {});
        ASSERT_TRUE(operation.run(sheets, nullptr));
        EXPECT_EQ(sheets.controlPointsDuring, (std::vector<bool> {false, false}));
        EXPECT_EQ(print.host.controlPoints, shown);
        EXPECT_FALSE(print.canvas.inPrint());
    }
}

// The job places the page, scales it, and then draws exactly what the page
// draws by itself: printing and the exports share one drawing.
TEST(PrintCanvas, APrintedSheetIsThePagesOwnDrawingPlacedAndScaled)
{
    PrintScore print(2);
    print.host.position = 0;
    PrintInfo info;
    info.paperSize = {700, 900};
    info.scalingFactor = 0.5;
    RecordedSheets sheets(print.host);
    PrintOperation operation(print.canvas, info);
    ASSERT_TRUE(operation.run(sheets, nullptr));
    ASSERT_EQ(sheets.sheets.size(), 2u);

    const Page& second = *print.doc.score.pageList()[1];
    RecordingCanvas alone;
    second.drawPage({alone, print.drawer, {0, 0, second.pageWidth(), second.pageHeight()}, 1});
    // An empty sequence is found in any other, so without this check the search below would pass
    // even if the page drew nothing.
    ASSERT_FALSE(alone.calls().empty());

    const std::vector<CanvasCall>& printed = sheets.sheets[1]->calls();
    ASSERT_GE(printed.size(), 4u);
    EXPECT_EQ(printed[1].kind, CanvasCall::Kind::Translate);
    // The margins left by the scaled page are halved: a page 500 wide at 0.5 takes 250 of the 700,
    // so it would start at 225. The translation is recorded before the scale, so these numbers are
    // in unscaled paper units.
    EXPECT_NEAR(printed[1].numbers[0], (700 - second.pageWidth() * 0.5) / 2, 1e-4);
    EXPECT_NEAR(printed[1].numbers[1], (900 - second.pageHeight() * 0.5) / 2, 1e-4);
    EXPECT_EQ(printed[2].kind, CanvasCall::Kind::Scale);
    EXPECT_EQ(printed[2].numbers, (std::vector<double> {0.5, 0.5}));
    // The page's calls must appear as one unbroken run with equal arguments; a call slipped in
    // between them, or one already multiplied by the scale, makes the search fail.
    const auto found = std::search(printed.begin(), printed.end(), alone.calls().begin(), alone.calls().end());
    EXPECT_NE(found, printed.end()) << "the printed sheet does not hold the page's drawing";
}

TEST(PrintCanvas, DrawingOntoTheScreenProducesNothing)
{
    PrintScore print(1);
    // An existing page is selected first, so the empty recording cannot be put down to there being
    // no page to draw.
    print.canvas.rectForPage(1);
    RecordingCanvas screen(true);
    print.canvas.drawRect(screen, print.canvas.pageBounds());
    EXPECT_TRUE(screen.calls().empty());
}

TEST(PrintCanvas, PagePicturesAreOneRectangleOfThePage)
{
    PrintScore print(2);
    // Counted from 0, so this is the second of the two pages; the 5 set further down lies past the
    // end and must give empty data.
    print.canvas.setPrintingPage(1);
    const Rect rect {100, 200, 300, 150};
    const std::vector<std::uint8_t> pdf = print.canvas.dataWithPDFInsideRect(rect);
    // More than four bytes means at least five, which the five-character comparison on the next
    // line needs to stay within the data.
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
    const std::vector<std::uint8_t> eps = print.canvas.writeEPSInsideRectToPasteboard(rect);
    const std::string head(eps.begin(), eps.begin() + std::min<std::size_t>(eps.size(), 1000));
    EXPECT_EQ(head.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u) << head;
    // The box has the rectangle's size but starts at 0 0, whereas the clip checked below keeps the
    // page's own coordinates, 100 and 200.
    EXPECT_NE(head.find("%%BoundingBox: 0 0 300 150"), std::string::npos) << head;

    // The picture is the rectangle: the page is moved under it and clipped to it.
    RecordingCanvas recorded;
    ASSERT_TRUE(print.canvas.drawInsideRect(recorded, rect));
    bool clipped = false;
    for (const CanvasCall& call : recorded.calls())
        clipped = clipped || (call.kind == CanvasCall::Kind::ClipToRect && call.numbers == std::vector<double> {100, 200, 300, 150});
    EXPECT_TRUE(clipped);

    EXPECT_TRUE(print.canvas.dataWithPDFInsideRect({0, 0, 0, 0}).empty());
    print.canvas.setPrintingPage(5);
    EXPECT_TRUE(print.canvas.dataWithEPSInsideRect(rect).empty());
}

TEST(PrintCanvas, TheStampFillsThePagesWidthOrAFixedLandscapeBox)
{
    const Rect portrait = PrintCanvas::stampRect({612, 792});
    // The portrait stamp keeps the proportions of the 650 by 500 box: 612 * 500 / 650 = 470.77.
    EXPECT_NEAR(portrait.height, 470.77, 0.01);
    EXPECT_EQ(portrait.width, 612);
    EXPECT_EQ(PrintCanvas::stampRect({792, 612}), (Rect {0, 0, 650, 500}));
}

}  // namespace print_canvas_test
}  // namespace
}  // namespace tessarel
