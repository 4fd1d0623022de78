// The page tools' cursors: drawn once, each with its hot spot where the tool
// acts, and the one a score asks for in each tool mode.
#include "views/ToolCursors.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <memory>

namespace tessarel {
namespace {
namespace tool_cursors_test {

struct Application {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> own;
    Application()
    {
        if (QApplication::instance() == nullptr)
            own = std::make_unique<QApplication>(argc, argv);
    }
};

QImage cursorImage(const QCursor& cursor) { return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32); }

bool inkAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 128; }

TEST(ToolCursors, EachHotSpotIsWhereItsToolActs)
{
    Application app;
    const ToolCursors cursors;
    struct Row {
        const char* name;
        const QCursor& cursor;
        QPoint hotSpot;
    };
    const Row rows[] = {{"cross", cursors.crossCursor(), {7, 7}}, {"move", cursors.moveCursor(), {7, 7}},
        {"note", cursors.noteCursor(), {6, 9}}, {"pencil", cursors.pencilCursor(), {1, 15}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(row.cursor.hotSpot(), row.hotSpot);
        const QImage image = cursorImage(row.cursor);
        ASSERT_EQ(image.size(), QSize(16, 16));
        // Black ink at the hot spot itself: the point the user aims with.
        EXPECT_TRUE(inkAt(image, row.hotSpot.x(), row.hotSpot.y()));
    }
    // Four different pictures.
    EXPECT_NE(cursorImage(cursors.crossCursor()), cursorImage(cursors.moveCursor()));
    EXPECT_NE(cursorImage(cursors.noteCursor()), cursorImage(cursors.pencilCursor()));
    EXPECT_NE(cursorImage(cursors.crossCursor()), cursorImage(cursors.noteCursor()));

    // Drawn large side by side for a look.
    QImage sheet(4 * 16 * 8 + 3 * 16, 16 * 8, QImage::Format_ARGB32);
    sheet.fill(QColor(200, 200, 200));
    QPainter painter(&sheet);
    int x = 0;
    for (const Row& row : rows) {
        painter.drawImage(QRect(x, 0, 128, 128), cursorImage(row.cursor));
        painter.fillRect(QRect(x + row.hotSpot.x() * 8 + 3, row.hotSpot.y() * 8 + 3, 2, 2), Qt::red);
        x += 128 + 16;
    }
    painter.end();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(sheet.save(QString::fromStdString((folder / "tool-cursors.png").string())));
}

TEST(ToolCursors, TheScoreViewsKindsTakeTheirCursor)
{
    Application app;
    const ToolCursors cursors;
    using Kind = ScoreView::PageCursor;
    EXPECT_EQ(cursors.cursorFor(Kind::Note).hotSpot(), cursors.noteCursor().hotSpot());
    EXPECT_EQ(cursorImage(cursors.cursorFor(Kind::Note)), cursorImage(cursors.noteCursor()));
    EXPECT_EQ(cursorImage(cursors.cursorFor(Kind::Move)), cursorImage(cursors.moveCursor()));
    EXPECT_EQ(cursorImage(cursors.cursorFor(Kind::Pencil)), cursorImage(cursors.pencilCursor()));
    EXPECT_EQ(cursorImage(cursors.cursorFor(Kind::Cross)), cursorImage(cursors.crossCursor()));
    EXPECT_EQ(cursors.cursorFor(Kind::IBeam).shape(), Qt::IBeamCursor);
    EXPECT_EQ(cursors.cursorFor(Kind::Arrow).shape(), Qt::ArrowCursor);
}

}  // namespace tool_cursors_test
}  // namespace
}  // namespace tessarel
