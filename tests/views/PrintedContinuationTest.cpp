// A line begun on page 1 and ended on page 2 prints its end piece on page 2
// exactly as the window shows it: the page drawn by the window's pass and by
// the print canvas, as pixels, are the same. Both pictures are kept for a look.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <filesystem>

#include "drawing/Drawer.h"
#include "interaction/display/PageDrawingPass.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "model/lines/LMGraphics.h"
#include "platform/qt/QtImageCanvas.h"
#include "platform/qt/QtPainterCanvas.h"
#include "tests/support/SplitScore.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace printed_continuation_test {

constexpr double pixelsPerPoint = 2.0;

TEST(PrintedContinuation, APieceContinuedOntoPageTwoPrintsAsTheWindowShowsIt)
{
    static int argc = 1;
    static char name[] = "tessarel_test";
    static char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    test::SplitScore s;  // systems on page 1, one more on page 2
    auto line = s.place(LMGraphics::horizontalLineCode, 1, 1.0f, -4, 7, 2.0f, -4);
    line->setLineWidth(3.0f);
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    const Page& page = *s.pages[1];
    const Size size {page.pageWidth(), page.pageHeight()};

    QImage screen(static_cast<int>(size.width * pixelsPerPoint), static_cast<int>(size.height * pixelsPerPoint),
        QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::white);
    {
        QPainter painter(&screen);
        painter.scale(pixelsPerPoint, pixelsPerPoint);
        QtPainterCanvas canvas(painter, size.height, true);
        PageDrawingPass pass;
        PageDrawingPass::Request request;
        request.page = 1;
        ASSERT_TRUE(pass.draw(s.score, canvas, drawer, request));
    }

    FixedPrintHost host;
    PrintCanvas print(s.score, nullptr, drawer, host);
    const Rect bounds = print.rectForPage(2);
    QtImageCanvas paper(size, pixelsPerPoint);
    print.drawRect(paper, bounds);
    const QImage printed = paper.image().convertToFormat(QImage::Format_ARGB32_Premultiplied);

    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "printed-continuation";
    std::filesystem::create_directories(folder);
    screen.save(QString::fromStdString((folder / "screen-page-2.png").string()));
    printed.save(QString::fromStdString((folder / "printed-page-2.png").string()));

    ASSERT_EQ(printed.size(), screen.size());
    // The window draws thin lines (staff lines, barlines) as crisp hairlines
    // and paper gets them exact: the piece's own band across the page is
    // compared, where nothing else is drawn.
    const double pieceY = size.height - static_cast<double>(line->y2());
    const int from = static_cast<int>((pieceY - 4.0) * pixelsPerPoint);
    const int to = static_cast<int>((pieceY + 4.0) * pixelsPerPoint);
    int differing = 0;
    int inked = 0;
    for (int y = from; y <= to; ++y) {
        for (int x = 3; x < screen.width() - 3; ++x) {
            differing += screen.pixel(x, y) != printed.pixel(x, y) ? 1 : 0;
            inked += qGray(printed.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // The end piece is there: a thick dark run ending where the line ends.
    EXPECT_GT(inked, static_cast<int>((line->x2() - 100.0f) * pixelsPerPoint * 4.0));
    EXPECT_LT(qGray(printed.pixel(static_cast<int>((line->x2() - 10.0f) * pixelsPerPoint), static_cast<int>(pieceY * pixelsPerPoint))), 100);
    EXPECT_GT(qGray(printed.pixel(static_cast<int>((line->x2() + 10.0f) * pixelsPerPoint), static_cast<int>(pieceY * pixelsPerPoint))), 200);
}

}  // namespace printed_continuation_test
}  // namespace
}  // namespace tessarel
