// Renders every staff clef code, each followed by three sharps and three flats
// placed for it and by the same clef as a change inside the staff, into a PNG
// at 4x, checks that each cell put ink on the page and compares the sheet with
// the golden image under golden/; a second sheet shows time signatures and
// free-standing key signatures. UPDATE_GOLDENS=1 rewrites them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMMoveableClef.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {

constexpr float kSize = 24;
// Cells are measured in points: four columns make a page 600 points wide, which is 2400 pixels at
// kPixelsPerPoint.
constexpr double kCellWidth = 150;
constexpr double kCellHeight = 80;
constexpr int kColumns = 4;
constexpr double kPixelsPerPoint = 4;

// Registered during static initialisation, so the environment is in place before the tests run.
// GoogleTest takes ownership of it and deletes it; nothing here may.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

// Eight codes from 10 to 17 and twenty from 320 to 339, 28 in all. Their order fixes each clef's
// cell, so inserting one shifts the cells after it and calls for a new golden.
std::vector<int32_t> clefCodes()
{
    std::vector<int32_t> codes {10, 11, 12, 13, 14, 15, 16, 17};
    for (int32_t code = 320; code <= 339; ++code) {
        codes.push_back(code);
    }
    return codes;
}

// Stops at the first pixel that is not pure white, with alpha masked off. QRect's bottom and right
// are the last row and column inside it, hence the <= bounds.
bool hasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                return true;
            }
        }
    }
    return false;
}

// Font rasterisation drifts a little between machines; a moved clef moves far more.
constexpr double kGoldenTolerance = 0.01;

// Compares a saved PNG with the golden of the same file name. With UPDATE_GOLDENS set to exactly 1
// it copies the PNG over the golden and returns true with nothing compared. Otherwise a mismatch
// is recorded as a test failure here, so callers may ignore the result.
bool matchesGolden(const std::filesystem::path& png)
{
    const auto golden = std::filesystem::path(TESSAREL_TEST_DIR) / "golden" / png.filename();
    const char* update = std::getenv("UPDATE_GOLDENS");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(png, golden, std::filesystem::copy_options::overwrite_existing);
        return true;
    }
    QImage kept;
    QImage drawn;
    if (!kept.load(QString::fromStdString(golden.string())) || !drawn.load(QString::fromStdString(png.string()))) {
        ADD_FAILURE() << "no golden image at " << golden;
        return false;
    }
    const double share = test::differingShare(drawn, kept);
    EXPECT_LE(share, kGoldenTolerance) << "compare " << png << " with " << golden;
    return share <= kGoldenTolerance;
}

// Draws one cell per clef code with the given music font, then saves and checks the sheet. It must
// return void, because a failing ASSERT leaves the function with a bare return.
void renderAndCompare(int fontIndex, bool compare)
{
    const std::vector<int32_t> codes = clefCodes();
    // Rounds up so that a part-filled last row still gets its height: 28 codes give (28 + 3) / 4 =
    // 7 rows, a page 560 points high.
    const int rows = static_cast<int>((codes.size() + kColumns - 1) / kColumns);
    const Size page {kColumns * kCellWidth, rows * kCellHeight};
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = fontIndex;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(fontIndex);
    QtImageCanvas canvas(page, kPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    const DrawContext context {canvas, drawer, {0, 0, page.width, page.height}};
    const DrawerFont labelFont = drawer.makeFont("Helvetica", 7);
    std::vector<QRect> areas;
    for (std::size_t cell = 0; cell < codes.size(); ++cell) {
        const int32_t code = codes[cell];
        const double left = static_cast<double>(cell % kColumns) * kCellWidth;
        // Page y grows upward, so rows are counted down from the page height. Cell 5 is column 1
        // of row 1: left is 150, top is 560 - 80 = 480, and its staff is placed at y = 430.
        const double top = page.height - static_cast<double>(cell / kColumns) * kCellHeight;
        const auto x = static_cast<float>(left + 10);
        const auto y = static_cast<float>(top - 50);
        canvas.setFillColor(Color::black());
        drawer.placeCharAt(canvas, std::to_string(code) + " " + std::string(LMClef::typeName(code)),
            static_cast<float>(left + 4), static_cast<float>(top - 9), labelFont);
        drawer.PSStaff(canvas, x, y, x + 130, kSize);

        LMClef clef(code);
        clef.setPointSize(kSize);
        clef.setx1(x + kSize / 12.0f);
        clef.sety1(y);
        clef.drawImage(context);
        // Positive keys are sharps and negative ones flats. The offsets set the two signatures
        // side by side between the clef at the staff's start and the clef change at 120.
        for (const auto& [key, at] : {std::pair {3, 28.0f}, std::pair {-3, 58.0f}}) {
            LMKeySig signature;
            signature.setPointSize(kSize);
            signature.setKeySig(key);
            signature.setKSClefType(code);
            signature.setCoords(x + at, y + kSize / 2.0f, x + at, y + kSize / 2.0f);
            signature.calcWidth();
            // Comes after all the setters, since key, clef, size and position must be final before
            // the bounds are worked out and the signature is drawn.
            signature.getExtendedEraseRect();
            signature.drawImage(context);
        }
        // The same clef as a change has its code raised by 100, so 10 becomes 110 and 320 becomes
        // 420.
        LMMoveableClef change(code + 100);
        change.setPointSize(kSize);
        change.setCoords(x + 120, y + kSize / 2.0f, x + 120, y + kSize / 2.0f);
        change.getExtendedEraseRect();
        change.drawImage(context);

        // Turns page points into image pixels, whose y grows downward, and skips the top 12 points
        // so that the label's ink is not counted. For cell 5 this gives (560 - 480 + 12) * 4 =
        // 368, and with a height of 68 * 4 = 272 the area ends at 640, the cell's lower edge.
        const double pixelTop = (page.height - top + 12) * kPixelsPerPoint;
        areas.emplace_back(static_cast<int>(left * kPixelsPerPoint), static_cast<int>(pixelTop),
            static_cast<int>(kCellWidth * kPixelsPerPoint), static_cast<int>((kCellHeight - 12) * kPixelsPerPoint));
    }
    const QImage& image = canvas.image();
    for (std::size_t cell = 0; cell < codes.size(); ++cell) {
        EXPECT_TRUE(hasInk(image, areas[cell])) << codes[cell] << " drew nothing";
    }
    // The font index in the name keeps the two sheets, and their goldens, apart. The PNG is
    // written before any comparison, so it is there to look at when the comparison fails.
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("clef-sheet-font" + std::to_string(fontIndex) + ".png");
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;

    if (compare) {
        matchesGolden(png);
    }
}

// Bravura's glyph corrections put each clef on its line; the Veyrand sheet is
// kept for a look by eye only, as its clef glyphs' corrections are the font
// tables' and stand them lower.
TEST(ClefSheet, EveryClefWithItsKeySignaturesUnderBravuraMatchesTheGolden)
{
    // A failed ASSERT inside the first call ends that call alone, so the second sheet is still
    // drawn.
    renderAndCompare(MusicFontIndex::Bravura, true);
    renderAndCompare(MusicFontIndex::Veyrand, false);
}

// Time signatures of one to three terms, common and cut time, and free-standing
// key signatures and cancellations under treble and bass clefs, one per staff.
TEST(SignatureSheet, TimeAndFreeStandingKeySignaturesMatchTheGolden)
{
    struct Meter {
        int32_t num;
        int32_t type;
    };
    const std::vector<Meter> meters {{3, 4}, {12, 8}, {-34, 4}, {-33, 2}, {83, 328}, {2 + 80 + 4800, 8 + 320 + 12800},
        {83, 168}, {6, 16}};
    // The clef code goes both to the clef drawn on the staff and to the signature placed for it,
    // so the two agree.
    struct FreeKey {
        int32_t key;
        int32_t clef;
    };
    const std::vector<FreeKey> keys {{3, 10}, {-4, 10}, {103, 10}, {96, 10}, {2, 11}, {-2, 11}, {102, 11}, {98, 11}};
    // The eight meters fill the first two rows and the eight keys the next two, 16 cells in 4
    // rows. Adding a meter moves all the keys on by one cell.
    const std::size_t cells = meters.size() + keys.size();
    const int rows = static_cast<int>((cells + kColumns - 1) / kColumns);
    const Size page {kColumns * kCellWidth, rows * kCellHeight};
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    QtImageCanvas canvas(page, kPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    const DrawContext context {canvas, drawer, {0, 0, page.width, page.height}};
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const double left = static_cast<double>(cell % kColumns) * kCellWidth;
        const double top = page.height - static_cast<double>(cell / kColumns) * kCellHeight;
        const auto x = static_cast<float>(left + 10);
        const auto y = static_cast<float>(top - 50);
        canvas.setFillColor(Color::black());
        drawer.PSStaff(canvas, x, y, x + 130, kSize);
        if (cell < meters.size()) {
            LMClef clef(10);
            clef.setPointSize(kSize);
            clef.setx1(x + kSize / 12.0f);
            clef.sety1(y);
            clef.drawImage(context);
            LMTimeSig signature;
            signature.setPointSize(kSize);
            signature.setNum(meters[cell].num);
            signature.setTSType(meters[cell].type);
            signature.setCoords(x + 40, y + kSize / 2.0f, x + 40, y + kSize / 2.0f);
            signature.getExtendedEraseRect();
            signature.drawImage(context);
            continue;
        }
        // Key cells follow the meters, so cell 10 shows keys[2]; the continue above keeps smaller
        // cell numbers from reaching this subtraction.
        const FreeKey& key = keys[cell - meters.size()];
        LMClef clef(key.clef);
        clef.setPointSize(kSize);
        clef.setx1(x + kSize / 12.0f);
        clef.sety1(y);
        clef.drawImage(context);
        LMMoveableKeySig signature;
        signature.setPointSize(kSize);
        signature.setKeySig(key.key);
        signature.setKSClefType(key.clef);
        signature.setCoords(x + 40, y + kSize / 2.0f, x + 40, y + kSize / 2.0f);
        signature.getExtendedEraseRect();
        signature.drawImage(context);
    }
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "signature-sheet.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    // The golden comparison is the one check on what this sheet shows, so a run that updates the
    // goldens proves no more than that the page could be drawn and saved.
    matchesGolden(png);
}

}  // namespace
}  // namespace tessarel
