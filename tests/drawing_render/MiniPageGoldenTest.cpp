// The set-up dialog's miniature page for a string quartet and piano layout:
// custom braces (a bracket over the four strings, a piano brace over staves 5
// and 6 nested inside a thin bracket over all six), cut time, two sharps and
// dotted barlines between the quartet and the piano. UPDATE_GOLDENS=1 rewrites
// the golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MiniPageView.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "settings/SetupController.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {


TEST(MiniPageGolden, CustomBracesAndCutTime)
{
    SetupController setup;
    setup.revert(0);
    setup.setStavesPerSystem(6);
    setup.setSystemsPerPage(2);
    setup.setMeasuresPerSystem(3);
    setup.setMeter(SetupController::typedCutTime, 2);
    setup.setKeySignature(2);
    for (int32_t staff = 0; staff < 6; ++staff)
        setup.setClef(staff, staff == 2 ? 12 : staff == 3 || staff == 5 ? 11 : 10);
    setup.setCurrentBrace(5);
    setup.setBraceGroup(0, 1, 1, 4);
    setup.setBraceGroup(1, 2, 1, 6);
    setup.setBraceGroup(2, 0, 5, 6);
    setup.setCurrentBarline(5);
    setup.setBarlineGroup(0, 0, 1, 4);
    setup.setBarlineGroup(1, 1, 4, 5);
    setup.setBarlineGroup(2, 0, 5, 6);
    MiniPageView preview(setup);
    ASSERT_TRUE(preview.setDimensions());

    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    QtImageCanvas canvas({MiniPageView::side, MiniPageView::side}, 4.0);
    ASSERT_TRUE(canvas.isValid());
    preview.draw(canvas, drawer);
    const auto file = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "mini-page-custom-braces.png";
    std::string error;
    ASSERT_TRUE(canvas.save(file, &error)) << error;
    test::expectMatchesGolden(file, std::filesystem::path(TESSAREL_TEST_DIR) / "golden");
}

}  // namespace
}  // namespace tessarel
