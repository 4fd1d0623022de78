// Files of the MusicXML test suite imported and drawn: the first page of each,
// compared with a golden image looked at by eye (pitches over the range of the
// treble staff with their accidentals; chords; tuplets), and real scores on
// the pages they lay out (a string quartet on A4 at 20-point staves, a song
// of three verses on a page of 15-point staves). UPDATE_GOLDENS=1 rewrites them.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interchange/musicxml/XMLConverter.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {
namespace musicxml_picture_test {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

struct Example {
    const char* corpus;  // the corpus folder
    const char* file;    // below the corpus folder
    const char* golden;  // picture name
};

class MusicXMLPicture : public ::testing::TestWithParam<Example> {};

TEST_P(MusicXMLPicture, FirstPageMatchesItsGolden)
{
    const Example example = GetParam();
    const std::filesystem::path corpus = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / example.corpus;
    const std::filesystem::path source = corpus / example.file;
    if (!std::filesystem::exists(source))
        GTEST_SKIP() << "the MusicXML corpus is not at " << corpus;
    std::ifstream in(source, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::unique_ptr<ScoreView> score = XMLConverter::importBytes(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(score) << error;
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

INSTANTIATE_TEST_SUITE_P(Examples, MusicXMLPicture,
    ::testing::Values(Example {"musicxml", "01a-Pitches-Pitches.xml", "musicxml-pitches.png"},
        Example {"musicxml", "21c-Chords-ThreeNotesDuration.xml", "musicxml-chords.png"},
        Example {"musicxml", "23a-Tuplets.xml", "musicxml-tuplets.png"},
        Example {"musicxml-real", "Mozart_String_Quartet_in_G_K._387_1st_Mvmnt_excerpt.musicxml",
            "musicxml-real-quartet.png"},
        Example {"musicxml-real", "Land_der_Berge.musicxml", "musicxml-real-song.png"}));

}  // namespace musicxml_picture_test
}  // namespace
}  // namespace tessarel
