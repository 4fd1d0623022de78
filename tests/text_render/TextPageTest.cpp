// Draws a page of a piano score with its texts through the Qt back end: a
// running header, the title and composer, two tempo texts with their note
// symbols, a rich-text expression in two fonts and a Max text in its box. The
// PNG is compared with the kept golden image. UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/text/LMDimText.h"
#include "model/text/LMHeaderText.h"
#include "model/text/LMMaxText.h"
#include "model/text/LMTempoText.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/document_render/FirstPictureScore.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

constexpr double pixelsPerPoint = 2.0;
constexpr double tolerance = 0.01;

struct TextPage : ::testing::Test {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, withBravura()};
    test::PianoScore piano;

    static DrawingPreferences withBravura()
    {
        DrawingPreferences preferences;
        preferences.defaultFont = MusicFontIndex::Bravura;
        return preferences;
    }

    void SetUp() override
    {
        drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
        piano.addMusic();
    }

    // A text whose frame's lower left corner is (x, y), in one font.
    template <class T>
    std::shared_ptr<T> place(std::string_view string, const LabelFont& font, float x, float y, float width,
        TextAlignment alignment = TextAlignment::Left)
    {
        auto text = std::make_shared<T>();
        text->initTextFrameInView({x + 6.0, y + 36.0, width, 18.0}, 0, font, Colour::black());
        text->setString(string);
        text->setAlignment(alignment);
        text->resetCoords();
        text->setFrameOrigin(x, y);
        text->setCoords();
        return text;
    }
};

TEST_F(TextPage, TitleHeaderTempoRichAndMaxTextsMatchTheGolden)
{
    ScoreView& score = piano.score;
    score.addHeaderText(place<LMHeaderText>("Sonatina in G \xE2\x80\x94 draft", {"Helvetica", 9.0f}, 72, 770, 200));
    place<LMText>("Sonatina in G", {"Times", 26.0f}, 72, 728, 488, TextAlignment::Center)->attachToScore(&score);
    place<LMText>("Muzio Clementi", {"Times", 12.0f}, 72, 706, 488, TextAlignment::Right)->attachToScore(&score);

    const auto allegro = place<LMTempoText>("120", {"Helvetica", 12.0f}, 112, 684, 40);
    allegro->setMeasureNum(0);
    allegro->attachToScore(&score);
    const auto meno = place<LMTempoText>("88", {"Helvetica", 12.0f}, 330, 504, 40);
    meno->setTempoType(4);
    meno->setMeasureNum(4);
    meno->attachToScore(&score);

    auto expression = place<LMDimText>("", {"Times", 14.0f}, 196, 522, 200);
    TextStyle italic {"Times", 15.0f, false, true, Colour::black()};
    expression->text().setPlainText("dolce ", italic);
    expression->text().append("e cantabile", TextStyle {"Helvetica", 11.0f, true, false,
                                                 Colour::calibratedRGB(0.6f, 0.0f, 0.0f, 1.0f)});
    expression->resetCoords();
    expression->setFrameOrigin(196, 522);
    expression->setCoords();
    expression->attachToScore(&score);

    const auto max = place<LMMaxText>("play 1;\nfade 2", {"Helvetica", 10.0f}, 400, 340, 60);
    max->LMImage::setPointSize(24.0f);
    max->setBeatPos(2.5f);
    max->resetCoords();
    max->setFrameOrigin(400, 340);
    max->setCoords();
    max->attachToScore(&score);

    const Size pageSize {piano.page->pageWidth(), piano.page->pageHeight()};
    const Rect wholePage {0, 0, piano.page->pageWidth(), piano.page->pageHeight()};
    QtImageCanvas canvas(pageSize, pixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    piano.page->drawPage({canvas, drawer, wholePage, 0});
    const std::filesystem::path png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "text-page.png";
    std::filesystem::create_directories(png.parent_path());
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", tolerance);
}

}  // namespace
}  // namespace tessarel
