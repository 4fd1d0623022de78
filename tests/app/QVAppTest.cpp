#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {

// The first window: titled, with its three menus and a white page in a scroll view.
TEST(QVAppTest, OpensTheMainWindowWithAWhitePage)
{
    static int argc = 1;
    static char name[] = "tessarelpro";
    static char* argv[] = {name, nullptr};
    QVApp app(argc, argv);

    ScoreWindow* window = app.openMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("TessarelPro"));
    EXPECT_NE(qobject_cast<QScrollArea*>(window->centralWidget()), nullptr);

    QStringList menus;
    for (QAction* action : window->menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Measures", "Notes", "Rhythm", "Play", "Window", "Help"}));

    QApplication::processEvents();
    PageView* page = window->pageView();
    EXPECT_EQ(page->pageSize(), QSizeF(612, 792));
    const QImage shot = page->grab().toImage();
    const QRect pageRect = page->pageRect();
    ASSERT_TRUE(shot.rect().contains(pageRect));

    // Inside the page: white everywhere we look; just outside it: the frame.
    for (QPoint inside : {pageRect.center(), pageRect.topLeft() + QPoint(5, 5), pageRect.bottomRight() - QPoint(5, 5)})
        EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::white)) << inside.x() << "," << inside.y();
    EXPECT_NE(shot.pixelColor(pageRect.topLeft() - QPoint(1, 1)), QColor(Qt::white));
}

// The first geometry on screens of every size: the preferred size where it fits,
// else as much as the free area holds inside the window's frame, centred in it.
TEST(ScoreWindowTest, InitialGeometryFitsTheFreeArea)
{
    struct Row {
        const char* name;
        QRect available;
        QRect geometry;
    };
    const Row rows[] = {
        {"large screen", QRect(0, 0, 2560, 1415), QRect(920, 274, 720, 900)},
        {"laptop under a top panel", QRect(0, 27, 1366, 741), QRect(323, 67, 720, 693)},
        {"small screen", QRect(0, 0, 640, 480), QRect(8, 40, 624, 432)},
        {"second screen to the right", QRect(1920, 0, 1280, 1024), QRect(2200, 78, 720, 900)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QRect geometry = ScoreWindow::initialGeometry(row.available);
        EXPECT_EQ(geometry, row.geometry);
        EXPECT_TRUE(row.available.contains(geometry + ScoreWindow::frameAllowance));
    }
}

// The window opens inside the screen's free area, and its scroll bars reach every
// part of the page: the page's far corner can be scrolled into view.
TEST(ScoreWindowTest, OpensOnTheScreenAndScrollsOverThePage)
{
    static int argc = 1;
    static char name[] = "tessarelpro";
    static char* argv[] = {name, nullptr};
    QVApp app(argc, argv);
    ScoreWindow* window = app.openMainWindow();
    QApplication::processEvents();

    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->frameGeometry())) << available.width() << "x" << available.height();

    QScrollArea* scroll = window->scrollArea();
    PageView* page = window->pageView();
    const QSize viewport = scroll->viewport()->size();
    ASSERT_TRUE(page->rect().contains(page->pageRect()));
    EXPECT_GE(scroll->horizontalScrollBar()->maximum() + viewport.width(), page->width());
    EXPECT_GE(scroll->verticalScrollBar()->maximum() + viewport.height(), page->height());

    const QPoint farCorner = page->pageRect().bottomRight();
    scroll->ensureVisible(farCorner.x(), farCorner.y());
    EXPECT_TRUE(scroll->viewport()->rect().contains(page->mapTo(scroll->viewport(), farCorner)));
    scroll->ensureVisible(0, 0);
    EXPECT_TRUE(scroll->viewport()->rect().contains(page->mapTo(scroll->viewport(), page->pageRect().topLeft())));
}

}  // namespace
}  // namespace tessarel
