#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenuBar>
#include <QScrollArea>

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
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Window"}));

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

}  // namespace
}  // namespace tessarel
