// The break-point function plot under the offscreen platform: clicks add and
// drag points as the editor places them, y counted up from the bottom, and the
// plot is drawn; a picture of it is kept.
#include "views/panels/BreakPointView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <filesystem>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "editing/BreakPointEditor.h"
#include "platform/graphics/FontManager.h"

namespace tessarel {
namespace {

    void mouse(QWidget& view, QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view.mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(&view, &event);
    }

    TEST(BreakPointView, ClicksAddPointsCountedFromTheBottom)
    {
        static FontFinder fonts(FontManager::shared());
        Drawer drawer(fonts);
        BreakPointEditor editor;
        editor.setViewWidth(280.0f);
        editor.setDomain(100.0f);
        editor.setRange(1.0f);
        editor.newBPF();
        BreakPointView view(editor, drawer);
        EXPECT_EQ(view.width(), 280);
        EXPECT_EQ(view.height(), 200);

        // Left of the plot, halfway up: a point at x 0, value 0.5.
        mouse(view, QEvent::MouseButtonPress, {5.0, 100.0});
        mouse(view, QEvent::MouseButtonRelease, {5.0, 100.0});
        ASSERT_EQ(editor.layer(0).size(), 1u);
        EXPECT_FLOAT_EQ(editor.layer(0)[0].getX(), 0.0f);
        EXPECT_FLOAT_EQ(editor.layer(0)[0].getY(), 0.5f);

        // A click near the top at x 145 (domain 50), dragged down to the bottom.
        mouse(view, QEvent::MouseButtonPress, {145.0, 30.0});
        mouse(view, QEvent::MouseMove, {145.0, 195.0});
        mouse(view, QEvent::MouseButtonRelease, {145.0, 195.0});
        ASSERT_EQ(editor.layer(0).size(), 2u);
        EXPECT_FLOAT_EQ(editor.layer(0)[1].getX(), 50.0f);
        EXPECT_FLOAT_EQ(editor.layer(0)[1].getY(), 0.0f);
        mouse(view, QEvent::MouseButtonPress, {95.0, 40.0}, Qt::AltModifier);
        mouse(view, QEvent::MouseButtonRelease, {95.0, 40.0});
        EXPECT_EQ(editor.markers().size(), 1u);

        view.stretchWindow();
        EXPECT_EQ(view.width(), 530);
        const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
        std::filesystem::create_directories(folder);
        const QImage picture = view.grab().toImage();
        EXPECT_TRUE(picture.save(QString::fromStdString((folder / "break-point-view.png").string())));
        // The plot's frame is drawn: not all of the picture is white.
        bool marked = false;
        for (int x = 0; x < picture.width() && !marked; x += 3)
            marked = picture.pixelColor(x, 180) != QColor(Qt::white);
        EXPECT_TRUE(marked);
    }

}  // namespace
}  // namespace tessarel
