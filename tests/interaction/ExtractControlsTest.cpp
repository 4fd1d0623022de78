#include "interaction/panels/ExtractControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tessarel {
namespace {
namespace extract_controls_test {

constexpr double centimetre = 28.346460;

}  // namespace extract_controls_test
}  // namespace

using namespace extract_controls_test;

// Landscape A4 in centimetres at 100 %: 842 / 28.35 = 29.70 and 595 / 28.35
// = 20.99, cut down to quarters.
TEST(ExtractControls, LandscapeA4InCentimetres)
{
    ExtractControls panel;
    panel.pointsPerUnit = centimetre;
    panel.exSetPaperSize(9);
    panel.exSetOrientation(1);
    EXPECT_DOUBLE_EQ(panel.exPageSizeWOutlet, 29.5);
    EXPECT_DOUBLE_EQ(panel.exPageSizeHOutlet, 20.75);
    EXPECT_DOUBLE_EQ(panel.exPaperSize.width, 842.0);
    panel.exSetOrientation(0);
    EXPECT_DOUBLE_EQ(panel.exPageSizeWOutlet, 20.75);
}

// A slider at 40 is 80 %: the page fields grow by 100 / 80.
TEST(ExtractControls, ThePrintReductionSliderCountsHalfPercents)
{
    ExtractControls panel;
    panel.exSetPaperSize(0);
    EXPECT_DOUBLE_EQ(panel.exPageSizeWOutlet, 8.5);
    panel.exSetPrintReduction(40);
    EXPECT_EQ(panel.exPrintReduction, 80);
    EXPECT_EQ(panel.exPrintDisplay, 80);
    EXPECT_DOUBLE_EQ(panel.exPageSizeWOutlet, 10.5);   // 10.625 cut to quarters
    EXPECT_DOUBLE_EQ(panel.exPageSizeHOutlet, 13.75);  // 13.75
}

// The custom paper is read from the set-up each time it is chosen.
TEST(ExtractControls, TheCustomPaperComesFromTheSetup)
{
    ExtractControls panel;
    panel.customSizeWidth = 9.0;
    panel.customSizeHeight = 12.01;
    panel.exSetPaperSize(ExtractControls::customPaper);
    EXPECT_DOUBLE_EQ(panel.exPaperSize.width, 648.0);
    EXPECT_DOUBLE_EQ(panel.exPaperSize.height, 864.0);
}

// Letter in inches, half-inch margins, four systems of one staff at 24
// points: (11 - 1) x 72 = 720 points, less 96 of staves, over 3 gaps: 208
// points, 69.3 eighths of the staff height, shown as 34.5 staff spaces; the
// distance between staves is then 34.5 x 24 / 4 points.
TEST(ExtractControls, TheDistanceSharesTheFreeHeight)
{
    ExtractControls panel;
    panel.exSetPaperSize(0);
    panel.exImageSize(24);
    panel.exStavesPer(1);
    panel.exCalcDistance(4);
    EXPECT_EQ(panel.exSPPOutlet, 4);
    EXPECT_DOUBLE_EQ(panel.exDistanceOutlet, 34.5);
    EXPECT_DOUBLE_EQ(panel.exDistanceBetween(), 207.0);
}

// A page of one staff or none, a reduction of 0 and a staff size of 0 show
// finite values.
TEST(ExtractControls, DegenerateChoicesShowFiniteValues)
{
    struct Case {
        std::string name;
        int32_t systems;
        int32_t staves;
        int32_t reductionSlider;
        int32_t size;
    };
    for (const Case& c : std::vector<Case> {{"one staff", 1, 1, 50, 24}, {"no staff", 0, 1, 50, 24},
             {"no reduction", 4, 2, 0, 24}, {"no size", 4, 2, 50, 0}, {"negative reduction", 4, 2, -5, 24}}) {
        SCOPED_TRACE(c.name);
        ExtractControls panel;
        panel.exSetPaperSize(0);
        panel.exSetPrintReduction(c.reductionSlider);
        panel.exImageSize(c.size);
        panel.exStavesPer(c.staves);
        panel.exCalcDistance(c.systems);
        EXPECT_TRUE(std::isfinite(panel.exPageSizeWOutlet));
        EXPECT_TRUE(std::isfinite(panel.exPageSizeHOutlet));
        EXPECT_TRUE(std::isfinite(panel.exDistanceOutlet));
        EXPECT_GT(panel.exPageSizeWOutlet, 0.0);
    }
}

// Brace tags map to kinds 0, 1 and 4; the staves typed from 1 are handed on
// from 0; margins and the page go out in points.
TEST(ExtractControls, BraceKindsAndTheRequest)
{
    ExtractControls panel;
    const std::vector<std::pair<int32_t, int32_t>> braces {{0, 0}, {1, 1}, {2, 4}, {3, 0}, {-1, 0}};
    for (const auto& [tag, kind] : braces) {
        panel.exBraceOutlet = tag;
        EXPECT_EQ(panel.exBraceType(), kind) << tag;
    }
    panel.pointsPerUnit = centimetre;
    panel.exSetPaperSize(9);
    panel.exStaffIDOutlet = 3;
    panel.exSPSOutlet = 2;
    panel.exMarginTOutlet = 2.0;
    const ExtractControls::Request request = panel.doExtract();
    EXPECT_EQ(request.firstStaff, 2);
    EXPECT_EQ(request.stavesPerSystem, 2);
    EXPECT_NEAR(request.width, 20.75 * centimetre, 1e-9);
    EXPECT_NEAR(panel.exMarginTop(), 2.0 * centimetre, 1e-9);
    panel.exCompressRestsOutlet = true;
    panel.exBraceOutlet = 2;
    EXPECT_TRUE(panel.settings().exCompressRests);
    EXPECT_EQ(panel.settings().exBraceType, 4);
}

// A density preset puts five steps from 35 into the field and its slider,
// without bounding the tag; the field is what the extraction reads.
TEST(ExtractControls, TheDensityPresetSetsTheFieldAndTheSlider)
{
    ExtractControls panel;
    const std::vector<std::pair<int32_t, int32_t>> presets {{0, 35}, {2, 25}, {5, 10}, {6, 5}, {-1, 40}};
    for (const auto& [tag, density] : presets) {
        panel.setDensity(tag);
        EXPECT_EQ(panel.densityField, density) << tag;
        EXPECT_EQ(panel.densitySlider, density) << tag;
        EXPECT_EQ(panel.exDensity(), density) << tag;
        EXPECT_EQ(panel.settings().exDensity, density) << tag;
    }
}

// Nearest whole numbers with halves towards zero; quarters cut down.
TEST(ExtractControls, Rounding)
{
    EXPECT_DOUBLE_EQ(ExtractControls::rbRound(2.5), 2.0);
    EXPECT_DOUBLE_EQ(ExtractControls::rbRound(2.51), 3.0);
    EXPECT_DOUBLE_EQ(ExtractControls::rbRound(-2.5), -2.0);
    EXPECT_DOUBLE_EQ(ExtractControls::rbRound(-2.7), -3.0);
    EXPECT_DOUBLE_EQ(ExtractControls::quarterRound(29.70), 29.5);
    EXPECT_DOUBLE_EQ(ExtractControls::quarterRound(20.99), 20.75);
}

}  // namespace tessarel
