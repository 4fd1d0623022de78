#pragma once

// Comparing a rendered PNG with its kept golden image: a few per cent of pixels
// may differ, for font and antialiasing drift. UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tessarel::test {

// Share of pixels allowed to differ from the golden image.
inline constexpr double goldenTolerance = 0.03;

inline bool inked(QRgb pixel)
{
    return qGray(pixel) < 200;
}

// The share of pixels whose grey differs by more than a quarter of the range.
inline double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        return 1.0;
    }
    long differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64 ? 1 : 0;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(a.width()) * a.height());
}

inline bool updatingGoldens()
{
    const char* update = std::getenv("UPDATE_GOLDENS");
    return update != nullptr && std::string(update) == "1";
}

// Compares the PNG with the golden of the same name (or rewrites the golden).
inline void expectMatchesGolden(const std::filesystem::path& png, const std::filesystem::path& golden)
{
    if (updatingGoldens()) {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(png, golden, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden image rewritten: " << golden;
    }
    QImage kept;
    ASSERT_TRUE(kept.load(QString::fromStdString(golden.string()))) << "no golden image at " << golden;
    QImage drawn;
    ASSERT_TRUE(drawn.load(QString::fromStdString(png.string())));
    EXPECT_LE(differingShare(drawn, kept), goldenTolerance) << "compare " << png << " with " << golden;
}

}  // namespace tessarel::test
