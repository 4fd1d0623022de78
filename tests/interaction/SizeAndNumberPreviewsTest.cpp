// The image-size, staff-size and measure-number samples without their
// windows: where the staff stands at a size, what the sample leaves the
// drawing service at, and where the number and its staff go.
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/Drawer.h"
#include "interaction/panels/ImageSizePreview.h"
#include "interaction/panels/MeasureNumberPreview.h"
#include "interaction/panels/StaffSizePreview.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/interaction/PreviewDrawing.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace size_and_number_previews_test {

using Values = MeasureNumberPreview::Values;

// Draws one staff straight through the drawer onto a scratch canvas and returns what was recorded,
// so a sample's output can be matched call for call. The antialiased flag matters because the size
// sample expects PSStaffAntialiased and the other two samples expect PSStaff.
std::vector<std::string> staffOf(Drawer& drawer, float x1, float y, float x2, float size, bool antialiased)
{
    return test::recorded([&](RecordingCanvas& c) {
        if (antialiased)
            drawer.PSStaffAntialiased(c, x1, y, x2, size);
        else
            drawer.PSStaff(c, x1, y, x2, size);
    });
}

// Where the drawing service puts a text it is asked to place at (x, y).
Point textAt(Drawer& drawer, std::string_view text, float x, float y, std::string_view family, float size)
{
    RecordingCanvas canvas;
    drawer.placeCharAt(canvas, text, x, y, drawer.makeFont(family, size));
    const auto texts = test::drawnTexts(canvas);
    // A canvas without text gives the origin, so a failure to draw shows up as a mismatch in the
    // caller's point comparison and not as a read from an empty list.
    return texts.empty() ? Point {} : texts.front().at;
}

bool contains(const std::vector<std::string>& drawn, const std::vector<std::string>& part)
{
    // The part must appear as one unbroken run in the same order; lines recorded before or after
    // it do not matter. An empty part would match any drawing that is not empty, so the expected
    // recording has to contain something for the check to mean anything.
    return std::search(drawn.begin(), drawn.end(), part.begin(), part.end()) != drawn.end();
}

TEST(ImageSizePreview, TwentyPointsDrawAFortyPointStaffSixUnderTheMiddle)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    const Rect bounds {0.0, 0.0, 100.0, 60.0};
    ImageSizePreview preview;
    EXPECT_EQ(preview.pSize(), 24);
    preview.setPtSize(20);
    // The middle of the 60 point high bounds is 30, and 20 / 3 in whole points is 6, which gives
    // 24. Size 22 gives 7 and therefore 23.
    EXPECT_DOUBLE_EQ(ImageSizePreview::staffBottom(bounds, 20), 24.0);
    // A third of the size in whole points.
    EXPECT_DOUBLE_EQ(ImageSizePreview::staffBottom(bounds, 22), 23.0);
    RecordingCanvas canvas;
    preview.draw(drawer, canvas, bounds);
    // The staff is twice the size long and centred on x 50, so size 20 reaches from 30 to 70.
    EXPECT_TRUE(contains(test::lines(canvas), staffOf(drawer, 30.0f, 24.0f, 70.0f, 20.0f, false)));
    EXPECT_FLOAT_EQ(drawer.prevSize(), 20.0f);
    // The clef at the staff's left end, the note at the middle.
    const auto glyphs = test::drawnGlyphs(canvas);
    // Stops the test before back() is called on an empty list, and requires both a clef and a note
    // to be there.
    ASSERT_GE(glyphs.size(), 2u);
    EXPECT_NEAR(glyphs.back().position.x, 30.0, 1.5);
}

TEST(ImageSizePreview, MusicFontThreeDrawsTheStemmedQuarterInTwoGlyphs)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, test::withFont(3)};
    ImageSizePreview preview;
    RecordingCanvas canvas;
    preview.draw(drawer, canvas, {0.0, 0.0, 100.0, 60.0});
    EXPECT_TRUE(contains(test::lines(canvas), test::recorded([&](RecordingCanvas& c) {
        // The size is left at its starting 24, so the note stands at 30 - 24 / 3 = 22, on the same
        // height as the staff, and at the middle x of 50. The expected drawing passes both codes
        // in one call, which is why the count is 2.
        drawer.placeMusicCharCodeAt(c, ImageSizePreview::quarterNoteWithStem, 2, 50.0f, 22.0f, 24.0f);
    })));
}

TEST(StaffSizePreview, TheSampleGrowsFromItsCornerAndLeavesTheMusicFontAtItsSize)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    StaffSizePreview preview(0.1f, 0.5f);
    EXPECT_FLOAT_EQ(preview.pSize(), 24.0f);
    // The staff starts at x 5 and is 4.5 times the size long: 5 + 4.5 * 24 = 113 here, and 5 + 4.5
    // * 16 = 77 for the smaller sample below.
    EXPECT_DOUBLE_EQ(StaffSizePreview::staffEnd(24.0f), 113.0);
    EXPECT_DOUBLE_EQ(StaffSizePreview::tempoWordAt(24.0f).y, 67.0);
    RecordingCanvas canvas;
    preview.draw(drawer, canvas, {0.0, 0.0, 160.0, 90.0});
    EXPECT_TRUE(contains(test::lines(canvas), staffOf(drawer, 5.0f, 25.0f, 113.0f, 24.0f, true)));
    const auto texts = test::drawnTexts(canvas);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Andante");
    // The word's x and its font size both scale with the staff size: it starts at 1.2 * 24 + 5 =
    // 33.8 and is set at about 16 points. Asking the drawer for the same placement keeps the test
    // independent of how the drawer offsets text.
    const auto direct = textAt(drawer, "Andante", 1.2f * 24.0f + 5.0f, 67.0f, "Times-Italic", 0.667f * 24.0f);
    test::expectPoint(texts[0].at, direct.x, direct.y);
    EXPECT_FLOAT_EQ(drawer.prevSize(), 24.0f);

    preview.setPtSizeFloat(16.0f);
    // A second canvas is needed because the first still holds the 24 point drawing; the preview
    // and the drawer are reused to show that a changed size takes over completely.
    RecordingCanvas small;
    preview.draw(drawer, small, {0.0, 0.0, 160.0, 90.0});
    EXPECT_TRUE(contains(test::lines(small), staffOf(drawer, 5.0f, 25.0f, 77.0f, 16.0f, true)));
    EXPECT_FLOAT_EQ(drawer.prevSize(), 16.0f);
    // The beam takes its thickness as a share of the size.
    EXPECT_TRUE(contains(test::lines(small), test::recorded([&](RecordingCanvas& c) {
        // At size 16 the beam runs from (41.8, 39) to (65.48, 44.6). Its thickness of 8 is half
        // the size, matching the 0.5 the preview was built with.
        drawer.PSDrawBeam(c, 2.3f * 16.0f + 5.0f, 25.0f + 0.875f * 16.0f, 3.78f * 16.0f + 5.0f, 25.0f + 1.225f * 16.0f, 8.0f);
    })));
}

TEST(MeasureNumberPreview, ThePlacesSayAboveOrBelow)
{
    Values values;
    // In the group of five places, index 1 means below and index 4 means above. The same Values
    // goes through all the calls, so each call has to overwrite both flags and not just set one.
    MeasureNumberPreview::calcPosition(values, std::array<bool, 5> {false, true, false, false, false});
    EXPECT_FALSE(values.above);
    EXPECT_TRUE(values.below);
    MeasureNumberPreview::calcPosition(values, std::array<bool, 5> {false, false, false, false, true});
    EXPECT_TRUE(values.above);
    EXPECT_FALSE(values.below);
    MeasureNumberPreview::calcPosition(values, std::array<bool, 3> {false, false, true});
    EXPECT_TRUE(values.above);
    // With no place chosen both flags must be cleared, including the above flag left by the call
    // before.
    MeasureNumberPreview::calcPosition(values, std::array<bool, 3> {false, false, false});
    EXPECT_FALSE(values.above);
    EXPECT_FALSE(values.below);
}

TEST(MeasureNumberPreview, TheStaffMovesAndTheNumberStays)
{
    Values values;
    // The number keeps its baseline at 35 while the staff drops below it. The 33 fits a 24 point
    // staff plus three steps of 3 points, and a distance of 4 then gives 24 + 12 = 36.
    EXPECT_DOUBLE_EQ(MeasureNumberPreview::staffBottom(values), 35.0 - 33.0);
    values.distance = 4;
    EXPECT_DOUBLE_EQ(MeasureNumberPreview::staffBottom(values), 35.0 - 36.0);
    values.above = false;
    values.below = true;
    // For a number below, the staff moves up from 44 by 3 points a step, so a distance of 4 puts
    // its bottom line at 56.
    EXPECT_DOUBLE_EQ(MeasureNumberPreview::staffBottom(values), 44.0 + 12.0);
    values.above = true;
    // When both flags are set, above wins: the result is the same as with above alone.
    EXPECT_DOUBLE_EQ(MeasureNumberPreview::staffBottom(values), 35.0 - 36.0);
}

TEST(MeasureNumberPreview, NoNumberWithoutMeasuresOrPlaces)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    const Rect bounds {0.0, 0.0, 92.0, 84.0};
    const FontSpec font {"Helvetica", 10.0f};
    struct Case {
        int32_t which;
        bool above;
        bool below;
        bool shows;
    };
    // The number needs a nonzero which and at least one place. The second case fails only on which
    // and the third only on the places, so each condition is tested alone.
    const Case cases[] {{1, true, false, true}, {0, true, false, false}, {1, false, false, false}, {2, false, true, true}};
    for (const Case& c : cases) {
        // Fresh values and a fresh canvas for each case keep one case's flags and texts out of the
        // next.
        Values values;
        values.which = c.which;
        values.above = c.above;
        values.below = c.below;
        RecordingCanvas canvas;
        MeasureNumberPreview::draw(drawer, canvas, bounds, values, font);
        EXPECT_EQ(test::drawnTexts(canvas).size(), c.shows ? 1u : 0u) << c.which << c.above << c.below;
        // Staff and barline always.
        EXPECT_TRUE(contains(test::lines(canvas), staffOf(drawer, 10.0f, static_cast<float>(MeasureNumberPreview::staffBottom(values)), 82.0f, 24.0f, false)));
    }
}

TEST(MeasureNumberPreview, TheNumberSitsOnItsBaselineWithItsFrame)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    const Rect bounds {0.0, 0.0, 92.0, 84.0};
    const FontSpec font {"Helvetica", 12.0f};
    const float s = 12.0f;
    // The width covers the two digits only. It is used again for the quoted number below, which is
    // therefore not centred anew for its longer text.
    const float w = Drawer::widthOfString("15", drawer.makeFont("Helvetica", s));
    Values values;
    values.hOffset = 2;
    values.style = 1;
    RecordingCanvas circled;
    MeasureNumberPreview::draw(drawer, circled, bounds, values, font);
    auto texts = test::drawnTexts(circled);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "15");
    // The digits are centred on x 45 and then moved by the horizontal offset at 3 points a step,
    // so an offset of 2 adds 6.
    const Point plain = textAt(drawer, "15", 45.0f - w / 2.0f + 6.0f, 35.0f, "Helvetica", s);
    test::expectPoint(texts[0].at, plain.x, plain.y);
    // The circle's box is one and a half times the font size, 18 points at size 12, and its line
    // is 12 / 24 = 0.5 wide.
    const float b = 1.5f * s;
    EXPECT_TRUE(contains(test::lines(circled), test::recorded([&](RecordingCanvas& c) {
        drawer.PSFrameOval(c, 45.0f - b / 2.0f + 6.0f, 35.0f - s / 2.75f, b, b, s / 24.0f);
    })));

    values.style = 2;
    values.numberType = 1;
    // An own size of 10 is set here, yet the text and frame below are still expected at the 12
    // points of the font passed to draw.
    values.ownFontSize = 10.0f;
    RecordingCanvas boxed;
    MeasureNumberPreview::draw(drawer, boxed, bounds, values, font);
    texts = test::drawnTexts(boxed);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "15\"");
    // The added mark shifts the text left by a tenth of the size, 1.2 points, from where the bare
    // digits started.
    const Point quoted = textAt(drawer, "15\"", 45.0f - w / 2.0f + 6.0f - 0.1f * s, 35.0f, "Helvetica", s);
    test::expectPoint(texts[0].at, quoted.x, quoted.y);
    // The box is widened by a fifth of the size to hold the mark: 18 + 2.4 = 20.4. It stays
    // centred on 51, starts 2.5 points under the baseline and is 14.5 high.
    const float wide = b + 0.2f * s;
    EXPECT_TRUE(contains(test::lines(boxed), test::recorded([&](RecordingCanvas& c) {
        drawer.PSFrameRectWithWidth(c, s / 24.0f, Rect {45.0f - wide / 2.0f + 6.0f, 35.0f - 2.5f, wide, 2.5f + s});
    })));
}

}  // namespace size_and_number_previews_test
}  // namespace
}  // namespace tessarel
