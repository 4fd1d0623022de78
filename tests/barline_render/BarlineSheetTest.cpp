// Renders every system barline kind through two staves, in the normal, gap
// (mensurstrich) and tick styles, into a PNG at 4x in the test output folder,
// checks that each drawn kind put ink on the page and compares the sheet with the
// golden image under golden/; UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/pages/LMSystemBarline.h"
#include "model/signs/LMBarline.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

// Given to the staves and to the system barline alike, so lines and barlines are drawn to one
// scale.
constexpr float kSize = 24;
constexpr double kMargin = 60;
// Ten codes make the page 60 + 10 * 64 + 10 = 710 points wide, and three styles of 150 make it 450
// high.
constexpr double kColumnWidth = 64;
constexpr double kRowHeight = 150;
constexpr double kPixelsPerPoint = 4;

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

// Stops at the first inked pixel. QRect's bottom() and right() are the last row and column inside
// the rectangle, hence the inclusive comparisons; an empty rectangle yields false. The area must
// lie within the image, because pixel() is not defined for coordinates outside it.
bool hasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (test::inked(image.pixel(x, y)))
                return true;
    return false;
}

TEST(BarlineSheet, EveryKindInEveryStyle)
{
    const std::vector<int32_t> codes {19, 22, 24, 25, 26, 27, 28, 29, 31, 32};
    // One line of the sheet for each style, from the top down. The names serve both as labels on
    // the page and in failure messages.
    const std::vector<std::pair<int32_t, std::string>> styles {
        {LMSystemBarline::ByKind, "normal"}, {LMSystemBarline::Mensurstrich, "gaps"}, {LMSystemBarline::Tick, "tick"}};
    const Size page {kMargin + static_cast<double>(codes.size()) * kColumnWidth + 10,
        static_cast<double>(styles.size()) * kRowHeight};
    FontFinder fonts(FontManager::shared());
    Drawer drawer(fonts);
    QtImageCanvas canvas(page, kPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    const DrawContext context {canvas, drawer, Rect {0, 0, page.width, page.height}};
    const DrawerFont labelFont = drawer.makeFont("Helvetica", 8);

    test::ScoreFixture fixture(2);
    std::vector<QRect> inkedAreas;
    std::vector<std::string> names;
    for (std::size_t row = 0; row < styles.size(); ++row) {
        const double top = page.height - static_cast<double>(row) * kRowHeight;
        const auto system = fixture.addSystem({0, 1});
        const auto& staves = system->staffList();
        for (std::size_t i = 0; i < staves.size(); ++i) {
            staves[i]->setPointSize(kSize);
            staves[i]->setx1(static_cast<float>(kMargin - 20));
            staves[i]->setx2(static_cast<float>(page.width - 5));
            // The two staves of a line get their y1 at 60 and 115 points under its top.
            staves[i]->sety1(static_cast<float>(top - 60 - 55 * static_cast<double>(i)));
        }
        canvas.setFillColor(Color::black());
        canvas.setStrokeColor(Color::black());
        drawer.placeCharAt(canvas, styles[row].second, 4.0f, static_cast<float>(top - 40), labelFont);
        for (const auto& staff : staves)
            drawer.PSStaff(canvas, staff->x1(), staff->y1(), staff->x2(), kSize);

        // Taken from the first entry of the system's spine, so the new system must already have
        // one.
        LMSystemBarline& barline = *system->systemSpine().front()->barline();
        barline.setPointSize(kSize);
        // Empties the list first, so that the span added below is the only one the system barline
        // holds.
        barline.setBarlineList({});
        barline.setBlType(styles[row].first);
        // A single span serves the whole line. Each column changes its code and draws it at once,
        // so nothing may put off reading the span until later.
        auto span = std::make_shared<LMBarline>();
        span->setStartStaff(0);
        span->setEndStaff(1);
        barline.addBarline(span);
        for (std::size_t column = 0; column < codes.size(); ++column) {
            // The first column is at 60 + 0.6 * 64 = 98.4 and the tenth at 674.4, short of the
            // staff's end at 705.
            const double x = kMargin + (static_cast<double>(column) + 0.6) * kColumnWidth;
            span->setRoutineCode(codes[column]);
            // The position goes to the system barline, not to the span that is drawn.
            barline.setX1(static_cast<float>(x));
            canvas.setFillColor(Color::black());
            canvas.setStrokeColor(Color::black());
            if (row == 0)
                drawer.placeCharAt(canvas, std::to_string(codes[column]), static_cast<float>(x - 8),
                    static_cast<float>(top - 16), labelFont);
            span->drawImage(context);
            // Invisible barlines draw nothing in any style.
            if (codes[column] != LMBarline::noBarlineCode) {
                const double pixelLeft = (x - 0.45 * kColumnWidth) * kPixelsPerPoint;
                // Image rows count downwards while page y grows upwards, so the line's top is
                // subtracted from the page height. For the second line that is (450 - 300 + 24) *
                // 4 = 696.
                const double pixelTop = (page.height - top + 24) * kPixelsPerPoint;
                inkedAreas.emplace_back(static_cast<int>(pixelLeft), static_cast<int>(pixelTop),
                    static_cast<int>(0.5 * kColumnWidth * kPixelsPerPoint), static_cast<int>(30 * kPixelsPerPoint));
                // Pushed together with the area above, so one index finds both; adding to one list
                // alone would put wrong names in the messages.
                names.push_back(styles[row].second + " " + std::to_string(codes[column]));
            }
        }
    }
    // Runs on the finished image. EXPECT lets the remaining entries be reported and the sheet
    // still be saved after a failure.
    for (std::size_t index = 0; index < names.size(); ++index)
        EXPECT_TRUE(hasInk(canvas.image(), inkedAreas[index])) << names[index] << " drew nothing";
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "barline-sheet.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden");
}

}  // namespace
}  // namespace tessarel
