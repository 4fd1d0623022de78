/*
 * Drives a QuickScoreController the way a settings page would: choose a paper row and an
 * orientation, set the print reduction, then read back the enlarged page and the real paper. Every
 * test builds its own controller, so no state passes between them. The order of calls matters,
 * because choosing a paper puts the reduction back to 86 %.
 */
#include <gtest/gtest.h>

#include "settings/MeasurementUnits.h"
#include "settings/QuickScoreController.h"

namespace tessarel {
namespace {
namespace quick_score_page_test {

TEST(NewScoreAssistantPage, PageFieldsShowThePaperBeforeReduction)
{
    struct Case {
        const char* name;
        int32_t paper;
        int32_t orientation;
        int32_t unit;
        float percent;
        double shownWidth;
        double shownHeight;
        double paperWidth;
        double paperHeight;
    };
    // A shown length is the paper divided by the reduction, converted to the unit and cut down to
    // a quarter. Letter at 86 % is 612 / 0.86 = 711.6 points, or 9.88 inches, shown as 9.75; A4 at
    // 50 % is 1190 points, or 41.98 cm, shown as 41.75.
    const Case cases[] = {
        {"Letter portrait at 86 %", 0, 0, MeasurementUnit::Inches, 86.0f, 9.75, 12.75, 612, 792},
        {"Letter landscape at 86 %", 0, 1, MeasurementUnit::Inches, 86.0f, 12.75, 9.75, 792, 612},
        {"A4 at 100 % in points", 9, 0, MeasurementUnit::Points, 100.0f, 595, 842, 595, 842},
        {"A4 at 50 % in centimetres", 9, 0, MeasurementUnit::Centimeters, 50.0f, 41.75, 59.25, 595, 842},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QuickScoreController assistant;
        assistant.setMeasureUnitFrom(MeasurementUnit::Inches, row.unit);
        ASSERT_TRUE(assistant.setDocumentPaperSize(row.paper));
        ASSERT_TRUE(assistant.setPaperOrientation(row.orientation));
        assistant.setPrintSizeTo(row.percent);
        EXPECT_DOUBLE_EQ(assistant.pageWidthField().shown(row.unit), row.shownWidth);
        EXPECT_DOUBLE_EQ(assistant.pageHeightField().shown(row.unit), row.shownHeight);
        // The paper stays in points and ignores the reduction; landscape swaps its sides.
        EXPECT_DOUBLE_EQ(assistant.paperSize().width, row.paperWidth);
        EXPECT_DOUBLE_EQ(assistant.paperSize().height, row.paperHeight);
    }
}

TEST(NewScoreAssistantPage, TheCustomSizeIsTakenInPoints)
{
    QuickScoreController assistant;
    // The typed size has to be in place before the custom row, 24, is chosen. 20 cm comes out as
    // 20 × 28.34646 = 566.9 points.
    assistant.customSizeField(0).setShown(20.0, MeasurementUnit::Centimeters);
    assistant.customSizeField(1).setShown(30.0, MeasurementUnit::Centimeters);
    ASSERT_TRUE(assistant.setDocumentPaperSize(24));
    assistant.setPrintSizeTo(100.0f);
    EXPECT_NEAR(assistant.paperSize().width, 20.0 * 28.34646, 1e-3);
    EXPECT_NEAR(assistant.paperSize().height, 30.0 * 28.34646, 1e-3);
}

TEST(NewScoreAssistantPage, SeparatorRowsAndUnknownOrientationsAreRefused)
{
    QuickScoreController assistant;
    ASSERT_TRUE(assistant.setDocumentPaperSize(9));
    for (int32_t row : {4, 7, 12, 17, 21, -1, 25}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(assistant.setDocumentPaperSize(row));
        // A refused row leaves the earlier choice, A4, in place.
        EXPECT_EQ(assistant.paperSelection(), 9);
    }
    EXPECT_FALSE(assistant.setPaperOrientation(2));
    EXPECT_EQ(assistant.paperOrientation(), 0);
    // Choosing a paper starts it at 86 %.
    assistant.setPrintSize(40);
    ASSERT_TRUE(assistant.setDocumentPaperSize(0));
    EXPECT_EQ(assistant.printReduction(), 86);
    EXPECT_EQ(assistant.printSlider(), 43);
}

} // namespace quick_score_page_test
} // namespace
} // namespace tessarel
