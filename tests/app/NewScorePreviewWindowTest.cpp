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
#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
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

// How many times the preview draws the glyph the music font has for a
// symbol code (0 the treble clef, 2 the bass clef).
int timesDrawn(MiniPageWidget& widget, Drawer& drawer, int code)
{
    const float size = widget.preview().staffSize();
    RecordingCanvas symbol;
    drawer.setMusicFont(size);
    drawer.placeMusicCharCodeAt(symbol, code, 1, 0.0f, 0.0f, size);
    std::vector<GlyphId> wanted;
    for (const CanvasCall& call : symbol.calls())
        if (call.kind == CanvasCall::Kind::DrawGlyphs)
            wanted = call.glyphs;
    if (wanted.empty())
        return -1;
    RecordingCanvas preview;
    widget.preview().draw(preview, drawer);
    int times = 0;
    for (const CanvasCall& call : preview.calls())
        if (call.kind == CanvasCall::Kind::DrawGlyphs && call.glyphs == wanted)
            ++times;
    return times;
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
        // One treble and one bass clef on each system.
        const int systems = dialog.setup().systemsPerPage();
        EXPECT_EQ(timesDrawn(*widget, run.app.controller().drawer(), 0), systems);
        EXPECT_EQ(timesDrawn(*widget, run.app.controller().drawer(), 2), systems);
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
