// The page-setup accessory: units, the four-inch sliders, and what it writes
// into the print settings.
#include "settings/PageLayoutController.h"

#include <gtest/gtest.h>

#include "platform/graphics/PrintInfo.h"
#include "settings/MeasurementUnits.h"

namespace tessarel {
namespace {

// The built-in values are half an inch of margin and four inches of slider, converted to the
// chosen unit. At 72 points to the inch they give 36 and 288, at 6 picas to the inch 3 and 24.
TEST(PageLayoutController, AwakeShowsTheBuiltInInchesInTheUnit)
{
    struct Row {
        const char* name;
        int32_t unit;
        float margin;
        float slider;
        const char* label;
    };
    const Row rows[] = {
        {"inches", MeasurementUnit::Inches, 0.5f, 4.0f, "in."},
        // 0.5 × 2.54 = 1.27, truncated to the quarter below.
        {"centimetres", MeasurementUnit::Centimeters, 1.25f, 10.16f, "cm"},
        {"points", MeasurementUnit::Points, 36.0f, 288.0f, "Pt."},
        {"picas", MeasurementUnit::Picas, 3.0f, 24.0f, "Pi."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PageLayoutController accessory;
        accessory.awakeFromNib(row.unit);
        EXPECT_FLOAT_EQ(accessory.topMargin, row.margin);
        EXPECT_FLOAT_EQ(accessory.leftMargin, row.margin);
        // The slider maximum is not cut to a quarter as the margins are: in centimetres it stays 4
        // × 2.54 = 10.16, not 10.0.
        EXPECT_NEAR(accessory.sliderMaximum, row.slider, 1e-3);
        EXPECT_EQ(accessory.unitLabel(), row.label);
    }
}

TEST(PageLayoutController, AwakeStartsAgainFromTheBuiltInValues)
{
    PageLayoutController accessory;
    accessory.awakeFromNib(MeasurementUnit::Picas);
    accessory.topMargin = 7.0f;
    accessory.pagePosition = PageLayoutController::AtMargins;
    accessory.awakeFromNib(MeasurementUnit::Picas);
    // Half an inch is 0.5 × 6 = 3 picas, so the edited 7 is gone; a second awake must not keep or
    // convert earlier edits.
    EXPECT_FLOAT_EQ(accessory.topMargin, 3.0f);
    EXPECT_EQ(accessory.pagePosition, PageLayoutController::Centred);
}

TEST(PageLayoutController, ThePagePositionSetsCentringAndMargins)
{
    PrintInfo before;
    // Non-zero margins and two unequal flags make it visible whether a call wrote a field or left
    // it alone.
    before.leftMargin = before.rightMargin = before.topMargin = before.bottomMargin = 9.0;
    before.horizontallyCentered = false;
    before.verticallyCentered = true;

    PageLayoutController accessory;
    accessory.awakeFromNib(MeasurementUnit::Centimeters);
    accessory.topMargin = 2.5f;
    accessory.leftMargin = 1.0f;

    accessory.pagePosition = PageLayoutController::Centred;
    PrintInfo centred = before;
    accessory.updatePrintInfoWith(centred);
    EXPECT_TRUE(centred.horizontallyCentered && centred.verticallyCentered);
    // The four margins add up to 36 before the call, so a single one left at 9 would show in the
    // sum.
    EXPECT_EQ(centred.topMargin + centred.leftMargin + centred.rightMargin + centred.bottomMargin, 0.0);

    accessory.pagePosition = PageLayoutController::TopLeftCorner;
    PrintInfo corner = before;
    accessory.updatePrintInfoWith(corner);
    EXPECT_FALSE(corner.horizontallyCentered || corner.verticallyCentered);
    EXPECT_EQ(corner.topMargin + corner.leftMargin + corner.rightMargin + corner.bottomMargin, 0.0);

    accessory.pagePosition = PageLayoutController::AtMargins;
    PrintInfo margins = before;
    accessory.updatePrintInfoWith(margins);
    EXPECT_FALSE(margins.horizontallyCentered || margins.verticallyCentered);
    // A centimetre is 72 / 2.54 = 28.34646 points, so the field's 2.5 cm become about 70.866
    // points in the print settings.
    EXPECT_NEAR(margins.topMargin, 2.5 * 28.34646, 1e-4);
    EXPECT_NEAR(margins.leftMargin, 28.34646, 1e-4);
    // The accessory sets only the top and left margins from its fields; the other two are cleared
    // and do not keep their 9.
    EXPECT_EQ(margins.rightMargin + margins.bottomMargin, 0.0);

    // Another position keeps what the settings had.
    accessory.pagePosition = 7;
    PrintInfo kept = before;
    accessory.updatePrintInfoWith(kept);
    EXPECT_EQ(kept.topMargin, 9.0);
    EXPECT_FALSE(kept.horizontallyCentered);
    EXPECT_TRUE(kept.verticallyCentered);
}

TEST(PageLayoutController, TheScaleFieldIsPercentOfThePage)
{
    PageLayoutController accessory;
    accessory.scalingFactor = 85.0f;
    EXPECT_FLOAT_EQ(accessory.getPrintScale(), 0.85f);
    // The scale has to be written whatever the position is, even though the position decides about
    // margins and centring.
    for (int32_t position : {0, 1, 2, 5}) {
        PrintInfo info;
        accessory.pagePosition = position;
        accessory.updatePrintInfoWith(info);
        EXPECT_NEAR(info.scalingFactor, 0.85, 1e-6) << position;
    }
}

TEST(PageLayoutController, OffsetsAreInPointsOfTheUnit)
{
    PageLayoutController accessory;
    accessory.awakeFromNib(MeasurementUnit::Picas);
    accessory.oddEven0 = 1.5f;
    accessory.oddEven1 = 2.0f;
    // A pica is 12 points: 1.5 × 12 = 18 for odd pages and 2 × 12 = 24 for even ones.
    EXPECT_FLOAT_EQ(accessory.oddMarginOffset(), 18.0f);
    EXPECT_FLOAT_EQ(accessory.evenMarginOffset(), 24.0f);
}

TEST(PageLayoutController, ASliderPutsTheQuarterBelowInItsField)
{
    // The value is cut down, not rounded: 1.3 holds five whole quarters, which is 1.25, and 0.24
    // holds none. A value already on a quarter stays.
    EXPECT_FLOAT_EQ(PageLayoutController::sliderValue(1.3), 1.25f);
    EXPECT_FLOAT_EQ(PageLayoutController::sliderValue(1.0), 1.0f);
    EXPECT_FLOAT_EQ(PageLayoutController::sliderValue(0.24), 0.0f);
}

}  // namespace
}  // namespace tessarel
