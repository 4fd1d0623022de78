// GMN imported and drawn: the first page of each, compared with a golden image
// looked at by eye. Published examples (the chords of a lead sheet in B flat;
// accidentals against a key of one sharp) and the project's own small files,
// one per family of tags (texts, dynamics, ranges, measures, marks, staves).
// UPDATE_GOLDENS=1 rewrites them.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {
namespace gmn_picture_test {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

struct Example {
    const char* file;    // below the corpus folder, or of this folder's files
    const char* golden;  // picture name
    bool own = false;    // one of this folder's files
};

class GmnPicture : public ::testing::TestWithParam<Example> {};

TEST_P(GmnPicture, FirstPageMatchesItsGolden)
{
    const Example example = GetParam();
    const std::filesystem::path corpus = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "gmn";
    const std::filesystem::path source
        = example.own ? std::filesystem::path(TESSAREL_TEST_DIR) / "files" / example.file : corpus / example.file;
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "the GMN corpus is not at " << corpus;
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    GuidoConverter converter;
    GmnImportError error;
    std::unique_ptr<ScoreView> score = converter.importScore(text.str(), &error);
    ASSERT_TRUE(score) << error.text();
    ASSERT_FALSE(score->pageList().empty());

    FontFinder fonts {FontManager::shared()};
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    const Page& page = *score->pageList().front();
    QtImageCanvas canvas({page.pageWidth(), page.pageHeight()}, 1.0);
    ASSERT_TRUE(canvas.isValid());
    page.drawPage({canvas, drawer, Rect {0, 0, page.pageWidth(), page.pageHeight()}, 0});
    const std::filesystem::path output = TESSAREL_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(output);
    const std::filesystem::path png = output / example.golden;
    std::string saveError;
    ASSERT_TRUE(canvas.save(png, &saveError)) << saveError;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden");
}

INSTANTIATE_TEST_SUITE_P(Examples, GmnPicture,
    ::testing::Values(Example {"gmn-examples/chord/chords.gmn", "gmn-chords.png"},
        Example {"gmn-examples/examples/accidentals.gmn", "gmn-accidentals.png"}));

INSTANTIATE_TEST_SUITE_P(TagFamilies, GmnPicture,
    ::testing::Values(Example {"texts.gmn", "gmn-texts.png", true}, Example {"dynamics.gmn", "gmn-dynamics.png", true},
        Example {"ranges.gmn", "gmn-ranges.png", true}, Example {"measures.gmn", "gmn-measures.png", true},
        Example {"marks.gmn", "gmn-marks.png", true}, Example {"staves.gmn", "gmn-staves.png", true}));

}  // namespace gmn_picture_test
}  // namespace
}  // namespace tessarel
