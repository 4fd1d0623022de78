// Renders the 25 dynamic marks in every music font (one staff per font) and the
// free-standing accidentals into a PNG in the test output folder and compares it
// with the golden image under golden/; UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMMoveableAcc.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

constexpr float kSize = 20;
constexpr double kMarkSpacing = 44;
constexpr double kLeft = 70;
constexpr double kRowHeight = 56;
constexpr int kFonts = 15;
constexpr double kPixelsPerPoint = 2;

// The initializer runs before main, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

constexpr double kGoldenTolerance = 0.01;

TEST(DynamicsSheet, EveryMarkInEveryMusicFontMatchesTheGolden)
{
    const int marks = LMDynamics::lastCode - LMDynamics::firstCode + 1;
    // The ten extra columns leave room for the accidentals. With 25 marks the page is 70 + 35 * 44
    // = 1610 points wide and 15.5 * 56 = 868 high.
    const Size page {kLeft + (marks + 10) * kMarkSpacing, (kFonts + 0.5) * kRowHeight};
    FontFinder fonts(FontManager::shared());
    QtImageCanvas canvas(page, kPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    // Every font shows every mark: a glyph family that is not installed draws them as
    // Veyrand does, the program's own fonts stand in through Bravura, and Opus and
    // Inkpen2 write their marks as text.
    std::vector<std::pair<int, QRect>> markAreas;
    for (int font = 0; font < kFonts; ++font) {
        DrawingPreferences preferences;
        preferences.defaultFont = font;
        Drawer drawer(fonts, preferences);
        drawer.newLoadFontGlyphs(font);
        const DrawContext context {canvas, drawer, Rect {0, 0, page.width, page.height}};
        // y grows upwards on the canvas, so font 0 gets the top row: its staff is at 868 - 56 + 30
        // = 842, the last font's at 58.
        const float staffY = static_cast<float>(page.height - (font + 1) * kRowHeight + 30);
        canvas.setFillColor(Color::black());
        canvas.setStrokeColor(Color::black());
        drawer.placeCharAt(canvas, std::to_string(font) + " " + std::string(musicFontFamilyName(font)), 4.0f,
            staffY + 8.0f, drawer.makeFont("Helvetica", 8));
        drawer.PSStaff(canvas, static_cast<float>(kLeft - 20), staffY,
            static_cast<float>(kLeft + (marks + 9.5) * kMarkSpacing), kSize);
        for (int i = 0; i < marks; ++i) {
            LMDynamics mark(LMDynamics::firstCode + i);
            mark.setPointSize(kSize);
            const auto x = static_cast<float>(kLeft + i * kMarkSpacing);
            mark.setx1(x);
            mark.sety1(staffY - 0.7f * kSize);
            mark.getExtendedEraseRect();
            mark.drawImage(context);
            // The image counts pixels from the top left, so y is flipped and lengths are doubled.
            // The area reaches 20 points to each side of x and from 4 to 24 points below staffY,
            // centred on the mark's y. For the first mark of font 0 that is left 100, top 60, 80
            // by 40 pixels. Marks stand 44 points apart, so neighbouring areas do not overlap.
            markAreas.emplace_back(font, QRect(static_cast<int>((x - kSize) * kPixelsPerPoint),
                static_cast<int>((page.height - staffY + 0.2 * kSize) * kPixelsPerPoint),
                static_cast<int>(2 * kSize * kPixelsPerPoint), static_cast<int>(kSize * kPixelsPerPoint)));
        }
        // Accidentals start one and a half columns after the last mark. They are not added to
        // markAreas, so only the golden comparison covers them.
        for (int i = 0; i <= LMMoveableAcc::lastCode - LMMoveableAcc::firstCode; ++i) {
            LMMoveableAcc accidental(LMMoveableAcc::firstCode + i);
            accidental.setPointSize(kSize);
            accidental.setx1(static_cast<float>(kLeft + (marks + 0.5 + i) * kMarkSpacing));
            accidental.sety1(staffY + 0.5f * kSize);
            accidental.getExtendedEraseRect();
            accidental.drawImage(context);
        }
    }
    // Areas were appended font by font, so the index divided by marks gives the font and the
    // remainder the mark. EXPECT lets one run report all blank marks.
    for (std::size_t i = 0; i < markAreas.size(); ++i)
        EXPECT_TRUE(test::hasInk(canvas.image(), markAreas[i].second))
            << "font " << i / marks << " drew nothing for code " << LMDynamics::firstCode + static_cast<int>(i % marks);
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "dynamics-sheet.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;

    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", kGoldenTolerance);
}

}  // namespace
}  // namespace tessarel
