#pragma once

// A page drawn in Bravura into a PNG of the test output folder and compared with
// its kept golden. For test folders that define TESSAREL_TEST_OUTPUT_DIR and
// TESSAREL_TEST_DIR and link the Qt back ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

namespace tessarel::test {

inline void expectPageMatchesGolden(
    const Page& page, const std::string& name, double pixelsPerPoint = 1.5, double tolerance = 0.01)
{
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    const Size size {page.pageWidth(), page.pageHeight()};
    QtImageCanvas canvas(size, pixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    page.drawPage({canvas, drawer, Rect {0, 0, size.width, size.height}, 0});
    const std::filesystem::path outputDir = TESSAREL_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(outputDir);
    const std::filesystem::path png = outputDir / name;
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", tolerance);
}

}  // namespace tessarel::test
