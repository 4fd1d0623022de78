// The playback cursor over the page: a glide along one line, a jump to another.
#include "views/PlaybackCursorLayer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPropertyAnimation>

namespace tessarel {
namespace {
namespace playback_cursor_layer_test {

// QApplication, glide and jump are run against one page of 612 by 792 points, so the y values
// below can be checked by hand.
TEST(PlaybackCursorLayer, GlidesLinearlyForAQuarterSecondOnOneLineAndJumpsToAnother)
{
    // QApplication goes on referring to argc and argv as long as it lives, so they are static.
    static int argc = 1;
    static char name[] = "tessarel_test";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QWidget page;
    page.resize(612, 792);
    // Page points with y up onto the widget's y down.
    PlaybackCursorLayer layer(page, [](const Rect& rect) {
        // With y 500 and height 40, the top edge lands at 792 - 500 - 40 = 252.
        return QRect(static_cast<int>(rect.x), static_cast<int>(792 - rect.y - rect.height),
            static_cast<int>(rect.width), static_cast<int>(rect.height));
    });
    page.show();
    layer.setPlayBackCursor({100, 500, 3, 40}, 120, 1);
    EXPECT_TRUE(layer.isVisible());
    EXPECT_EQ(layer.geometry(), QRect(100, 252, 3, 40));
    EXPECT_NE(layer.animation().state(), QAbstractAnimation::Running);

    // Same y, new x: the cursor is still on its way, so the end value is checked and not the
    // geometry.
    layer.setPlayBackCursor({160, 500, 3, 40}, 120, 1);
    EXPECT_EQ(layer.animation().state(), QAbstractAnimation::Running);
    EXPECT_EQ(layer.animation().duration(), 250);
    EXPECT_EQ(layer.animation().easingCurve().type(), QEasingCurve::Linear);
    EXPECT_EQ(layer.animation().endValue().toRect(), QRect(160, 252, 3, 40));

    // At y 300 the cursor must stand in place at once: 792 - 300 - 40 = 452.
    layer.setPlayBackCursor({60, 300, 3, 40}, 120, 1);
    EXPECT_NE(layer.animation().state(), QAbstractAnimation::Running);
    EXPECT_EQ(layer.geometry(), QRect(60, 452, 3, 40));

    layer.resetCursorRect();
    EXPECT_FALSE(layer.isVisible());
}

}  // namespace playback_cursor_layer_test
}  // namespace
}  // namespace tessarel
