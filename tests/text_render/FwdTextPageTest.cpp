// Draws a page of a piano score with the five kinds of timed-action text
// through the Qt back end: a locked group text lasting its library entry, a
// locked loop text running onto the next system up to its stop text, a plain
// text of three lines lasting one and a half beats, a second plain text and
// the stop text, each in its frame with its beat marker. The PNG is compared
// with the kept golden image. UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "document/follower/GFWDController.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMKillFwdText.h"
#include "model/text/LMLFwdText.h"
#include "model/text/LMPFwdText.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/document_render/FirstPictureScore.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {
namespace fwd_text_page {

// The folder's Qt environment is registered once, by the text page test.
constexpr double pixelsPerPoint = 2.0;
constexpr double tolerance = 0.01;

struct FwdTextPage : ::testing::Test {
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

    // An action text of a kind above the top staff at a beat of a measure, as
    // the text tools place them.
    template <class T>
    std::shared_ptr<T> action(std::string_view string, int32_t measure, float beat, float above)
    {
        ScoreView& score = piano.score;
        auto text = std::make_shared<T>();
        const int32_t code = text->routineCode();
        LMStaff& staff = *score.findSystemFromMeasure(measure)->findGlobalStaff(0);
        const float x = staff.x1() + score.spineFromMeasure(measure)->getBeatPos(beat);
        const float y = staff.y1() + above;
        text->initTextFrameInView({x, y, 64.0, 14.0}, 0, LabelFont {"Helvetica", 10.0f}, Colour::black());
        text->setRoutineCode(code);
        text->setQVScore(&score);
        text->setStaffAssoc(&staff);
        text->setMeasureNum(measure);
        text->setBeatPos(beat);
        text->setString(string);
        text->resetCoords();
        text->setFrameOrigin(x, y);
        text->setCoords();
        text->attachToScore(&score);
        // Placed: its beat and its height in steps above the staff.
        text->calcOffsets();
        return text;
    }
};

TEST_F(FwdTextPage, TheFiveKindsOfActionTextMatchTheGolden)
{
    piano.controller.gfwdController()->appendNewGFWD("g1", "1 x\n1 y", GFWDController::GroupType);
    auto group = action<LMGFwdText>("g1", 0, 0.0f, 34.0f);
    group->setIsLocked(true);
    auto loop = action<LMLFwdText>("L1*2", 1, 2.0f, 34.0f);
    loop->setIsLocked(true);
    auto plain = action<LMFwdText>("1 a\n0.5 b\nword", 3, 0.0f, 34.0f);
    auto second = action<LMPFwdText>("note on", 4, 1.0f, 34.0f);
    auto stop = action<LMKillFwdText>("0 L1", 5, 2.0f, 34.0f);
    for (LMFwdText* text : std::initializer_list<LMFwdText*> {group.get(), loop.get(), plain.get(), stop.get()})
        text->calcFWDDuration();
    EXPECT_FLOAT_EQ(group->fwdDuration(), 2.0f);
    EXPECT_FLOAT_EQ(plain->fwdDuration(), 1.5f);
    EXPECT_FLOAT_EQ(second->fwdDuration(), 4.0f);
    EXPECT_FLOAT_EQ(loop->fwdDuration(), 16.0f) << "from beat 2 of the second measure to the stop text";
    EXPECT_EQ(loop->measureNum2(), 5);

    const Size pageSize {piano.page->pageWidth(), piano.page->pageHeight()};
    const Rect wholePage {0, 0, piano.page->pageWidth(), piano.page->pageHeight()};
    QtImageCanvas canvas(pageSize, pixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    piano.page->drawPage({canvas, drawer, wholePage, 0});
    const std::filesystem::path png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "fwd-text-page.png";
    std::filesystem::create_directories(png.parent_path());
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", tolerance);
}

}  // namespace fwd_text_page
}  // namespace
}  // namespace tessarel
