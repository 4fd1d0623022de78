// A page holding break-point functions as the window shows it: a played
// controller function dropped from a file in one measure, and a three-layer
// Max function with markers running over the system break. Drawn as for the
// screen (the boxes multiply with the staves beneath), replayed into a PNG at
// 2x and compared with its golden; UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interaction/drops/ScoreDrops.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

// The folder's Qt application comes from the environment LinesSheetTest.cpp registers.

std::shared_ptr<LMImportBPF> dropFile(test::DocumentScore& s, const std::string& text, int32_t measure, int32_t staff)
{
    const std::filesystem::path path = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "break-point-page.bpf";
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    const LMStaff& onto = s.staffOf(measure, staff);
    const Point point {s.score.spineFromMeasure(measure)->realFirstBeatPos(), onto.y1() + 0.5f * onto.pointSize()};
    s.score.setCursor(s.score.pageIndexOfMeasure(measure), measure);
    ScoreDrops drops(s.score, nullptr, nullptr);
    DropOffer offer;
    offer.files.push_back(path);
    const auto outcome = drops.concludeDragOperation(offer, 0, point);
    return outcome.placed.empty() ? nullptr : std::dynamic_pointer_cast<LMImportBPF>(outcome.placed.front());
}

TEST(BreakPointPage, FunctionsOverASystemBreakMatchTheGolden)
{
    test::DocumentScore s;
    auto played = dropFile(s, "cc11\n0 0\n100 0.8\n200 0.3\n400 1\nmarkers\n100 x \"A\"\n", 0, 0);
    ASSERT_NE(played, nullptr);
    played->setShouldPlayBPF(true);
    played->setShouldPlayMarkers(true);
    // Three layers over 14 beats from the second beat of measure 3.
    std::string rows = "pitch numLayers 3\n";
    for (int x = 0; x <= 1400; x += 50) {
        const double t = x / 1400.0;
        rows += std::to_string(x) + " " + std::to_string(0.5 + 0.45 * std::sin(t * 12.0)) + " "
            + std::to_string(t) + " " + std::to_string(1.0 - 0.8 * t * t) + "\n";
    }
    rows += "markers\n350 x \"start\" 700 y middle 1100 z \"end\"\n";
    auto layered = dropFile(s, rows, 2, 1);
    ASSERT_NE(layered, nullptr);
    EXPECT_EQ(layered->measureNum2(), 5);

    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Veyrand;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    const Page& page = *s.score.pageList().front();
    const Size size {page.pageWidth(), page.pageHeight()};
    RecordingCanvas screen(true);
    page.drawPage({screen, drawer, Rect {0, 0, size.width, size.height}, 0});
    constexpr double pixelsPerPoint = 2.0;
    QtImageCanvas canvas(size, pixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    screen.replay(canvas);
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "break-point-page.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", 0.01);
}

}  // namespace
}  // namespace tessarel
