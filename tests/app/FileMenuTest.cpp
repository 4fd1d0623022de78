#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "views/ScoreWindow.h"
#include "tests/support/QuietProgram.h"

namespace tessarel {
namespace {

using test::QuietProgram;

QMenu* fileMenu(ScoreWindow& window)
{
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == QStringLiteral("File") && menu->menu() != nullptr)
            return menu->menu();
    return nullptr;
}

QAction* fileItem(ScoreWindow& window, const QString& title)
{
    if (QMenu* file = fileMenu(window))
        for (QAction* item : file->actions())
            if (item->text() == title)
                return item;
    return nullptr;
}

// A musician opens two scores and closes them with File > Close: the program
// keeps running in its empty window, ready for the next score, as Linux
// editors do; Quit (Ctrl+Q) is what ends it.
TEST(FileMenuTest, ClosingTheLastScoreLeavesTheEmptyWindowRunning)
{
    QuietProgram run;
    QVApp& app = run.app;
    bool quitAsked = false;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&quitAsked] { quitAsked = true; });
    ScoreWindow* first = app.newScore();
    ScoreWindow* second = app.newScore();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    QAction* closeSecond = fileItem(*second, QStringLiteral("Close"));
    ASSERT_NE(closeSecond, nullptr);
    EXPECT_EQ(closeSecond->shortcut(), QKeySequence(QKeySequence::Close));
    closeSecond->trigger();
    QApplication::processEvents();
    ASSERT_EQ(app.scoreWindows(), std::vector<ScoreWindow*> {first});

    QAction* closeLast = fileItem(*first, QStringLiteral("Close"));
    ASSERT_NE(closeLast, nullptr);
    closeLast->trigger();
    QApplication::processEvents();
    // The window stays, empty, and is the one the next score goes into.
    ASSERT_EQ(app.scoreWindows(), std::vector<ScoreWindow*> {first});
    EXPECT_EQ(app.mainWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->score(), nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("TessarelPro"));
    EXPECT_FALSE(quitAsked);
    // Nothing left to save in the empty window.
    QMenu* file = fileMenu(*first);
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    EXPECT_FALSE(fileItem(*first, QStringLiteral("Save"))->isEnabled());

    ScoreWindow* next = app.newScore();
    EXPECT_EQ(next, first);
    ASSERT_NE(first->score(), nullptr);
    EXPECT_EQ(app.scoreWindows().size(), 1u);

    QAction* quit = fileItem(*first, QStringLiteral("Quit TessarelPro"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(app.quitRequested());
    EXPECT_TRUE(app.scoreWindows().empty());
}

}  // namespace
}  // namespace tessarel
