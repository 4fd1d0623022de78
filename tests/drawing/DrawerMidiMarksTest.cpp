// The pedal marks and the numbered circles and boxes of the MIDI-event marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::drawnTexts;
using test::painted;
using test::pathPoints;

struct DrawerMidiMarks : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};

    // Runs the drawer's own placeCharAt on a separate canvas and returns where the text landed, so
    // that expectations hold without knowing the font's metrics.
    Point placed(std::string_view text, float x, float y, std::string_view family, float size)
    {
        RecordingCanvas expected;
        drawer.placeCharAt(expected, text, x, y, drawer.makeFont(family, size));
        return drawnTexts(expected).at(0).at;
    }
};

void expectRect(const Rect& actual, double x, double y, double width, double height)
{
    EXPECT_NEAR(actual.x, x, 1e-3);
    EXPECT_NEAR(actual.y, y, 1e-3);
    EXPECT_NEAR(actual.width, width, 1e-3);
    EXPECT_NEAR(actual.height, height, 1e-3);
}

TEST_F(DrawerMidiMarks, ProgramNumbersInCirclesThatGrowWithTheText)
{
    struct Row {
        int32_t program;
        // The estimate at size 20 is 7 for each character, the minus sign included: 127 gives 1.1
        // * 21 = 23.1 and -1 gives 1.1 * 14 = 15.4. A single character takes half the size, 10,
        // instead of 7.7.
        float radius;
        // The x handed to placeCharAt: half the estimated width and a further 4.6 left of the
        // centre, 100 - 4.6 - 10.5 for 127. A single character is moved 2 back to the right.
        float textX;
    };
    // One character: a half-size circle; more: 1.1 x the estimated width.
    const std::vector<Row> rows {
        {5, 10.0f, 100.0f - 4.6f + 2.0f - 3.5f},
        {127, 23.1f, 100.0f - 4.6f - 10.5f},
        {-1, 15.4f, 100.0f - 4.6f - 7.0f},
        {1234567, 53.9f, 100.0f - 4.6f - 24.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.program);
        RecordingCanvas canvas;
        drawer.PSPatchChange(canvas, 100.0f, 100.0f, 20.0f, row.program);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_FALSE(paths[0].filled);
        EXPECT_NEAR(paths[0].width, 20.0 / 12.0, 1e-4);
        // The circle is centred on the point passed, so its box starts one radius away and is two
        // radii wide: 76.9 to 123.1 for 127.
        expectRect(paths[0].path.controlPointBounds(), 100 - row.radius, 100 - row.radius, 2 * row.radius, 2 * row.radius);
        const auto texts = drawnTexts(canvas);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, std::to_string(row.program));
        const Point at = placed(texts[0].text, row.textX, 92.4f, "Times-Roman", 20.0f);
        EXPECT_NEAR(texts[0].at.x, at.x, 1e-3);
        EXPECT_NEAR(texts[0].at.y, at.y, 1e-3);
    }
}

TEST_F(DrawerMidiMarks, BankAndKeyBoxes)
{
    RecordingCanvas bank;
    drawer.PSBankChange(bank, 50.0f, 60.0f, 20.0f, 12);
    ASSERT_EQ(painted(bank).size(), 1u);
    // Two characters give 1.1 * 14 = 15.4 to either side of x 50. The height is the size, 20,
    // centred on y 60, so the box starts at 50.
    expectRect(painted(bank)[0].path.controlPointBounds(), 50 - 15.4, 50, 30.8, 20);
    EXPECT_NEAR(painted(bank)[0].width, 1.0, 1e-6);

    // Printing: a tenth of the size; on screen without antialiasing: a hairline.
    for (const bool screen : {false, true}) {
        RecordingCanvas key(screen);
        drawer.PSKeySwitch(key, 50.0f, 60.0f, 10.0f, 60, Color::black());
        ASSERT_EQ(painted(key).size(), 1u);
        EXPECT_NEAR(painted(key)[0].width, screen ? 0.1 : 1.0, 1e-6);
        expectRect(painted(key)[0].path.controlPointBounds(), 50 - 7.7, 55, 15.4, 10);
        EXPECT_EQ(drawnTexts(key).at(0).text, "60");
    }
}

TEST_F(DrawerMidiMarks, ControllerBoxesSideBySide)
{
    for (const bool screen : {true, false}) {
        SCOPED_TRACE(screen);
        RecordingCanvas canvas(screen);
        drawer.PSControllerData(canvas, 200.0f, 50.0f, 10.0f, 7, 100);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), 1u);
        // Both boxes are in one path, so these bounds span the pair. They meet near x 200: the box
        // of 7 reaches left by 7.41 for its one character, the box of 100 right by 3 * 7.41 =
        // 22.23. In print the right edge lies 1 farther out.
        const Rect both = paths[0].path.controlPointBounds();
        EXPECT_NEAR(both.x, 192.59, 1e-2);
        EXPECT_NEAR(both.maxX(), (screen ? 200.0 : 201.0) + 22.23, 1e-2);
        EXPECT_NEAR(both.y, 45.0, 1e-4);
        EXPECT_NEAR(both.height, 10.0, 1e-4);
        const auto texts = drawnTexts(canvas);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, "7");
        EXPECT_EQ(texts[1].text, "100");
    }
}

TEST_F(DrawerMidiMarks, PedalArrowsPointTheirWayWithAFixedNotch)
{
    // Several sizes are needed to tell the lengths that grow with the size from the notch depth,
    // which stays 3.
    for (const float size : {12.0f, 24.0f, 48.0f}) {
        for (const bool down : {true, false}) {
            SCOPED_TRACE(size);
            RecordingCanvas canvas;
            if (down)
                drawer.PSPedalDown(canvas, 100.0f, 200.0f, size);
            else
                drawer.PSPedalUp(canvas, 100.0f, 200.0f, size);
            const auto paths = painted(canvas);
            ASSERT_EQ(paths.size(), 2u);
            EXPECT_FALSE(paths[0].filled);
            EXPECT_NEAR(paths[0].width, size / 18.0, 1e-4);
            const double r = 0.275 * size;
            expectRect(paths[0].path.controlPointBounds(), 100 - r, 200 - r, 2 * r, 2 * r);
            EXPECT_TRUE(paths[1].filled);
            const auto points = pathPoints(paths[1].path);
            // The checks below read points 0 to 2; the ASSERT ends the test before a shorter path
            // is indexed.
            ASSERT_GE(points.size(), 4u);
            // The down pedal points to smaller y: at size 24 its tip is at 200 - 5.28 = 194.72,
            // the up pedal's at 205.28. The same sign turns the notch.
            const double sign = down ? -1.0 : 1.0;
            EXPECT_NEAR(points[0].y, 200 + sign * 0.22 * size, 1e-3);  // the tip
            // The notch in the middle of the base points 3 points toward the tip.
            EXPECT_NEAR(points[2].y - points[1].y, sign * 3.0, 1e-3);
            EXPECT_NEAR(points[2].x, 100.0, 1e-3);
        }
    }
}

}  // namespace
}  // namespace tessarel
