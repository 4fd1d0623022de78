#pragma once

// Rendered pages compared with kept golden images, and the Qt application object
// that image rendering needs. For test folders that link the Qt back ends.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace tessarel::test {

// One QGuiApplication for the whole test program:
// `const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);`
class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tessarel_test";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<QGuiApplication> m_application;
};

// The share of pixels whose grey differs by more than a quarter of the range;
// images of different sizes differ everywhere.
inline double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 1.0;
    std::int64_t differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64 ? 1 : 0;
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

// Whether a pixel carries ink (anything darker than a light grey).
inline bool inked(QRgb pixel)
{
    return qGray(pixel) < 200;
}

// Whether any pixel of the area (clipped to the image) is dark: a cell of a
// rendered sheet that drew something.
inline bool hasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && qGray(image.pixel(x, y)) < 128)
                return true;
        }
    }
    return false;
}

// Font rasterisation drifts a little between machines; a changed drawing moves
// far more.
inline constexpr double defaultGoldenTolerance = 0.01;

// Compares a rendered PNG with the golden image of the same name in `goldenDir`;
// with UPDATE_GOLDENS=1 the rendering becomes the golden instead. Returns true
// when the golden was rewritten.
inline bool expectMatchesGolden(const std::filesystem::path& png, const std::filesystem::path& goldenDir,
    double tolerance = defaultGoldenTolerance)
{
    const auto golden = goldenDir / png.filename();
    const char* update = std::getenv("UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(png, golden, std::filesystem::copy_options::overwrite_existing);
        return true;
    }
    QImage kept;
    EXPECT_TRUE(kept.load(QString::fromStdString(golden.string()))) << "no golden image at " << golden;
    QImage drawn;
    EXPECT_TRUE(drawn.load(QString::fromStdString(png.string()))) << "no rendering at " << png;
    EXPECT_LE(differingShare(drawn, kept), tolerance) << "compare " << png << " with " << golden;
    return false;
}

}  // namespace tessarel::test
