#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interaction/display/PageDisplay.h"
#include "document/score/ScoreView.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "tests/support/QuietProgram.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {

// A staff of the window's page and the pixels it should cover, in the
// coordinates of the image it is looked for in.
struct PartialRedrawStaff {
    std::string name;
    std::vector<int> lineRows;
    int left = 0;
    int right = 0;
    // Where the staff's start clef stands, from its left edge over one
    // staff height.
    int clefLeft = 0;
    int clefRight = 0;
};

// The staves of the first page, their page points turned into pixels of an
// image of `origin`'s widget whose (0, 0) is at `offset` in the page view.
std::vector<PartialRedrawStaff> partialRedrawStaves(ScoreWindow& window, QPoint offset)
{
    std::vector<PartialRedrawStaff> staves;
    const PageDisplay& display = *window.display();
    const Page& page = *window.score()->pageList().front();
    const auto toPixels = [&](float x, float y) {
        const Rect view = display.viewRectFromPage(0, {x, y, 0.0, 0.0});
        return QPoint(static_cast<int>(std::lround(view.x)) + PageView::margin - offset.x(),
            static_cast<int>(std::lround(view.y)) + PageView::margin - offset.y());
    };
    for (std::size_t s = 0; s < page.systemList().size(); ++s) {
        const System& system = *page.systemList()[s];
        for (int32_t i = 0; i < system.staffCount(); ++i) {
            const LMStaff& staff = *system.staffAt(i);
            PartialRedrawStaff seen;
            seen.name = "system " + std::to_string(s + 1) + " staff " + std::to_string(i + 1);
            const float lineGap = staff.pointSize() / 4.0f;
            for (int line = 0; line < 5; ++line)
                seen.lineRows.push_back(toPixels(staff.x1(), staff.topLine() - lineGap * static_cast<float>(line)).y());
            seen.left = toPixels(staff.x1(), staff.topLine()).x();
            seen.right = toPixels(staff.x2(), staff.topLine()).x();
            const LMClef* clef = i < static_cast<int32_t>(system.clefList().size()) ? system.clefList()[i].get() : nullptr;
            if (clef != nullptr) {
                seen.clefLeft = toPixels(clef->x1(), clef->y1()).x() + 2;
                seen.clefRight = toPixels(clef->x1() + 0.5f * staff.pointSize(), clef->y1()).x();
            }
            staves.push_back(seen);
        }
    }
    return staves;
}

bool partialRedrawDark(const QImage& image, int x, int y)
{
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128;
}

// The share of the staff's length over which a line is painted: a column
// counts when the line's row (or the row either side, for rounding) is dark.
double partialRedrawLineShare(const QImage& image, const PartialRedrawStaff& staff, int row)
{
    int dark = 0;
    int columns = 0;
    for (int x = staff.left + 4; x < staff.right - 4; x += 3) {
        ++columns;
        dark += partialRedrawDark(image, x, row - 1) || partialRedrawDark(image, x, row) ||
                partialRedrawDark(image, x, row + 1);
    }
    return columns == 0 ? 0.0 : static_cast<double>(dark) / columns;
}

// Dark pixels inside the staff where the clef stands, its lines left out.
int partialRedrawClefInk(const QImage& image, const PartialRedrawStaff& staff)
{
    int ink = 0;
    for (int y = staff.lineRows.front() + 2; y < staff.lineRows.back() - 1; ++y) {
        const bool onALine = std::any_of(
            staff.lineRows.begin(), staff.lineRows.end(), [y](int row) { return std::abs(row - y) <= 1; });
        if (onALine)
            continue;
        for (int x = staff.clefLeft; x <= staff.clefRight; ++x)
            ink += partialRedrawDark(image, x, y);
    }
    return ink;
}

bool partialRedrawInside(const QImage& image, const PartialRedrawStaff& staff)
{
    return image.rect().contains(staff.left, staff.lineRows.front() - 2) &&
           image.rect().contains(staff.right, staff.lineRows.back() + 2);
}

// Checks every staff wholly inside the image; answers how many there were.
int expectStavesAndClefsPainted(const QImage& image, const std::vector<PartialRedrawStaff>& staves)
{
    int checked = 0;
    for (const PartialRedrawStaff& staff : staves) {
        if (!partialRedrawInside(image, staff))
            continue;
        SCOPED_TRACE(staff.name);
        ++checked;
        for (const int row : staff.lineRows)
            EXPECT_GE(partialRedrawLineShare(image, staff, row), 0.9) << "staff line at row " << row;
        EXPECT_GE(partialRedrawClefInk(image, staff), 20) << "start clef";
    }
    return checked;
}

// A window whose toolbars stand on rows of their own, sized so that the page
// view shows only the top of the page and scrolls.
struct PartialRedrawWindow {
    test::QuietProgram run;
    ScoreWindow* window = nullptr;

    PartialRedrawWindow()
    {
        window = run.app.newScore();
        if (window == nullptr)
            return;
        window->resize(1400, 900);
        window->show();
        QApplication::processEvents();
    }
};

// The window painted with only the top of the page in view: the exposed area
// does not reach the page's lower corner, yet every staff in it shows its
// lines and its clef.
TEST(PartialRedrawWindowTest, TopOfAPageInViewShowsStavesAndClefs)
{
    PartialRedrawWindow fixture;
    ScoreWindow* window = fixture.window;
    ASSERT_NE(window, nullptr);
    QScrollBar* scroll = window->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(scroll->isVisible()) << "the page is expected taller than the view";
    ASSERT_EQ(scroll->value(), 0);

    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint offset = -window->pageView()->mapTo(window, QPoint(0, 0));
    const int checked = expectStavesAndClefsPainted(shown, partialRedrawStaves(*window, offset));
    EXPECT_GE(checked, 4);
}

// Scrolling exposes strips of the page; each strip is painted on its own.
// Painting the page view one horizontal band at a time, as scrolling does,
// gives every staff its lines and clef whatever the band.
TEST(PartialRedrawWindowTest, PageRepaintedBandByBandShowsStavesAndClefs)
{
    PartialRedrawWindow fixture;
    ScoreWindow* window = fixture.window;
    ASSERT_NE(window, nullptr);
    PageView& view = *window->pageView();
    const QRect page = view.pageRect();
    ASSERT_FALSE(page.isEmpty());
    const std::vector<PartialRedrawStaff> staves = partialRedrawStaves(*window, QPoint(0, 0));

    // A band round each staff, well clear of the page's lower edge but for
    // the last ones, and the page's upper third alone.
    std::vector<QRect> bands;
    for (const PartialRedrawStaff& staff : staves)
        bands.push_back(QRect(0, staff.lineRows.front() - 30, view.width(), staff.lineRows.back() - staff.lineRows.front() + 60));
    bands.push_back(QRect(0, 0, view.width(), page.top() + page.height() / 3));
    for (const QRect& band : bands) {
        SCOPED_TRACE("band from row " + std::to_string(band.top()) + " to " + std::to_string(band.bottom()));
        QImage painted(view.size(), QImage::Format_RGB32);
        painted.fill(Qt::white);
        // The band lands at the target offset, so this keeps the view's rows.
        view.render(&painted, band.topLeft(), QRegion(band));
        const QImage inBand = painted.copy(band);
        std::vector<PartialRedrawStaff> moved = staves;
        for (PartialRedrawStaff& staff : moved) {
            for (int& row : staff.lineRows)
                row -= band.top();
        }
        EXPECT_GE(expectStavesAndClefsPainted(inBand, moved), 1);
    }
}

}  // namespace
}  // namespace tessarel
