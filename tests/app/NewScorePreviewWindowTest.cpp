// File > New's set-up dialog: the miniature page draws each staff's own clef.
#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>

#include <filesystem>

#include "drawing/MiniPageView.h"
#include "platform/qt/QtPainterCanvas.h"
#include "settings/SetupController.h"
#include "tests/support/QuietProgram.h"
#include "views/MiniPageWidget.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"

namespace tessarel {
namespace {

// The preview as the widget paints it, four times larger, kept for a look.
QImage previewPicture(MiniPageWidget& widget, Drawer& drawer, const std::string& file)
{
    constexpr int zoom = 4;
    QImage picture(zoom * static_cast<int>(MiniPageView::side), zoom * static_cast<int>(MiniPageView::side),
        QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(zoom, zoom);
        QtPainterCanvas canvas(painter, MiniPageView::side, true);
        widget.preview().draw(canvas, drawer);
    }
    picture.save(QString::fromStdString((std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / file).string()));
    return picture;
}

QAction* newItem(ScoreWindow& window)
{
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == QStringLiteral("File") && menu->menu() != nullptr)
            for (QAction* entry : menu->menu()->actions())
                if (entry->text() == QStringLiteral("New"))
                    return entry;
    return nullptr;
}

// File > New from the empty window the program opens with, from a score's
// window, and again from the window of the score the dialog just made: each
// time the miniature page of the piano set-up draws a treble clef on the
// upper staff and a bass clef on the lower one.
TEST(NewScorePreviewWindowTest, ThePianoSetUpsLowerStaffShowsABassClefEachTime)
{
    test::QuietProgram run;
    SetupDialog& dialog = run.app.setupDialog();
    auto* widget = dialog.findChild<MiniPageWidget*>();
    ASSERT_NE(widget, nullptr);
    const auto look = [&](const std::string& file) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.setup().stavesPerSystem(), 2);
        EXPECT_EQ(dialog.setup().getClef(0), 10);
        EXPECT_EQ(dialog.setup().getClef(1), 11);
        previewPicture(*widget, run.app.controller().drawer(), file);
    };

    ScoreWindow* empty = run.app.openMainWindow();
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(newItem(*empty), nullptr);
    newItem(*empty)->trigger();
    look("new-score-preview-empty-window.png");
    auto* done = dialog.findChild<QPushButton*>(QStringLiteral("done"));
    ASSERT_NE(done, nullptr);
    done->click();
    ASSERT_FALSE(run.app.scoreWindows().empty());
    ScoreWindow* made = run.app.scoreWindows().back();
    ASSERT_NE(made->score(), nullptr);
    run.app.windowBecameMain(made);
    newItem(*made)->trigger();
    look("new-score-preview-made-score.png");
    dialog.reject();

    ScoreWindow* plain = run.app.newScore();
    ASSERT_NE(plain, nullptr);
    run.app.windowBecameMain(plain);
    newItem(*plain)->trigger();
    look("new-score-preview.png");
    dialog.reject();
}

}  // namespace
}  // namespace tessarel
