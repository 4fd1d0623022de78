// Renders a page of the graphics anchored point by point: solid and dotted
// five-point slurs, free graphics (open with arrows, closed and filled,
// smoothed, dashed) and the five pedal-line types, each with change humps,
// running over system breaks (one over three systems), into a PNG at 2x in the
// test output folder and compares it with the golden image under golden/;
// UPDATE_GOLDENS=1 rewrites it.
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
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMSlur5.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

// The variable exists so that registration runs during static initialization, before the tests
// start. Googletest takes ownership of the environment, so it must not be deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

constexpr double kPointSheetPixelsPerPoint = 2.0;
constexpr double kPointSheetTolerance = 0.01;

// Nine systems of three measures (0-26) on one page, each with its lyric line.
std::vector<std::vector<float>> pointSheetPages()
{
    std::vector<float> systems;
    // The values step down from 720 by 80, so the ninth is 720 - 80 * 8 = 80.
    for (int i = 0; i < 9; ++i)
        systems.push_back(720.0f - 80.0f * static_cast<float>(i));
    return {systems};
}

// Collects the graphics and their captions on one split score. The order of use matters: place the
// graphics, call refresh, draw the page, then draw the labels over it, since the labels are kept
// here and are not part of the score.
struct PointSheet {
    test::SplitScore s {pointSheetPages(), 3, 16.0f};
    // Filled in the order of placing; refresh walks this list, so a graphic left out of it is not
    // refreshed.
    std::vector<std::shared_ptr<LMImage>> kept;
    struct Label {
        float x;
        float y;
        std::string text;
    };
    std::vector<Label> labels;

    PointSheet()
    {
        for (System* system : s.systems)
            system->createButtons();
    }

    // A point in musical terms. The slurs take these values as they are, while shape turns the
    // points after the second into page coordinates through the score's xAt and yAt.
    struct At {
        int32_t measure;
        float beat;
        int32_t steps;
    };

    // The first two points go in through place, the third and the two E points through setters.
    // The array parameter rejects a list of six at compile time, but a shorter list would compile
    // and leave the missing points at measure 0, beat 0, step 0.
    std::shared_ptr<LMSlur5> slur5(const At (&p)[5], bool dotted, const std::string& label, bool labelAbove)
    {
        auto slur = s.place<LMSlur5>(LMSlur5::slur5Code, p[0].measure, p[0].beat, p[0].steps, p[1].measure,
            p[1].beat, p[1].steps);
        slur->setMeasureNum3(p[2].measure);
        slur->setBeatPos3(p[2].beat);
        slur->setSteps3(p[2].steps);
        slur->setMeasureNumE1(p[3].measure);
        slur->setBeatPosE1(p[3].beat);
        slur->setStepsE1(p[3].steps);
        slur->setMeasureNumE2(p[4].measure);
        slur->setBeatPosE2(p[4].beat);
        slur->setStepsE2(p[4].steps);
        slur->setIsDottedLine(dotted ? 1 : 0);
        // Both adjustments wait until the five points are set, and the erase rectangle is read
        // after them, so the label follows the finished shape.
        slur->adjustToSpine();
        slur->adjustToStaff();
        kept.push_back(slur);
        const Rect bounds = slur->getEraseRect();
        // Page y grows upwards: a label above sits 8 points under the rectangle's top edge, one
        // below sits 2 points over its bottom edge.
        labels.push_back(
            {slur->x1(), static_cast<float>(labelAbove ? bounds.y + bounds.height - 8.0 : bounds.y + 2.0), label});
        return slur;
    }

    // Needs at least two points, because p[0] and p[1] are read without a check. The rest are
    // appended in order: the three-point triangle runs the loop once, for its last corner.
    std::shared_ptr<LMFreeGraphic> shape(std::initializer_list<At> points, int32_t type, const std::string& label)
    {
        const At* p = points.begin();
        auto graphic = s.place<LMFreeGraphic>(
            LMFreeGraphic::freeGraphicCode, p[0].measure, p[0].beat, p[0].steps, p[1].measure, p[1].beat, p[1].steps);
        graphic->setGraphicsType(type);
        for (const At* q = p + 2; q != points.end(); ++q)
            graphic->addNewPoint({s.xAt(q->measure, q->beat), s.yAt(q->measure, q->steps)});
        kept.push_back(graphic);
        labels.push_back({graphic->x1(), s.yAt(p[0].measure, -8), label});
        return graphic;
    }

    // The two ends may lie in different systems, so the second staff is looked up from m2. Going
    // from measure 7 to 9, the line starts in system 2 (7 / 3) and ends in system 3 (9 / 3).
    std::shared_ptr<LMExtendedPedal> pedal(
        int32_t type, int32_t m1, float b1, int32_t m2, float b2, std::initializer_list<std::pair<int32_t, float>> marks)
    {
        auto line = s.place<LMExtendedPedal>(LMGraphics::pedalLineCode, m1, b1, 0, m2, b2, 0);
        line->setPedalType(type);
        line->setStaffAssoc2(&s.staffOf(m2));
        line->setLineWidth(1.0f);
        line->adjustToStaff();
        // The line is handed to the score as a split graphic after both staves are known, and the
        // marks are added after that.
        s.score.addSplitGraphic(*line);
        for (const auto& [measure, beat] : marks)
            line->addNewPoint(measure, beat, s.xAt(measure, beat));
        kept.push_back(line);
        labels.push_back({line->x1(), line->y1() - 14.0f, "pedal type " + std::to_string(type)});
        return line;
    }

    // The returned rectangles are dropped, so the calls matter just for what they do to the
    // graphics. The test makes them once the sheet is full and before it draws.
    void refresh()
    {
        for (const auto& image : kept)
            image->getExtendedEraseRect();
    }
};

void addPointSheetShapes(PointSheet& sheet)
{
    // System 0: a solid and a dotted five-point slur, each a phrase of two bows.
    sheet.slur5({{0, 0.3f, 10}, {0, 1.3f, 14}, {0, 2.4f, 11}, {0, 3.2f, 15}, {1, 0.6f, 12}}, false, "slur5", true);
    sheet.slur5(
        {{1, 1.4f, -3}, {1, 2.5f, -7}, {1, 3.5f, -4}, {2, 0.8f, -8}, {2, 2.2f, -3}}, true, "slur5 dotted", false);
    // Five points packed between beats 2.5 and 3.8 of one measure. The empty label is skipped when
    // the captions are drawn.
    sheet.slur5({{2, 2.5f, 10}, {2, 2.9f, 13}, {2, 3.3f, 10}, {2, 3.5f, 12}, {2, 3.8f, 10}}, false, "", true);
    // System 1: open polyline with an end arrow, closed filled triangle,
    // smoothed curve with both arrows, dashed zigzag.
    sheet.shape({{3, 0.2f, 10}, {3, 1.0f, 14}, {3, 1.8f, 10}, {3, 2.6f, 16}}, LMFreeGraphic::endArrowFlag,
        "polyline");
    // Type 0 sets none of the flags; closing and filling are done on the returned graphic, since
    // shape has no parameters for them.
    auto triangle = sheet.shape({{3, 3.0f, -2}, {4, 0.2f, 4}, {4, 1.2f, -2}}, 0, "closed, filled");
    triangle->setIsClosed(true);
    triangle->setFillMethod(2);
    triangle->setFillColor(Colour::calibratedWhite(0.75f, 1.0f));
    sheet.shape({{4, 1.8f, 10}, {4, 2.6f, 16}, {4, 3.4f, 10}, {5, 0.4f, 15}, {5, 1.2f, 11}},
        LMFreeGraphic::curveFlag | LMFreeGraphic::startArrowFlag | LMFreeGraphic::endArrowFlag, "curve");
    auto dashed = sheet.shape({{5, 1.8f, -2}, {5, 2.3f, 3}, {5, 2.8f, -2}, {5, 3.3f, 3}}, 0, "dashed");
    dashed->setIsDottedLine(1);
}

void addPointSheetPedals(PointSheet& sheet)
{
    // Systems 2-8 (measures 6-26): each type over a system break, type 2 over three systems.
    sheet.pedal(0, 7, 1.0f, 9, 2.0f, {{8, 2.0f}});
    sheet.pedal(1, 10, 1.0f, 12, 1.0f, {{11, 0.0f}});
    // Measure 13 is in system 4 and 18 in system 6. Of the marks, 14 falls in system 4, and 16 and
    // 17 in system 5, so the middle system has humps with neither end of the line.
    sheet.pedal(2, 13, 0.0f, 18, 1.0f, {{14, 2.0f}, {16, 0.0f}, {17, 3.0f}});
    sheet.pedal(3, 19, 0.0f, 21, 2.0f, {{20, 0.0f}, {20, 2.0f}});
    sheet.pedal(4, 22, 1.0f, 24, 2.0f, {{23, 1.0f}});
}

TEST(PointGraphicsSheet, SlursShapesAndPedalLinesMatchTheGolden)
{
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    // The default font is chosen before the drawer is made from the preferences, and the glyphs of
    // that same font are loaded before anything is drawn.
    preferences.defaultFont = MusicFontIndex::Veyrand;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    PointSheet sheet;
    addPointSheetShapes(sheet);
    addPointSheetPedals(sheet);
    sheet.refresh();

    const Page& page = *sheet.s.pages.front();
    const Size size {page.pageWidth(), page.pageHeight()};
    QtImageCanvas canvas(size, kPointSheetPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    page.drawPage({canvas, drawer, Rect {0, 0, size.width, size.height}, 0});
    const DrawerFont labelFont = drawer.makeFont("Helvetica", 6);
    // Set here so that the captions do not depend on the fill colour left by drawing the page.
    canvas.setFillColor(Color::black());
    for (const auto& label : sheet.labels)
        if (!label.text.empty())
            drawer.placeCharAt(canvas, label.text, label.x, label.y, labelFont);
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "point-graphics-sheet.png";
    std::string error;
    // The comparison gets a path rather than the image, so the file must be written first; a
    // failed save ends the test with its error text.
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", kPointSheetTolerance);
}

}  // namespace
}  // namespace tessarel
