// The first page of a new piano score as the set-up builds it, before any
// formatting: four systems of a treble and a bass staff under a brace, two
// sharps at every system start, 3/4 at the first measure, the first system
// indented with the full label and the later ones with the short one, and the
// page number. UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Controller.h"
#include "document/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "settings/SetupController.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

TEST(NewScorePicture, FirstPageOfANewPianoScore)
{
    SetupController dialog;
    dialog.setPages(2);
    dialog.setSystemsPerPage(4);
    dialog.setStavesPerSystem(2);
    dialog.setMeasuresPerSystem(4);
    dialog.setMeter(3, 4);
    dialog.setKeySignature(2);
    dialog.setClef(0, 10);
    dialog.setClef(1, 11);
    dialog.setBraceType(0);
    dialog.setIndentFirstSystem(true);
    dialog.setUseAbbreviatedStaffLabels(true);
    dialog.setLabels(0, "", "Piano", "", "Pno.");
    Controller controller;
    ScoreView score {&controller};
    score.initVars();
    score.setShouldDrawButtons(false);
    score.createAllPages(dialog);
    ASSERT_EQ(score.pageList().size(), 2u);
    const Page& page = *score.pageList()[0];

    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    constexpr double pixelsPerPoint = 1.5;
    const Size size {page.pageWidth(), page.pageHeight()};
    QtImageCanvas canvas(size, pixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    page.drawPage({canvas, drawer, Rect {0, 0, size.width, size.height}, 0});
    const std::filesystem::path outputDir = TESSAREL_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(outputDir);
    const std::filesystem::path png = outputDir / "new-score-page.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", 0.03);
}

}  // namespace
}  // namespace tessarel
