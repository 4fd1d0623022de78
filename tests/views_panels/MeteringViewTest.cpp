#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <filesystem>

#include "views/RBMeteringView.h"

namespace tessarel {
namespace {
namespace metering_view_test {

TEST(RBMeteringView, DrawsTwoBarsWithTheRamp)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    RBMeteringView view(202, 40);
    view.setNumChannels(2);
    // Channel 1 at -3 dB (x about 143: past the yellow break at 130),
    // channel 2 at -12 dB (x about 50: green).
    const float levels[4] = {-3.0f, -1.0f, -12.0f, -6.0206f};
    view.updateMeters(levels);
    view.show();
    QApplication::processEvents();
    const QImage picture = view.grab().toImage();
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.save(QString::fromStdString((folder / "level-meter.png").string())));

    // Channel 1's bar is the lowest (y upwards in the model): its middle row
    // lies at 40 - (7 + 0.5 + 5) = 27.5, channel 2's 14 points higher.
    const int first = 27;
    const int second = 13;
    const QColor start = picture.pixelColor(3, first);
    EXPECT_GT(start.greenF(), 0.9f);
    EXPECT_LT(start.redF(), 0.1f);
    const QColor hot = picture.pixelColor(140, first);
    EXPECT_GT(hot.redF(), 0.9f);
    EXPECT_GT(hot.greenF(), 0.8f);
    const QColor unlit = picture.pixelColor(160, first);
    EXPECT_NEAR(unlit.redF(), 0.4f, 0.02f);
    EXPECT_NEAR(unlit.greenF(), 0.4f, 0.02f);
    // The peak mark at -1 dB: x = 0.891 × 202, light grey.
    EXPECT_NEAR(picture.pixelColor(180, first).redF(), 0.8f, 0.02f);
    const QColor greenEnd = picture.pixelColor(45, second);
    EXPECT_GT(greenEnd.greenF(), 0.9f);
    EXPECT_LT(greenEnd.redF(), 0.5f);
    EXPECT_NEAR(picture.pixelColor(120, second).redF(), 0.4f, 0.02f);
}

}  // namespace metering_view_test
}  // namespace
}  // namespace tessarel
