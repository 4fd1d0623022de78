// The clef and line samples without their windows: the clef kinds on their
// staff, a clef chosen again, the line-kind table, the two segments, the
// slider's quarter points and the kinds handed on to the drawing service.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "interaction/panels/ClefPreview.h"
#include "interaction/panels/LinePreview.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/interaction/PreviewDrawing.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace clef_line_previews_test {

const Rect clefBounds {0.0, 0.0, 100.0, 60.0};
const Rect lineBounds {0.0, 0.0, 140.0, 40.0};

TEST(ClefPreview, TheSameClefAgainRaisesTheMainWindowWithoutARedraw)
{
    int redrawn = 0;
    int raised = 0;
    // The two callbacks are counted apart: a new kind asks for a redraw and raises the window, the
    // same kind again raises the window only.
    ClefPreview preview([&redrawn] { ++redrawn; }, [&raised] { ++raised; });
    preview.drawClef(3);
    EXPECT_EQ(preview.clefType(), 3);
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(raised, 1);
    preview.drawClef(3);
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(raised, 2);
}

TEST(ClefPreview, EachKindStandsOnTheStaffAtItsPlace)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    // The staff is 24 high and centred on the middle of the bounds, y 30, so its bottom is at 18.
    // The clef starts 21 left of the middle, at x 29.
    const float yB = 30.0f - 12.0f;
    const float x = 50.0f - 21.0f;
    EXPECT_DOUBLE_EQ(ClefPreview::staffBottom(clefBounds), yB);
    const auto staff = [&](RecordingCanvas& c) {
        // The size is set anew with each staff because all cases share one drawer, and a small
        // clef such as kind 27 leaves it at 16.008.
        drawer.setMusicFont(24.0f);
        drawer.PSStaff(c, 0.0f, yB, 100.0f, 24.0f);
    };
    const auto symbol = [&](RecordingCanvas& c, int code, float y, float size = 24.0f) {
        drawer.setMusicFont(size);
        drawer.placeMusicCharCodeAt(c, code, 1, x, y, size);
    };
    // Offsets count from the clef's left edge and the staff's bottom line, so a negative `dy`, as
    // in kind 10, puts the figure below the staff.
    const auto figure = [&](RecordingCanvas& c, std::string_view text, float dx, float dy) {
        drawer.placeCharAt(c, text, x + dx, yB + dy, drawer.makeFont("Times-Italic", 10.0f));
    };
    struct Case {
        int32_t kind;
        std::function<void(RecordingCanvas&)> clef;
    };
    // Kinds can share a symbol and differ in height or in an added figure: 2 and 14 both use code
    // 1, at 6 above and 12 below the staff's bottom, and 4 is kind 0 with an 8. An empty function
    // means the staff stands alone.
    const Case cases[] {
        {0, [&](RecordingCanvas& c) { symbol(c, 0, yB); }},
        {2, [&](RecordingCanvas& c) { symbol(c, 1, yB + 6.0f); }},
        {4, [&](RecordingCanvas& c) {
             symbol(c, 0, yB);
             figure(c, "8", 5.52f, 32.4f);
         }},
        {7, [&](RecordingCanvas& c) {
             drawer.drawLineWithWidth(c, x + 6.0f, yB + 3.0f, x + 6.0f, yB + 21.0f, 2.0f);
             drawer.drawLineWithWidth(c, x + 10.0f, yB + 3.0f, x + 10.0f, yB + 21.0f, 2.0f);
         }},
        {8, [](RecordingCanvas&) {}},
        {10, [&](RecordingCanvas& c) {
             symbol(c, 2, yB);
             figure(c, "15", 0.48f, -9.6f);
         }},
        {14, [&](RecordingCanvas& c) { symbol(c, 1, yB - 12.0f); }},
        {20, [&](RecordingCanvas& c) { drawer.PSMedCClef(c, x + 9.6f, yB + 18.0f, 24.0f); }},
        {25, [&](RecordingCanvas& c) { drawer.PSTabClef(c, x, yB, 24.0f); }},
        {27, [&](RecordingCanvas& c) { symbol(c, 2, yB + 6.0f, 16.008f); }},
        {29, [](RecordingCanvas&) {}},
    };
    for (const Case& c : cases) {
        ClefPreview preview;
        preview.drawClef(c.kind);
        RecordingCanvas canvas;
        preview.draw(drawer, canvas, clefBounds);
        // The expected drawing is made by the same drawer, staff first and then the clef, so a
        // difference comes from what the preview chose to draw.
        EXPECT_EQ(test::paintingOnly(test::afterFrame(canvas)), test::paintingOnly(test::recorded([&](RecordingCanvas& r) {
            staff(r);
            c.clef(r);
        }))) << "kind "
             << c.kind;
    }
}

TEST(ClefPreview, TheSmallClefsLeaveTheMusicFontSmall)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    ClefPreview preview;
    preview.drawClef(28);
    RecordingCanvas canvas;
    preview.draw(drawer, canvas, clefBounds);
    // The size is not put back after drawing, so whoever uses this drawer next has to set the
    // music font itself. 16.008 is 0.667 of the usual 24.
    EXPECT_FLOAT_EQ(drawer.prevSize(), 16.008f);
    const auto glyphs = test::drawnGlyphs(canvas);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_NEAR(glyphs.back().pointSize, 16.008, 1e-3);
}

TEST(LinePreview, TheMenuIndexIsTurnedIntoAKind)
{
    // Pairs of menu index and kind. Index 26 as well as indexes outside the table, here 33 and -1,
    // give 32, the kind that draws no line.
    const std::pair<int32_t, int32_t> cases[] {
        {0, 0}, {3, 8}, {4, 17}, {5, 3}, {11, 24}, {14, 12}, {17, 19}, {22, 9}, {25, 25}, {26, 32}, {27, 26}, {32, 31},
        {33, 32}, {-1, 32}};
    for (const auto& [index, kind] : cases)
        EXPECT_EQ(LinePreview::kindOfMenuIndex(index), kind) << index;
    int redrawn = 0;
    LinePreview preview([&redrawn] { ++redrawn; });
    // Takes the menu index and not the kind: 4 is turned into 17.
    preview.setLineType(4);
    EXPECT_EQ(preview.lineType(), 17);
    EXPECT_EQ(redrawn, 1);
    preview.update();
    EXPECT_EQ(redrawn, 2);
}

TEST(LinePreview, ASliderGivesQuarterPoints)
{
    LinePreview preview;
    EXPECT_FLOAT_EQ(preview.lineThickness(), 1.0f);
    // With the flag set the value counts quarter points, so 3 becomes 0.75. Without it the value
    // is the thickness itself, and 1.3 is kept without rounding to a quarter.
    EXPECT_FLOAT_EQ(preview.changeLineThickness(3.0, true), 0.75f);
    EXPECT_FLOAT_EQ(preview.lineThickness(), 0.75f);
    EXPECT_FLOAT_EQ(preview.changeLineThickness(1.3, false), 1.3f);
}

TEST(LinePreview, NoLineKindDrawsTheFrameAlone)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    LinePreview preview;
    // Menu index 26 is kind 32, so nothing is added to the two paths painted beforehand.
    preview.setLineType(26);
    RecordingCanvas canvas;
    preview.draw(drawer, canvas, lineBounds);
    EXPECT_EQ(test::paintedPaths(canvas), 2) << "the white field and the frame";
}

TEST(LinePreview, EndingsStayLevelEveryOtherKindRises)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    const float my = 20.0f;
    // The first segment ends 7 short of the middle, at 63, and the second starts at 70. The outer
    // ends lie 10 inside the bounds, at 10 and 130.
    const float xm = 70.0f - 7.0f;
    const float right = 130.0f;
    EXPECT_TRUE(LinePreview::isEnding(12));
    EXPECT_TRUE(LinePreview::isEnding(19));
    EXPECT_FALSE(LinePreview::isEnding(15));
    for (const int32_t menuIndex : {14, 15, 16, 17}) {
        LinePreview preview;
        preview.setLineType(menuIndex);
        const int32_t kind = preview.lineType();
        RecordingCanvas canvas;
        preview.draw(drawer, canvas, lineBounds);
        // The expected lines come from the preview's own `drawTheLine`, so this checks where the
        // segments lie, both level at `my`. What each kind looks like is checked separately below.
        EXPECT_EQ(test::afterFrame(canvas), test::recorded([&](RecordingCanvas& c) {
            preview.drawTheLine(drawer, c, kind, 10.0f, my, xm, my);
            preview.drawTheLine(drawer, c, kind, xm + 7.0f, my, right, my);
        })) << kind;
    }
    LinePreview plain;
    RecordingCanvas canvas;
    plain.draw(drawer, canvas, lineBounds);
    const auto segments = test::strokedLines(canvas);
    ASSERT_EQ(segments.size(), 3u);
    test::expectPoint(segments[1].from, 10.0, my);
    test::expectPoint(segments[1].to, xm, my);
    // The second segment of a kind that is no ending is tilted by 7 at each end, from (70, 13) to
    // (130, 27), while the first one stays level at 20.
    test::expectPoint(segments[2].from, xm + 7.0, my - 7.0);
    test::expectPoint(segments[2].to, right, my + 7.0);
}

TEST(LinePreview, EachKindIsItsDrawingServiceLine)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    LinePreview preview;
    // The flag is false, so 2.0 is the thickness itself; with true it would be 0.5. `w` has to
    // match it, since the expected lines are drawn with `w`.
    preview.changeLineThickness(2.0, false);
    const float w = 2.0f;
    struct Case {
        int32_t kind;
        std::function<void(RecordingCanvas&)> line;
    };
    // Not every service takes the same values. The ending and the octave line get a single height,
    // so the 30 handed in as the end's y is dropped, and the glissando gets the music font in
    // place of a thickness.
    const Case cases[] {
        {0, [&](RecordingCanvas& c) { drawer.drawLineWithWidth(c, 10, 20, 60, 30, w); }},
        {2, [&](RecordingCanvas& c) { drawer.PSDoubleArrowLine(c, 10, 20, 60, 30, 24, w); }},
        {8, [&](RecordingCanvas& c) { drawer.PSGliss(c, 10, 20, 60, 30, 24, drawer.musicFont()); }},
        {13, [&](RecordingCanvas& c) { drawer.PSSecondEnding(c, 10, 20, 60, 24, w); }},
        {20, [&](RecordingCanvas& c) { drawer.PSOctavaAbove(c, 10, 20, 60, 24); }},
        {24, [&](RecordingCanvas& c) { drawer.PSBracketSingleLeft(c, 10, 20, 60, 30, 24, w); }},
        {32, [](RecordingCanvas&) {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::paintingOnly(test::recorded([&](RecordingCanvas& r) { preview.drawTheLine(drawer, r, c.kind, 10, 20, 60, 30); })),
            test::paintingOnly(test::recorded(c.line)))
            << c.kind;
    }
    // The squiggles pick their pattern by the kind handed on.
    for (int32_t kind = 26; kind <= 31; ++kind) {
        // The same call is expected for all six kinds, with the kind passed through unchanged.
        EXPECT_EQ(test::paintingOnly(test::recorded([&](RecordingCanvas& r) { preview.drawTheLine(drawer, r, kind, 10, 20, 90, 20); })),
            test::paintingOnly(test::recorded([&](RecordingCanvas& r) { drawer.PSSquiggle(r, 10, 20, 90, 20, 24, w, kind); })))
            << kind;
    }
}

TEST(LinePreview, TheDashChoiceHoldsForTheLineOnly)
{
    test::TestFontFinder fonts;
    Drawer drawer {fonts, DrawingPreferences {}};
    LinePreview preview;
    preview.setDash(LinePreview::shortDashes);
    RecordingCanvas canvas;
    preview.drawTheLine(drawer, canvas, 0, 10, 20, 60, 20);
    // The dash is set just before the line and solid is set again right after it. Without that
    // last step, whatever is drawn next on the canvas would be dashed too.
    EXPECT_EQ(test::paintingOnly(test::lines(canvas)), test::paintingOnly(test::recorded([&](RecordingCanvas& c) {
        drawer.PSSetDotted(c, 12.0f);
        drawer.drawLineWithWidth(c, 10, 20, 60, 20, 1.0f);
        drawer.PSSetSolid(c, 24.0f);
    })));
}

}  // namespace clef_line_previews_test
}  // namespace
}  // namespace tessarel
