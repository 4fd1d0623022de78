// The duration, slur and font samples without their windows: the steps and
// their ends, the two numberings of the slur thickness, and what each draws.
#include <gtest/gtest.h>

#include <span>

#include "drawing/Drawer.h"
#include "interaction/panels/DurationPreview.h"
#include "interaction/panels/FontPreview.h"
#include "interaction/panels/SlurPreview.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/interaction/PreviewDrawing.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace note_value_previews_test {

// Hands back the canvas itself rather than its list of calls, because test::drawnTexts reads a
// canvas. The font test uses it to draw a reference text beside the preview's own.
RecordingCanvas test_canvas(const std::function<void(RecordingCanvas&)>& draw)
{
    RecordingCanvas canvas;
    draw(canvas);
    return canvas;
}

const Rect durationBounds {0.0, 0.0, 60.0, 40.0};

TEST(DurationPreview, StepsStopAtTheEndsButStillRedraw)
{
    int redrawn = 0;
    // The callback counts the redraws, so a step that changes nothing can still be seen to redraw.
    DurationPreview preview([&redrawn] { ++redrawn; });
    EXPECT_EQ(preview.currentNoteType(), 4);
    EXPECT_EQ(preview.currentDuration(), 512);
    EXPECT_FLOAT_EQ(preview.pSize(), 24.0f);
    // 8192 belongs to type 8, the longest. The ASSERT makes sure the next step really starts at
    // the end, and the counter is reset so that it covers that step alone.
    preview.setNewDuration(8192);
    ASSERT_EQ(preview.currentNoteType(), 8);
    redrawn = 0;
    preview.incrementDuration();
    EXPECT_EQ(preview.currentNoteType(), 8);
    EXPECT_EQ(redrawn, 1);
    preview.setNewDuration(32);
    ASSERT_EQ(preview.currentNoteType(), 0);
    redrawn = 0;
    preview.decrementDuration();
    EXPECT_EQ(preview.currentNoteType(), 0);
    EXPECT_EQ(redrawn, 1);
    // One step up from the shortest value, 32, gives 64.
    preview.incrementDuration();
    EXPECT_EQ(preview.currentDuration(), 64);
}

TEST(DurationPreview, ANewDurationSelectsItsValueOrNothing)
{
    DurationPreview preview;
    // A new preview already stands on type 4, so another value is selected first; otherwise
    // selecting 512 would prove nothing.
    preview.setNewDuration(2048);
    preview.setNewDuration(512);
    EXPECT_EQ(preview.currentNoteType(), 4);
    // 500 is not one of the nine durations, and the type selected before stays.
    preview.setNewDuration(500);
    EXPECT_EQ(preview.currentNoteType(), 4);
    // Each type lasts twice as long as the one before, 32 times 2 to the power of the type: type 4
    // gives 32 * 16 = 512. The loop runs to typeCount, so a new type needs an entry here too, or
    // the read goes past the end of the array.
    const int32_t values[] {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
    for (int32_t type = 0; type < DurationPreview::typeCount; ++type)
        EXPECT_EQ(DurationPreview::durationOfType(type), values[type]) << type;
    EXPECT_EQ(DurationPreview::durationOfType(9), 0);
    EXPECT_EQ(DurationPreview::durationOfType(-1), 0);
}

TEST(DurationPreview, EachValueDrawsItsGlyphsInTheMiddle)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    // The glyphs stand a quarter of the size left and a third under the middle.
    const float x = 30.0f - 6.0f;
    const float y = 20.0f - 8.0f;
    struct Case {
        int32_t duration;
        std::function<void(RecordingCanvas&)> expected;
    };
    // Places one glyph at size 24, the preview's starting size, so the expected drawing goes
    // through the same drawer call with the preview's own glyph lists.
    const auto glyph = [&drawer](RecordingCanvas& canvas, std::span<const GlyphNumber> list, float atX, float atY) {
        drawer.placeVeyrandCharAt(canvas, list, 1, atX, atY, 24.0f);
    };
    const Case cases[] {
        {32, [&](RecordingCanvas& c) {
             glyph(c, DurationPreview::CG0, x, y);
             // The shortest value is made of two glyphs, the extra one offset in y by 0.35 * 24 =
             // 8.4.
             glyph(c, DurationPreview::CGExtra, x, y + 0.35f * 24.0f);
         }},
        {256, [&](RecordingCanvas& c) { glyph(c, DurationPreview::CG3, x, y); }},
        {1024, [&](RecordingCanvas& c) { glyph(c, DurationPreview::CG5, x, y); }},
        {2048, [&](RecordingCanvas& c) {
             glyph(c, DurationPreview::CG6, x, y);
             // The line is drawn apart from the glyph, starting 0.3 * 24 = 7.2 to its right, at x
             // = 31.2.
             drawer.drawRLineWithWidth(c, x + 0.3f * 24.0f, y, 0.0f, 20.0f, 0.75f);
         }},
        {8192, [&](RecordingCanvas& c) { drawer.PSDrawBreve(c, x + 12.0f, y, 24.0f); }},
    };
    for (const Case& c : cases) {
        DurationPreview preview;
        preview.setNewDuration(c.duration);
        RecordingCanvas canvas;
        preview.draw(drawer, canvas, durationBounds);
        const auto drawn = test::afterFrame(canvas);
        // Two empty recordings would compare as equal, so the sample must first be shown to have
        // drawn something.
        EXPECT_FALSE(drawn.empty()) << c.duration;
        EXPECT_EQ(drawn, test::recorded(c.expected)) << c.duration;
    }
}

TEST(SlurPreview, TheThicknessIsNumberedTwoWays)
{
    struct Case {
        int32_t index;
        int32_t choice;
    };
    // The first three numbers are rotated, index 0, 1, 2 standing for choice 2, 0, 1, while 3 to 5
    // are the same in both. The two functions must stay inverses of each other, or a thickness
    // would change on its way from the preferences to the control and back.
    const Case cases[] {{0, 2}, {1, 0}, {2, 1}, {3, 3}, {4, 4}, {5, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(SlurPreview::choiceOfIndex(c.index), c.choice) << c.index;
        EXPECT_EQ(SlurPreview::indexOfChoice(c.choice), c.index) << c.choice;
    }
    SlurPreview preview;
    // A new preview holds choice 2, which is index 0 in the preferences' numbering.
    EXPECT_EQ(preview.thickness(), 2);
    EXPECT_EQ(preview.slurThicknessIndex(), 0);
    // The control shows the choice; the preferences get their index back.
    EXPECT_EQ(preview.setSlurThickness(0), 2);
    EXPECT_EQ(preview.slurThicknessIndex(), 0);
    // The argument is an index and the result a choice: index 1 gives choice 0, and reading the
    // index back gives 1 again.
    EXPECT_EQ(preview.setSlurThickness(1), 0);
    EXPECT_EQ(preview.slurThicknessIndex(), 1);
}

TEST(SlurPreview, ControlsRedrawAndTheCurveIsKept)
{
    int redrawn = 0;
    SlurPreview preview([&redrawn] { ++redrawn; });
    EXPECT_FLOAT_EQ(preview.slurCurve(), 0.8f);
    // The three change calls stand for the controls and redraw once each. setSlurCurve further
    // down stores its value without a redraw, so the count stays at 3.
    preview.changeCurve(0.5f);
    preview.changeThickness(4);
    preview.changeType(1);
    EXPECT_EQ(redrawn, 3);
    EXPECT_FLOAT_EQ(preview.slurCurve(), 0.5f);
    preview.setSlurCurve(0.6f);
    EXPECT_FLOAT_EQ(preview.slurCurve(), 0.6f);
    EXPECT_EQ(redrawn, 3);
}

TEST(SlurPreview, ASolidSlurIsFilledAtItsWidthADashedOneIsACurveLine)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    const Rect bounds {0.0, 0.0, 130.0, 50.0};
    SlurPreview preview;
    // changeThickness takes the choice, not the index; the two agree from 3 upwards, so 5 means
    // the same in both.
    preview.changeThickness(5);
    RecordingCanvas solid;
    preview.draw(drawer, solid, bounds);
    EXPECT_EQ(test::afterFrame(solid), test::recorded([&](RecordingCanvas& c) {
        // Choice 5 gives a width of 0.15 * 24 = 3.6. The last argument is the curve, still at its
        // starting value of 0.8.
        drawer.PSNewSlurCurve(c, 10.0f, 10.0f, 70.0f, 40.0f, 120.0f, 25.0f, 24.0f, 0.15f * 24.0f, 0.8f);
    }));
    // The same preview goes on with thickness 5, yet the expected dashed line is 1 wide: the
    // thickness applies to the solid slur and not to the dashed one.
    preview.changeType(1);
    preview.changeCurve(0.6f);
    RecordingCanvas dashed;
    preview.draw(drawer, dashed, bounds);
    const auto expected = test::recorded([&](RecordingCanvas& c) {
        // The dash is set before the curve and taken back after it. The order is part of the
        // comparison, and without the last call the dash would stay on for whatever is drawn next.
        drawer.PSSetDotted(c, 24.0f);
        drawer.PSNewCurve(c, 10.0f, 10.0f, 70.0f, 40.0f, 120.0f, 25.0f, 1.0f, 0.6f);
        drawer.PSSetSolid(c, 24.0f);
    });
    EXPECT_EQ(test::afterFrame(dashed), expected);
    EXPECT_EQ(test::countOf(dashed, CanvasCall::Kind::FillPath), 1) << "only the white field is filled";
}

TEST(FontPreview, EachKindShowsItsSampleInItsFont)
{
    // Kind 6 lies past the last sample and gives an empty text, just as its field number below is
    // 0.
    const std::pair<int32_t, std::string_view> samples[] {
        {0, "Text Font"}, {1, "Flute 1"}, {2, "Lyric - Font"}, {3, "28"}, {4, "125"}, {5, "3"}, {6, ""}};
    for (const auto& [kind, text] : samples)
        EXPECT_EQ(FontPreview::sampleText(kind), text) << kind;
    // The preferences panel's fields: text, lyrics, page and measure numbers,
    // staff names, tablature.
    EXPECT_EQ(FontPreview::fieldOfKind(0), 1);
    EXPECT_EQ(FontPreview::fieldOfKind(1), 5);
    EXPECT_EQ(FontPreview::fieldOfKind(2), 2);
    EXPECT_EQ(FontPreview::fieldOfKind(5), 6);
    EXPECT_EQ(FontPreview::fieldOfKind(6), 0);

    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    FontPreview preview;
    preview.setNewFont(1);
    RecordingCanvas canvas;
    preview.draw(drawer, canvas, {0.0, 0.0, 120.0, 40.0}, FontSpec {"Helvetica", 20.0f});
    const auto texts = test::drawnTexts(canvas);
    // The element read below exists only if exactly one text was drawn, hence ASSERT rather than
    // EXPECT.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Flute 1");
    // The expected position comes from a direct call at (10, 10) instead of fixed numbers, so the
    // test holds however placeCharAt turns that point into canvas coordinates.
    const auto direct = test::drawnTexts(test_canvas([&](RecordingCanvas& c) {
        drawer.placeCharAt(c, "Flute 1", 10.0f, 10.0f, drawer.makeFont("Helvetica", 20.0f));
    }));
    ASSERT_EQ(direct.size(), 1u);
    test::expectPoint(texts[0].at, direct[0].at.x, direct[0].at.y);
}

TEST(FontPreview, AKindWithoutAFontShowsTheFrameOnly)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    FontPreview preview;
    // Kind 2 has a sample text, so it is the missing font that keeps the text away. The single
    // stroke counted below is the frame.
    preview.setNewFont(2);
    RecordingCanvas canvas;
    preview.draw(drawer, canvas, {0.0, 0.0, 120.0, 40.0}, std::nullopt);
    EXPECT_TRUE(test::afterFrame(canvas).empty());
    EXPECT_EQ(test::countOf(canvas, CanvasCall::Kind::StrokePath), 1);
    // The reverse case: there is a font, but kind 7 has no sample.
    preview.setNewFont(7);
    RecordingCanvas outside;
    preview.draw(drawer, outside, {0.0, 0.0, 120.0, 40.0}, FontSpec {"Helvetica", 12.0f});
    EXPECT_TRUE(test::afterFrame(outside).empty());
}

}  // namespace note_value_previews_test
}  // namespace
}  // namespace tessarel
