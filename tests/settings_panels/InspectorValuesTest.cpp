/*
 * Checks how the inspector's stored numbers become the rows, fields and sliders shown, and how
 * ticked rows become a number again. Measure numbering is set in one call, which fills the outlets
 * and then runs the registered draw callback once. The remaining tests cover conversions that
 * depend only on their input, including values outside the usable range.
 */
#include "settings/InspectorValues.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessarel {
namespace {

// Location 5 turns rows 0 and 2 on; 0 or less counts as 1 (row 0 only).
TEST(InspectorValuesTest, MeasureNumberRecordShown)
{
    struct Row {
        int32_t location;
        std::array<bool, 3> rows;
    };
    const Row rows[] = {
        { 5, { true, false, true } },
        { 0, { true, false, false } },
        { -3, { true, false, false } },
        { 6, { false, true, true } },
        { 7, { true, true, true } },
        { 2, { false, true, false } },
        { 4, { false, false, true } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.location);
        InspectorValues values;
        int redraws = 0;
        // The callback compares the rows itself, so it fails if drawing comes before the outlets
        // are filled; the count below shows that it ran at all.
        values.setDrawMNumber([&](const InspectorValues& shown) {
            ++redraws;
            EXPECT_EQ(shown.aboveSystemOutlet, row.rows); // redrawn from the values just shown
        });
        values.setInspectorMeasureNum({ 2, 4, 1, row.location, 3, 12, -6, 1 });
        EXPECT_EQ(values.aboveSystemOutlet, row.rows);
        EXPECT_EQ(redraws, 1);
        EXPECT_EQ(values.mNumWhichOutlet, 2);
        EXPECT_EQ(values.mNumEvery(), 4);
        EXPECT_EQ(values.mNumStyleOutlet, 1);
        EXPECT_EQ(values.mNumBarlineOutlet, 3);
        EXPECT_EQ(values.distanceSlider, 12);
        EXPECT_EQ(values.distanceOutlet, 12);
        EXPECT_EQ(values.horizontalSlider, -6);
        EXPECT_EQ(values.horizontalOutlet, -6);
        EXPECT_EQ(values.measureNumberTypeOutlet, 1);
    }
}

TEST(InspectorValuesTest, MeasureNumberCodeFromTheLocationBoxes)
{
    // The reverse of the location rows: row 0 adds 1, row 1 adds 2 and row 2 adds 4, so rows 1 and
    // 2 give 6.
    EXPECT_EQ(InspectorValues::mNumCode({ false, true, true }), 6);
    // With no row ticked the code is 1, the same as row 0 alone, so 0 is not produced.
    EXPECT_EQ(InspectorValues::mNumCode({ false, false, false }), 1);
    EXPECT_EQ(InspectorValues::mNumCode({ true, false, true }), 5);
    EXPECT_EQ(InspectorValues::mNumCode({ false, true, false }), 2);
    EXPECT_EQ(InspectorValues::mNumCode({ true, true, true }), 7);
}

TEST(InspectorValuesTest, LineWidthAndStaffNumbers)
{
    InspectorValues values;
    // The field keeps the exact width while the slider counts whole quarters: 1.3 * 4 = 5.2, cut
    // to 5.
    values.setInspectorLineWidth(1.3f);
    EXPECT_EQ(values.lineWidthField, 1.3f);
    EXPECT_EQ(values.lineWidthSlider, 5);
    values.setInspectorLineWidth(0.75f);
    EXPECT_EQ(values.lineWidthSlider, 3);
    values.setInspectorLineWidth(-0.6f); // toward zero
    EXPECT_EQ(values.lineWidthSlider, -2);
    // Infinity and 1e30 do not fit an int, and converting them directly would be undefined
    // behaviour, so the slider falls back to 0.
    values.setInspectorLineWidth(std::numeric_limits<float>::infinity());
    EXPECT_EQ(values.lineWidthSlider, 0);
    values.setInspectorLineWidth(1e30f);
    EXPECT_EQ(values.lineWidthSlider, 0);

    // The argument counts staves from 0 and the outlets from 1, so 0 shows 1 and 6 shows 7.
    values.updateStaffNumbers(0);
    for (int shown : { values.staffNumberOutlet, values.staffSliderOutlet, values.staffLabelsNumOutlet,
             values.staffLabelsSlider, values.staffSizeNumOutlet, values.staffSizeSlider })
        EXPECT_EQ(shown, 1);
    values.updateStaffNumbers(6);
    EXPECT_EQ(values.staffSizeSlider, 7);
}

TEST(InspectorValuesTest, DotPositionByPreference)
{
    // The preference picks a share of the first argument: for 20, preference 0 gives 6 (0.3), 1
    // gives 7 (0.35) and 2 gives 8 (0.4).
    EXPECT_EQ(InspectorValues::dotPosition(20.0f, 2), 8.0f);
    EXPECT_FLOAT_EQ(InspectorValues::dotPosition(20.0f, 0), 6.0f);
    EXPECT_FLOAT_EQ(InspectorValues::dotPosition(20.0f, 1), 7.0f);
    EXPECT_FLOAT_EQ(InspectorValues::dotPosition(20.0f, 4), 10.0f);
    for (int outside : { 5, 7, 8, -1, 1000 })
        EXPECT_EQ(InspectorValues::dotPosition(20.0f, outside), 0.0f) << outside;
    EXPECT_EQ(InspectorValues::midiStart(), 1);
    EXPECT_FALSE(InspectorValues::isOptimized());
}

} // namespace
} // namespace tessarel
