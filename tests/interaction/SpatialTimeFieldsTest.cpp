// The spatial-time settings: the paste's values from the four fields, and
// where the picture puts the time signature and barline.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "interaction/panels/SpatialTimeFields.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace spatial_time_fields_test {

// Offsets count in staff steps of 3 points. The vertical field counts double on top of a base of 4
// steps, so 6 gives 4 + 2 * 6 = 16 steps.
TEST(SpatialTimeFields, TheFieldsGiveStepsAboveAndOffsetsInPoints)
{
    SpatialTimeFields fields;
    fields.offsetXOutlet = 0;
    fields.offsetYOutlet = 0;
    fields.barlineOutlet = 0;
    EXPECT_EQ(fields.stepsAbove(), 4);
    EXPECT_FLOAT_EQ(fields.tsXOffset(), 0.0f);
    EXPECT_FLOAT_EQ(fields.barlineXOffset(), 0.0f);
    // With zero offsets both the time signature and the barline stand at x 160, and the base of 4
    // steps gives a height of 24 + 12 = 36.
    EXPECT_EQ(fields.timeSignatureAt(), (Point {160.0, 36.0}));
    EXPECT_DOUBLE_EQ(fields.barlineX(), 160.0);

    fields.fontSizeOutlet = 30.0f;
    fields.offsetXOutlet = -4;
    fields.offsetYOutlet = 6;
    fields.barlineOutlet = 2;
    const SpatialTimeView settings = fields.settings();
    EXPECT_FLOAT_EQ(settings.fontSize, 30.0f);
    EXPECT_EQ(settings.stepsAbove, 16);
    EXPECT_FLOAT_EQ(settings.tsXOffset, -12.0f);
    EXPECT_FLOAT_EQ(settings.barlineXOffset, 6.0f);
    // The picture's height is the bottom line plus the steps, 3 points each.
    EXPECT_DOUBLE_EQ(fields.timeSignatureAt().y, 24.0 + 3.0 * fields.stepsAbove());
    // The x is 160 - 12 = 148, and 16 steps above the bottom line give 24 + 48 = 72.
    EXPECT_EQ(fields.timeSignatureAt(), (Point {148.0, 72.0}));
}

TEST(SpatialTimeFields, ThePictureDrawsTheBarlineWhereTheFieldPutsIt)
{
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    SpatialTimeFields fields;
    fields.barlineOutlet = 5;
    RecordingCanvas canvas;
    fields.draw(drawer, canvas, {0.0, 0.0, 240.0, 100.0});
    bool barline = false;
    for (const test::Painted& shape : test::painted(canvas))
        for (const Point& start : test::subpathStarts(shape.path))
            barline = barline || (start.x == 175.0 && (start.y == 24.0 || start.y == 48.0));
    EXPECT_TRUE(barline);
}

}  // namespace spatial_time_fields_test
}  // namespace
}  // namespace tessarel
