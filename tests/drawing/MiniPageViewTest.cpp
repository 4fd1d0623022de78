/*
 * Checks the page preview that works on a SetupController: paper and margin geometry, the fitting
 * of staves and systems, clefs, braces and measures. The preview and the test share one setup, so
 * values changed on the setup after construction show up in the next call, and distances fitted by
 * the preview are read back from the setup. Most tests start from the same Letter page and call
 * setDimensions before they look at geometry or draw. Drawing is judged by the glyphs, lines and
 * strokes left on a recording canvas.
 */
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "drawing/MiniPageView.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/MeasurementUnits.h"
#include "settings/SetupController.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace mini_page_view_test {

// A Letter page at 100 % with one-inch margins: a usable height of 648 points.
SetupController letterPage()
{
    SetupController setup;
    setup.revert(0);
    setup.setPrintReduction(100.0f);
    setup.setMargins(72.0f, 72.0f, 72.0f, 72.0f);
    return setup;
}

void expectRect(const Rect& rect, double x, double y, double width, double height)
{
    EXPECT_NEAR(rect.x, x, 1e-9);
    EXPECT_NEAR(rect.y, y, 1e-9);
    EXPECT_NEAR(rect.width, width, 1e-9);
    EXPECT_NEAR(rect.height, height, 1e-9);
}

TEST(MiniPageView, PaperAndMarginsInPreviewPoints)
{
    SetupController setup = letterPage();
    MiniPageView preview(setup);
    ASSERT_TRUE(preview.setDimensions());
    EXPECT_DOUBLE_EQ(preview.scale(), 4.0);
    // The longer side sets the scale, 792 / 198 = 4, so the width is 612 / 4 = 153. The paper is
    // centred on (104, 104), which gives x = 104 − 76.5 = 27.5.
    expectRect(preview.paperRect(), 27.5, 5.0, 153.0, 198.0);
    // Margins of 72 points become 18 at this scale, taken off every side of the paper.
    expectRect(preview.marginRect(), 45.5, 23.0, 117.0, 162.0);

    // A4 typed in centimetres: the longer side still fills 198 points.
    SetupController a4;
    a4.setMeasurementUnit(MeasurementUnit::Centimeters);
    const float cm = measureDiv[MeasurementUnit::Centimeters];
    a4.setPageSize(21.0f * cm, 29.7f * cm);
    MiniPageView a4Preview(a4);
    ASSERT_TRUE(a4Preview.setDimensions());
    // 29.7 cm is about 841.9 points, and divided by 198 that gives 4.252.
    EXPECT_NEAR(a4Preview.scale(), 4.25, 0.01);
    EXPECT_NEAR(a4Preview.paperRect().height, 198.0, 1e-9);
}

TEST(MiniPageView, APageWithoutSizeIsRefused)
{
    SetupController setup = letterPage();
    MiniPageView preview(setup);
    ASSERT_TRUE(preview.setDimensions());
    setup.setPageSize(0.0f, 792.0f);
    EXPECT_FALSE(preview.setDimensions());
    EXPECT_FALSE(preview.changeDimensions());
    // The scale and paper are those of the last accepted size; a refused size must not leave them
    // half updated.
    EXPECT_DOUBLE_EQ(preview.scale(), 4.0);
    expectRect(preview.paperRect(), 27.5, 5.0, 153.0, 198.0);
}

TEST(MiniPageView, FittingSpreadsTheStavesOverTheUsableHeight)
{
    struct Case {
        int32_t systems;
        int32_t staves;
        float staffDistance;
        float systemDistance;
    };
    // A staff takes 24 points and a space is 6. Five systems of two staves leave 648 − 240 = 408
    // points for 9 gaps, 7.55 spaces each, cut to 7.5. Two systems of two would get 30.67 spaces,
    // but the staff distance stays at 8 and the one system gap takes the rest: (552 − 96) / 6 =
    // 76. A lone system has no such limit, so three staves spread 48 apart. 80 staves need 1920
    // points, and both distances become 0 rather than negative.
    const Case cases[] = {
        {5, 2, 7.5f, 7.5f},
        {2, 2, 8.0f, 76.0f},
        {3, 1, 0.0f, 48.0f},
        {1, 3, 48.0f, 0.0f},
        {1, 1, 0.0f, 0.0f},
        {40, 2, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.systems << " x " << c.staves);
        SetupController setup = letterPage();
        setup.setSystemsPerPage(c.systems);
        setup.setStavesPerSystem(c.staves);
        MiniPageView preview(setup);
        ASSERT_TRUE(preview.setDimensions());
        EXPECT_FLOAT_EQ(setup.staffDistance(), c.staffDistance);
        EXPECT_FLOAT_EQ(setup.systemDistance(), c.systemDistance);
        EXPECT_FLOAT_EQ(setup.customStaffDistance(0), c.staffDistance);
        // The sliders count in half spaces, so they hold whole numbers for every distance the
        // fitting can give.
        EXPECT_EQ(preview.staffSlider(), static_cast<int32_t>(2 * c.staffDistance));
        EXPECT_EQ(preview.systemSlider(), static_cast<int32_t>(2 * c.systemDistance));
    }
}

TEST(MiniPageView, TypedDistancesRoundDownToHalves)
{
    SetupController setup = letterPage();
    MiniPageView preview(setup);
    preview.setStaffDistanceFromField(7.3f);
    EXPECT_FLOAT_EQ(setup.staffDistance(), 7.0f);
    EXPECT_EQ(preview.staffSlider(), 14);
    // A new staff distance also reaches the custom distances, even at an index far beyond the
    // staves in use.
    EXPECT_FLOAT_EQ(setup.customStaffDistance(40), 7.0f);
    preview.setSystemDistanceFromSlider(25);
    EXPECT_FLOAT_EQ(setup.systemDistance(), 12.5f);
    preview.setSystemDistanceFromField(9.9f);
    EXPECT_FLOAT_EQ(setup.systemDistance(), 9.5f);
}

TEST(MiniPageView, ClefsByMenuIndexAndCode)
{
    SetupController setup = letterPage();
    setup.setExtraClef(10);
    MiniPageView preview(setup);
    // transferClefAt takes a position in the clef menu and stores the code behind it, here 8 to
    // 321 and 9 to 320. transferRealClefAt stores the code it is given.
    preview.transferClefAt(8, 3);
    preview.transferClefAt(9, 4);
    preview.transferRealClefAt(17, 5);
    EXPECT_EQ(preview.clefAt(3), 321);
    EXPECT_EQ(preview.clefAt(4), 320);
    EXPECT_EQ(preview.clefAt(5), 17);
    // 80 lies past the last staff and reads as 0.
    EXPECT_EQ(preview.clefAt(80), 0);
    preview.setDefaults();
    EXPECT_EQ(preview.clefAt(0), 10);
    EXPECT_EQ(preview.clefAt(1), 11);
    EXPECT_EQ(preview.clefAt(3), 0);
    // This test never calls setDimensions itself, so the scale must already be right by the end of
    // setDefaults.
    EXPECT_DOUBLE_EQ(preview.scale(), 4.0);
}

// The drawer is built from fonts, so fonts has to be declared first.
struct MiniPageDrawing : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    SetupController setup = letterPage();
    RecordingCanvas canvas;
};

TEST_F(MiniPageDrawing, CutTimeDrawsItsSignAndOtherMetersTheirDigits)
{
    MiniPageView preview(setup);
    preview.setDimensions();
    // The meter is changed after setDimensions and without another call to it: drawTSKS reads the
    // setup when it draws.
    setup.setMeter(SetupController::typedCutTime, 4);
    preview.drawTSKS(canvas, drawer, 50.0f, 100.0f, 0);
    EXPECT_EQ(test::glyphIds(canvas).size(), 1u);
    RecordingCanvas digits;
    setup.setMeter(3, 4);
    preview.drawTSKS(digits, drawer, 50.0f, 100.0f, 0);
    EXPECT_EQ(test::glyphIds(digits).size(), 2u);
    EXPECT_NE(test::glyphIds(digits), test::glyphIds(canvas));
    // Two sharps take their width before the meter.
    setup.setKeySignature(2);
    RecordingCanvas keyed;
    EXPECT_FLOAT_EQ(preview.drawTSKS(keyed, drawer, 50.0f, 100.0f, 0), preview.staffSize() * (0.25f + 0.54f));
    // Two sharps and the two digits of 3/4.
    EXPECT_EQ(test::glyphIds(keyed).size(), 4u);
}

TEST_F(MiniPageDrawing, CustomBraceRangesStopAtTheFirstEmptyPairAndSkipMissingStaves)
{
    setup.setStavesPerSystem(3);
    MiniPageView preview(setup);
    preview.setDimensions();
    // With three staves, group 0 is drawn, group 1 is skipped because staff 4 does not exist, and
    // the pair of zeros in group 2 ends the list, so group 3 is never reached.
    setup.setBraceGroup(0, 1, 1, 2);
    setup.setBraceGroup(1, 1, 1, 4);
    setup.setBraceGroup(2, 1, 0, 0);
    setup.setBraceGroup(3, 1, 2, 3);
    preview.drawCustomBraces(canvas, drawer, 60.0f, 180.0f);
    RecordingCanvas one;
    // The expected brace is drawn directly: a fifth of a staff size to the left, and as tall as
    // one staff plus the distance to the second, where a space is a quarter of the staff size.
    drawer.PSBrace(one, 60.0f - preview.staffSize() / 5.0f, 180.0f,
        180.0f - (preview.staffSize() + preview.staffSize() / 4.0f * setup.distanceToStaff(1)), preview.staffSize());
    EXPECT_EQ(test::lines(canvas), test::lines(one));
}

TEST_F(MiniPageDrawing, NestedRangesMoveOutwards)
{
    setup.setBraceGroup(0, 1, 1, 4);
    setup.setBraceGroup(1, 1, 2, 3);
    setup.setBraceGroup(2, 1, 3, 3);
    setup.setBraceGroup(3, 1, 5, 6);
    MiniPageView preview(setup);
    // The argument is the position of a group's first staff in the pair list, twice the group
    // number. Range 3 to 3 lies inside both 2 to 3 and 1 to 4, hence 2, while 5 to 6 overlaps
    // nothing and stays at 0.
    EXPECT_EQ(preview.checkOffsetOf(0), 0);
    EXPECT_EQ(preview.checkOffsetOf(2), 1);
    EXPECT_EQ(preview.checkOffsetOf(4), 2);
    EXPECT_EQ(preview.checkOffsetOf(6), 0);
}

TEST_F(MiniPageDrawing, MeasuresDivideTheSystemAndNoneDrawNothing)
{
    setup.setMeasuresPerSystem(3);
    MiniPageView preview(setup);
    preview.setDimensions();
    const auto right = static_cast<float>(preview.marginRect().maxX());
    preview.drawMeasures(canvas, drawer, 150.0f, 100.0f, 0.0f);
    const auto strokes = test::strokedLines(canvas);
    // One line closes each measure and none opens the first, so the last must land on the right
    // margin, at 45.5 + 117 = 162.5.
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_NEAR(strokes.back().from.x, right, 1e-3);
    RecordingCanvas none;
    setup.setMeasuresPerSystem(0);
    preview.drawMeasures(none, drawer, 150.0f, 100.0f, 0.0f);
    // A count of zero has to return before anything is recorded, as the system width cannot be
    // divided by it.
    EXPECT_TRUE(none.calls().empty());
    RecordingCanvas noSystems;
    setup.setSystemsPerPage(0);
    preview.drawPage(noSystems, drawer);
    EXPECT_EQ(test::paintedPaths(noSystems), 0);
}

}  // namespace mini_page_view_test
}  // namespace
}  // namespace tessarel
