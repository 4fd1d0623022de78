// Renders two pages of a score carrying every line type (0-31) and every kind of
// two-point graphic (boxes, ovals, arpeggio, braces, divider, measure rest,
// hairpins, trill and octava lines, free beams and tuplets), with lines, trills,
// octavas and hairpins running over a system break and over the page break,
// into PNGs at 2x in the test output folder and compares them with the golden
// images under golden/; UPDATE_GOLDENS=1 rewrites them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SplitScore.h"

namespace tessarel {
namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

constexpr double kPixelsPerPoint = 2.0;
constexpr double kGoldenTolerance = 0.01;

// Nine systems on the first page (measures 0-26), four on the second (27-38).
std::vector<std::vector<float>> sheetPages()
{
    std::vector<float> first;
    for (int i = 0; i < 9; ++i)
        first.push_back(720.0f - 80.0f * static_cast<float>(i));
    return {first, {720.0f, 640.0f, 560.0f, 480.0f}};
}

struct Label {
    int32_t page;
    float x;
    float y;
    std::string text;
};

struct Sheet {
    test::SplitScore s {sheetPages(), 3, 16.0f};
    std::vector<std::shared_ptr<LMImage>> kept;
    std::vector<Label> labels;

    template <class Graphic = LMGraphics>
    std::shared_ptr<Graphic> add(int32_t code, int32_t m1, float b1, int32_t s1, int32_t m2, float b2, int32_t s2,
        const std::string& label = {})
    {
        auto graphic = s.place<Graphic>(code, m1, b1, s1, m2, b2, s2);
        kept.push_back(graphic);
        if (!label.empty()) {
            // Above what stands over the staff, below what stands under it.
            const bool over = std::max(s1, s2) >= 8;
            const float y = over ? std::max(graphic->y1(), graphic->y2()) + 5.0f
                                 : std::min(graphic->y1(), graphic->y2()) - 10.0f;
            labels.push_back({s.score.pageIndexOfMeasure(m1), std::min(graphic->x1(), graphic->x2()), y, label});
        }
        return graphic;
    }

    void refresh()
    {
        for (const auto& image : kept)
            image->getExtendedEraseRect();
    }
};

// Each of the 32 line types, three above and three below the staff of systems 0-5.
void addLineTypes(Sheet& sheet)
{
    for (int32_t type = 0; type < LMGraphics::lineTypeCount; ++type) {
        const int32_t system = type / 6;
        const int32_t slot = type % 6;
        const int32_t measure = system * 3 + slot % 3;
        const bool above = slot < 3;
        // Glissandi climb; the others keep one height.
        const bool climbs = type == 8 || type == 17;
        const int32_t from = above ? 12 : -6;
        const int32_t to = climbs ? from + 4 : from;
        auto line = sheet.add(LMGraphics::lineCode, measure, 0.3f, from, measure, 3.6f, to);
        line->setTheLineType(type);
        sheet.labels.push_back({0, line->x1() - 4.0f, above ? line->y1() + 10.0f : line->y1() - 14.0f,
            "type " + std::to_string(type)});
    }
}

void addKinds(Sheet& sheet)
{
    // System 6 (measures 18-20): boxes, ovals and dashes; braces; arpeggio; measure rest.
    sheet.add(LMGraphics::rectangleCode, 18, 0.2f, 10, 18, 1.6f, 14, "frame");
    auto filled = sheet.add(LMGraphics::ovalCode, 18, 2.0f, 10, 18, 3.6f, 14, "oval 2");
    filled->setFillMethod(2);
    filled->setFillColor(Colour::calibratedWhite(0.8f, 1.0f));
    auto fillOnly = sheet.add(LMGraphics::rectangleCode, 19, 0.2f, 10, 19, 1.6f, 14, "fill");
    fillOnly->setFillMethod(1);
    fillOnly->setFillColor(Colour::calibratedWhite(0.6f, 1.0f));
    auto dashed = sheet.add(LMGraphics::ovalCode, 19, 2.0f, 10, 19, 3.6f, 14, "dashed");
    dashed->setIsDottedLine(1);
    sheet.add(LMGraphics::arpeggioCode, 20, 0.5f, 0, 20, 0.5f, 8, "arp");
    sheet.add(LMGraphics::braceCode, 20, 1.3f, -4, 20, 1.3f, 12, "6");
    sheet.add(LMGraphics::pianoBraceCode, 20, 2.0f, -4, 20, 2.0f, 12, "9");
    sheet.add(LMGraphics::braceEndCode, 20, 2.8f, -4, 20, 2.8f, 12, "156");
    sheet.add(LMGraphics::pianoBraceEndCode, 20, 3.5f, -4, 20, 3.5f, 12, "155");
    auto rest = sheet.add(LMGraphics::measureRestCode, 19, 0.4f, 4, 19, 3.6f, 4);
    rest->setNumber(4);
    rest->setCoords(rest->x1(), rest->y1(), rest->x2(), rest->y1());
    auto dashedLine = sheet.add(LMGraphics::lineCode, 18, 0.3f, -5, 18, 3.6f, -5, "dashed x2");
    dashedLine->setIsDottedLine(3);

    // System 7 (measures 21-23): hairpins, trill, octavas, free beams and tuplets.
    sheet.add(LMGraphics::hairpinCode, 21, 0.2f, -4, 21, 1.8f, -2, "cresc");
    sheet.add(LMGraphics::hairpinCode, 21, 3.8f, -4, 21, 2.2f, -2, "dim");
    sheet.add(LMGraphics::hairpinCode, 22, 0.2f, -4, 22, 1.8f, -2, "niente")->setHasNiente(true);
    sheet.add(LMGraphics::trillCode, 21, 1.0f, 12, 21, 3.6f, 12, "tr")->setTrillAccidental(101);
    sheet.add(LMGraphics::octavaCode, 22, 0.3f, 13, 22, 1.9f, 13);
    sheet.add(LMGraphics::octavaBassoCode, 22, 2.2f, -7, 22, 3.8f, -7);
    sheet.add<LMMoveableBeam>(LMGraphics::moveableBeamCode, 23, 0.2f, 12, 23, 1.6f, 13, "beam")->setNumBeams(3);
    auto tuplet = sheet.add<LMMoveableTuplet>(LMGraphics::moveableTupletCode, 23, 2.0f, 12, 23, 3.7f, 12, "tuplet");
    tuplet->setTupletValue(3);
    tuplet->setTupletDirection(1);
    auto ratio = sheet.add<LMMoveableTuplet>(LMGraphics::moveableTupletCode, 23, 0.2f, -5, 23, 1.8f, -5);
    ratio->setTupletValue(5);
    ratio->setInTimeOf(4);
    ratio->setShowRatio(true);
    ratio->setTupletDirection(-1);
    auto notes = sheet.add<LMMoveableTuplet>(LMGraphics::moveableTupletCode, 23, 2.0f, -5, 23, 3.8f, -5);
    notes->setTupletValue(3);
    notes->setInTimeOf(2);
    notes->setShowNoteRatio(true);
    notes->setTupletDirection(-1);
    auto plain = sheet.add<LMMoveableTuplet>(LMGraphics::moveableTupletCode, 22, 2.2f, 11, 22, 3.8f, 11);
    plain->setTupletDirection(1);
    sheet.add(LMGraphics::systemDividerCode, 20, 0.0f, -10, 20, 0.6f, -10);
}

// Graphics whose ends lie on different systems and pages.
void addSplits(Sheet& sheet)
{
    // Over a system break: a bracket above and a trill.
    sheet.add(LMGraphics::horizontalLineCode, 23, 3.0f, 19, 24, 2.0f, 19)->setTheLineType(4);
    sheet.add(LMGraphics::trillCode, 20, 2.0f, 20, 21, 0.6f, 20);
    // Over the page break: a crescendo, an 8va with a middle system and a tick-ended line
    // over three systems.
    sheet.add(LMGraphics::hairpinCode, 25, 1.0f, -4, 27, 3.0f, -2);
    sheet.add(LMGraphics::octavaCode, 26, 0.5f, 13, 31, 2.0f, 13);
    sheet.add(LMGraphics::horizontalLineCode, 24, 1.0f, -8, 31, 3.0f, -8)->setTheLineType(18);
    // A diminuendo drawn back over a break on the second page, and a pedal-type line.
    sheet.add(LMGraphics::hairpinCode, 34, 2.0f, -4, 32, 1.0f, -2);
    auto dashed = sheet.add(LMGraphics::horizontalLineCode, 35, 1.0f, 12, 36, 3.0f, 12);
    dashed->setTheLineType(1);
    dashed->setIsDottedLine(1);
    sheet.add(LMGraphics::octavaBassoCode, 37, 1.0f, -7, 38, 3.0f, -7);
}

void renderPage(Sheet& sheet, Drawer& drawer, int32_t index, const std::string& name)
{
    const Page& page = *sheet.s.pages[static_cast<std::size_t>(index)];
    const Size size {page.pageWidth(), page.pageHeight()};
    QtImageCanvas canvas(size, kPixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    const DrawContext context {canvas, drawer, Rect {0, 0, size.width, size.height}, index};
    page.drawPage(context);
    const DrawerFont labelFont = drawer.makeFont("Helvetica", 6);
    canvas.setFillColor(Color::black());
    for (const Label& label : sheet.labels)
        if (label.page == index)
            drawer.placeCharAt(canvas, label.text, label.x, label.y, labelFont);
    EXPECT_TRUE(test::hasInk(canvas.image(), QRect(0, 0, static_cast<int>(size.width * kPixelsPerPoint),
                                                 static_cast<int>(size.height * kPixelsPerPoint))));
    const auto png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / name;
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", kGoldenTolerance);
}

TEST(LinesSheet, EveryLineTypeAndGraphicOverSystemAndPageBreaksMatchesTheGolden)
{
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Veyrand;
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    Sheet sheet;
    addLineTypes(sheet);
    addKinds(sheet);
    addSplits(sheet);
    sheet.refresh();
    renderPage(sheet, drawer, 0, "lines-sheet-page1.png");
    renderPage(sheet, drawer, 1, "lines-sheet-page2.png");
}

}  // namespace
}  // namespace tessarel
