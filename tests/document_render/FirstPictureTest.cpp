// Draws a whole page of a piano score through the Qt back end into PNG and PDF,
// compares the PNG with the kept golden image (a few per cent of pixels may
// differ, for font and antialiasing drift), and checks object by object that
// nothing draws outside its cached bounds. UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "platform/graphics/PdfCanvas.h"
#include "tests/document_render/FirstPictureScore.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

// GoogleTest takes ownership of the registered environment and deletes it, so nothing here may.
// The initializer runs before main starts the tests, as registration must come before
// RUN_ALL_TESTS.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

// One pixel covers half a page point; the bounds test divides by this to turn pixel indices back
// into page points.
constexpr double pixelsPerPoint = 2.0;
// Share of pixels allowed to differ from the golden image.
constexpr double tolerance = 0.01;

// Only the folder of this path reaches the comparison, so changing the file name here alone has no
// effect.
const std::filesystem::path goldenFile = std::filesystem::path(TESSAREL_TEST_DIR) / "golden" / "first-picture.png";
const std::filesystem::path outputDir = TESSAREL_TEST_OUTPUT_DIR;

// GoogleTest builds a new fixture for each test, so no test sees another's score. The drawer is
// built from the fonts, so fonts must stay declared before it.
struct Rendering : ::testing::Test {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, withBravura()};
    test::PianoScore piano;

    // Static because the initializer of drawer calls it while the fixture is still being
    // constructed.
    static DrawingPreferences withBravura()
    {
        DrawingPreferences preferences;
        preferences.defaultFont = MusicFontIndex::Bravura;
        return preferences;
    }

    void SetUp() override
    {
        // Loads the same font that withBravura makes the default; keep the two in step.
        drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
        piano.score.measureNumberSettings().type = 1;
        piano.staff(0, 0).setSecondString("Piano");
        piano.staff(0, 0).getExtendedEraseRect();
        piano.addMusic();
    }

    Size pageSize() const { return {piano.page->pageWidth(), piano.page->pageHeight()}; }

    Rect wholePage() const { return {0, 0, piano.page->pageWidth(), piano.page->pageHeight()}; }
};

using test::inked;

TEST_F(Rendering, FirstPictureToPngAndPdfMatchesTheGolden)
{
    std::filesystem::create_directories(outputDir);
    QtImageCanvas canvas(pageSize(), pixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    piano.page->drawPage({canvas, drawer, wholePage(), 0});
    const std::filesystem::path png = outputDir / "first-picture.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;

    // The inner block destroys the PDF canvas before the file's size is read.
    const std::filesystem::path pdf = outputDir / "first-picture.pdf";
    {
        PdfCanvas pdfCanvas(pdf, pageSize());
        ASSERT_TRUE(pdfCanvas.isValid());
        piano.page->drawPage({pdfCanvas, drawer, wholePage(), 0});
        ASSERT_TRUE(pdfCanvas.finish(&error)) << error;
    }
    // The PDF's content is not compared; this floor only catches an empty or nearly empty file.
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

    test::expectMatchesGolden(png, goldenFile.parent_path(), tolerance);
}

// The formatter spaces the page: in every voice each note or rest that starts
// after the one before it stands clear of it (heads, dots and flags).
TEST_F(Rendering, FormattedNotesStandClearOfTheirNeighbours)
{
    for (const auto& voice : piano.score.voices()) {
        for (const auto& measure : voice) {
            // Reset for each measure, so notes on either side of a barline are not compared.
            const LMImage* previous = nullptr;
            for (const auto& image : measure->noteList()) {
                // Notes on the same beat are skipped, but previous still moves on: with beats 0,
                // 0, 1 the third note is measured against the second only.
                if (previous != nullptr && image->beatPos() != previous->beatPos()) {
                    const Rect before = Formatter::spacingRect(*previous);
                    // The gap runs from the right edge of one rectangle to the left edge of the
                    // next: if the first starts at 100 and is 12 wide, the next must start at
                    // 113.9 or later.
                    EXPECT_GE(Formatter::spacingRect(*image).x - (before.x + before.width), 1.9)
                        << "measure " << image->measureNum() << " at " << image->beatPos();
                }
                previous = image.get();
            }
        }
    }
    // Onsets come in time order from left to right.
    for (const auto& voice : piano.score.voices()) {
        for (const auto& measure : voice) {
            const auto& list = measure->noteList();
            // Starting at 1 makes empty and single-item lists pass without a comparison.
            for (std::size_t i = 1; i < list.size(); ++i) {
                EXPECT_LE(list[i - 1]->x1(), list[i]->x1());
            }
        }
    }
}

TEST_F(Rendering, NothingDrawsOutsideItsCachedBounds)
{
    // Draws one object alone on a fresh canvas, so every inked pixel belongs to it. The
    // expectations do not abort, so one run reports all the failing objects.
    const auto check = [&](LMImage& image, const std::string& what) {
        SCOPED_TRACE(what);
        QtImageCanvas canvas(pageSize(), pixelsPerPoint);
        image.drawImage({canvas, drawer, wholePage(), 0});
        const QImage& picture = canvas.image();
        const Rect bounds = image.imageBounds();
        int outside = 0;
        int ink = 0;
        Rect inkBounds;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (!inked(picture.pixel(x, y))) {
                    continue;
                }
                ++ink;
                // Pixel centre in page points (y upwards), with one pixel of slack.
                const double px = (x + 0.5) / pixelsPerPoint;
                // Image rows count downwards, so y is flipped: on a page 800 points high, row 0
                // lies at 799.75.
                const double py = piano.page->pageHeight() - (y + 0.5) / pixelsPerPoint;
                // The first inked pixel starts the box and later ones widen it; it serves only the
                // failure message.
                inkBounds = ink == 1 ? Rect {px, py, 0, 0} : inkBounds.united(Rect {px, py, 0.001, 0.001});
                const double slack = 1.0 / pixelsPerPoint;
                // With a left bound of 100, a pixel centre at 99.75 passes and one at 99.25 counts
                // as outside.
                if (px < bounds.minX() - slack || px > bounds.maxX() + slack || py < bounds.minY() - slack ||
                    py > bounds.maxY() + slack) {
                    ++outside;
                }
            }
        }
        // An object that drew nothing would otherwise pass the bounds check.
        EXPECT_GT(ink, 0);
        EXPECT_EQ(outside, 0) << "bounds " << toString(bounds) << " ink " << toString(inkBounds);
    };
    // Counts on across voices and measures, so each label names one object.
    int index = 0;
    for (const auto& voice : piano.score.voices()) {
        for (const auto& measure : voice) {
            for (const auto& image : measure->noteList()) {
                check(*image, "object " + std::to_string(index++) + " code " + std::to_string(image->routineCode()) +
                                  " in measure " + std::to_string(image->measureNum()));
            }
        }
    }
    for (System* system : piano.systems) {
        for (const auto& staff : system->staffList()) {
            check(*staff, "staff " + std::to_string(staff->staffNum()));
        }
        for (const auto& clef : system->clefList()) {
            check(*clef, "clef");
        }
    }
    for (const auto& info : piano.score.mInfoList()) {
        // Entries without a time signature object are passed over.
        if (info->timeSigObject()) {
            for (const auto& signature : info->timeSigObject()->timeSigList()) {
                check(*signature, "time signature");
            }
        }
    }
}

}  // namespace
}  // namespace tessarel
