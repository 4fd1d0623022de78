// A print job's order of calls and its sheets, and the EPS back end.
#include "platform/graphics/PrintOperation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/graphics/EpsCanvas.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/PdfCanvas.h"
#include "platform/graphics/PrintView.h"

namespace tessarel {
namespace {
namespace print_operation_test {

namespace fs = std::filesystem;

// A view of `pages` pages that logs the protocol.
struct LoggedView : PrintView {
    // Zero makes knowsPagesFirstLast return false, which is how a test sets up a view with nothing
    // to print.
    int pages = 3;
    std::vector<std::string> log;

    // Pages count from 1, so the default view answers 1 to 3. The request in PrintInfo is ignored
    // here, which leaves it to the operation to fit the range asked for to this one.
    bool knowsPagesFirstLast(const PrintInfo&, int& first, int& last) override
    {
        log.push_back("knows");
        first = 1;
        last = pages;
        return pages > 0;
    }
    void beginDocument() override { log.push_back("begin"); }
    void endDocument() override { log.push_back("end"); }
    Rect rectForPage(int page) override
    {
        log.push_back("rect " + std::to_string(page));
        return {0, 0, 100, 100};
    }
    // Neither this call nor beginPageInRectAtPlacement and drawRect is logged, so a page adds just
    // two entries to the log, its "rect N" and its "endPage".
    Point locationOfPrintRect(const PrintInfo&, const Rect&) override { return {10, 10}; }
    void beginPageInRectAtPlacement(Canvas&, const Rect&, Point) override {}
    void endPage(Canvas&) override { log.push_back("endPage"); }
    void drawRect(Canvas& canvas, const Rect& rect) override
    {
        Path square;
        square.addRect(rect);
        canvas.fillPath(square);
    }
};

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
// which then fails the header check.
std::string printOperationRead(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PrintOperation, RunsTheProtocolOverTheRangeAskedFor)
{
    struct Row {
        const char* name;
        int first;
        int last;
        std::vector<std::string> log;
    };
    // A first and last page of 0 ask for the whole document, and a last page past the end is cut
    // to the view's own: 2 to 9 of 3 pages prints 2 and 3.
    const Row rows[] = {
        {"every page", 0, 0,
            {"knows", "begin", "rect 1", "endPage", "rect 2", "endPage", "rect 3", "endPage", "end"}},
        {"pages 2 to 9", 2, 9, {"knows", "begin", "rect 2", "endPage", "rect 3", "endPage", "end"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LoggedView view;
        PrintInfo info;
        info.firstPage = row.first;
        info.lastPage = row.last;
        PdfPrintPages pages(info.paperSize);
        PrintOperation operation(view, info);
        std::string error;
        ASSERT_TRUE(operation.run(pages, &error)) << error;
        EXPECT_EQ(view.log, row.log);
        // "knows", "begin" and "end" are the 3 entries outside the pages, and each page adds 2: (9
        // - 3) / 2 = 3 sheets for the first row, (7 - 3) / 2 = 2 for the second.
        EXPECT_EQ(pages.canvas().pageCount(), static_cast<int>(row.log.size() - 3) / 2);
    }
}

TEST(PrintOperation, AViewWithoutPagesPrintsNothingAndSaysSo)
{
    LoggedView view;
    view.pages = 0;
    PdfPrintPages pages(Size {612, 792});
    PrintOperation operation(view, PrintInfo {});
    std::string error;
    EXPECT_FALSE(operation.run(pages, &error));
    EXPECT_EQ(error, "there are no pages to print");
    // The job stops right after asking for the range, so beginDocument and endDocument are not
    // called either.
    EXPECT_EQ(view.log, std::vector<std::string> {"knows"});
}

TEST(EpsCanvas, WritesOnePageOfEncapsulatedPostScriptInPlaceOnlyWhenFinished)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "eps-canvas";
    // Leftovers of an earlier run would upset both the check that the file does not exist yet and
    // the count of entries in the folder.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / "square.eps";
    {
        EpsCanvas canvas(file, {200, 100});
        Path square;
        square.addRect({10, 10, 50, 50});
        canvas.fillPath(square);
        canvas.newPage();
        // An EPS file holds a single page, so newPage leaves the count at 1.
        EXPECT_EQ(canvas.pageCount(), 1);
        EXPECT_FALSE(fs::exists(file));
        std::string error;
        ASSERT_TRUE(canvas.finish(&error)) << error;
    }
    const std::string text = printOperationRead(file);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0", 0), 0u);
    EXPECT_NE(text.find("%%BoundingBox: 0 0 200 100"), std::string::npos);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator {}), 1);

    // A place that cannot be written says why and leaves nothing.
    EpsCanvas nowhere(folder / "missing" / "square.eps", {200, 100});
    std::string error;
    // The folder "missing" is never created, so finish fails, and its message has to name the
    // path.
    EXPECT_FALSE(nowhere.finish(&error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace print_operation_test
}  // namespace
}  // namespace tessarel
