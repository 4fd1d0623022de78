// Renders two pages of slurs over notes, above and below, short and long, dotted,
// over a system break, over the page break and over three systems, with a free
// slur and a curve with its arrow, into PNGs at 2x in the test output folder and
// compares them with the golden images under golden/; UPDATE_GOLDENS=1 rewrites
// them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/lines/LMCurve.h"
#include "model/lines/LMSlur.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SlurScore.h"

namespace tessarel {
namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

constexpr double kPixelsPerPoint = 2.0;
constexpr double kGoldenTolerance = 0.01;

struct SlurSheet {
    // Three systems a page: measures 0-8 on page 1, 9-17 on page 2.
    test::SlurScore s {{{700.0f, 540.0f, 380.0f}, {700.0f, 540.0f, 380.0f}}, 3, 20.0f};
    std::vector<std::shared_ptr<LMNote>> notes;
    std::vector<std::shared_ptr<LMImage>> kept;

    LMNote* note(int32_t measure, float beat, int32_t steps)
    {
        notes.push_back(s.note(measure, beat, steps));
        return notes.back().get();
    }

    // A run of quarter notes from a measure and beat, one per beat.
    std::vector<LMNote*> run(int32_t measure, float beat, std::initializer_list<int32_t> steps)
    {
        std::vector<LMNote*> made;
        for (const int32_t step : steps) {
            made.push_back(note(measure, beat, step));
            beat += 1.0f;
            if (beat >= 4.0f) {
                beat -= 4.0f;
                ++measure;
            }
        }
        return made;
    }

    std::shared_ptr<LMSmartSlur> slur(const std::vector<LMNote*>& over)
    {
        auto made = std::make_shared<LMSmartSlur>();
        made->setQVScore(&s.score);
        made->setImageID(s.score.nextID());
        std::vector<LMImage*> list(over.begin(), over.end());
        made->transferNotes(list);
        made->setData();
        made->buildNextSlurs();
        made->calcCoords();
        made->setOtherData();
        made->getExtendedEraseRect();
        s.score.addSlurToScore(*made);
        s.score.measureMaster().measureAt(0, made->measureNum())->addImage(made);
        kept.push_back(made);
        return made;
    }

    ~SlurSheet()
    {
        for (const auto& image : kept)
            image->preRelease();
    }
};

void buildSheet(SlurSheet& sheet)
{
    // System 1: a rising phrase with stems up (slur below), a falling one with
    // stems down (slur above), and a dotted slur over a wide leap.
    sheet.slur(sheet.run(0, 0.0f, {-2, 0, 1, 3}));
    sheet.slur(sheet.run(1, 0.0f, {10, 9, 8, 6}));
    sheet.slur(sheet.run(2, 0.0f, {2, 9}))->setIsDottedLine(1);
    // Over the first system break.
    sheet.slur(sheet.run(2, 2.0f, {4, 5, 7, 8}));
    // System 2: a two-note slur and a phrase whose middle note rises high.
    sheet.slur(sheet.run(4, 0.0f, {3, 4}));
    sheet.slur(sheet.run(4, 2.0f, {1, 12, 2}));
    // Over three systems and the page break: measure 5 to measure 11.
    auto longer = sheet.run(5, 2.0f, {5, 6});
    auto middle = sheet.run(7, 0.0f, {7, 8});
    auto after = sheet.run(9, 1.0f, {6, 4});
    longer.insert(longer.end(), middle.begin(), middle.end());
    longer.insert(longer.end(), after.begin(), after.end());
    sheet.slur(longer);
    // Page 2: a slur below over a system break and a forced slur above.
    sheet.slur(sheet.run(11, 2.0f, {-1, 0, 1, 2}));
    auto forced = sheet.run(13, 0.0f, {0, 2, 4});
    auto slur = sheet.slur(forced);
    if (slur->direction() != 1)
        slur->flipSlurDirection();

    // A free slur and a curve with an arrow on page 2's last system.
    auto free = std::make_shared<LMSlur>();
    free->setQVScore(&sheet.s.score);
    free->setPointSize(20.0f);
    const float y = sheet.s.yAt(15, 12);
    free->setCoords(sheet.s.xAt(15, 0.5f), y, sheet.s.xAt(15, 2.0f), y + 18.0f);
    free->setx3(sheet.s.xAt(16, 0.0f));
    free->sety3(y);
    free->getExtendedEraseRect();
    sheet.s.score.measureMaster().measureAt(0, 15)->addImage(free);
    auto curve = std::make_shared<LMCurve>();
    curve->setQVScore(&sheet.s.score);
    curve->setPointSize(20.0f);
    curve->setLineWidth(1.0f);
    const float low = sheet.s.yAt(16, -6);
    curve->setCoords(sheet.s.xAt(16, 1.0f), low, sheet.s.xAt(16, 2.5f), low - 14.0f);
    curve->setx3(sheet.s.xAt(17, 1.0f));
    curve->sety3(low);
    curve->setHasArrow(true);
    curve->getExtendedEraseRect();
    sheet.s.score.measureMaster().measureAt(0, 16)->addImage(curve);
    sheet.kept.push_back(free);
    sheet.kept.push_back(curve);
}

void renderPage(SlurSheet& sheet, Drawer& drawer, int32_t index, const std::string& name)
{
    const Page& page = *sheet.s.pages[static_cast<std::size_t>(index)];
    const Size size {page.pageWidth(), page.pageHeight()};
    QtImageCanvas canvas(size, kPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    const DrawContext context {canvas, drawer, Rect {0, 0, size.width, size.height}, index};
    page.drawPage(context);
    EXPECT_TRUE(test::hasInk(canvas.image(), QRect(0, 0, static_cast<int>(size.width * kPixelsPerPoint),
                                                 static_cast<int>(size.height * kPixelsPerPoint))));
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / name;
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", kGoldenTolerance);
}

TEST(SlursSheet, SlursOverNotesAcrossSystemAndPageBreaksMatchTheGolden)
{
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Veyrand;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    SlurSheet sheet;
    buildSheet(sheet);
    renderPage(sheet, drawer, 0, "slurs-sheet-page1.png");
    renderPage(sheet, drawer, 1, "slurs-sheet-page2.png");
}

}  // namespace
}  // namespace tessarel
