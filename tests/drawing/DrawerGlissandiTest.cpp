// Arrow lines and wavy glissandi.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::drawnGlyphs;
using test::expectPoints;
using test::painted;
using test::pathPoints;

// Straight arrow lines are checked by the points of their painted paths, and wavy lines by
// counting the glyphs drawn. The heads of the plus form are paths too, which is why the two kinds
// of output are read separately.
struct DrawerGlissandi : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };
};

// The line is stroked first and each head is filled after it. A head runs from the end point to
// one wing, the tip 6 beyond the end, and the other wing. The head at the start is the same shape
// turned half round, so (99, 2) corresponds to (1, -2). The double form draws the end head before
// the start head.
TEST_F(DrawerGlissandi, ArrowLines)
{
    using Arrow = void (Drawer::*)(Canvas&, float, float, float, float, float, float);
    struct Row {
        const char* name;
        Arrow draw;
        std::vector<std::vector<Point>> heads;
    };
    const std::vector<Point> atEnd { { 100, 0 }, { 99, 2 }, { 106, 0 }, { 99, -2 } };
    const std::vector<Point> atStart { { 0, 0 }, { 1, -2 }, { -6, 0 }, { 1, 2 } };
    const Row rows[] = {
        { "PSArrowLine", &Drawer::PSArrowLine, { atEnd } },
        { "PSRevArrowLine", &Drawer::PSRevArrowLine, { atStart } },
        { "PSDoubleArrowLine", &Drawer::PSDoubleArrowLine, { atEnd, atStart } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.draw)(canvas, 0, 0, 100, 0, 18, 2);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), row.heads.size() + 1);
        EXPECT_FALSE(paths[0].filled);
        EXPECT_DOUBLE_EQ(paths[0].width, 2);
        for (std::size_t head = 0; head < row.heads.size(); ++head) {
            EXPECT_TRUE(paths[head + 1].filled);
            expectPoints(pathPoints(paths[head + 1].path), row.heads[head], 1e-4);
        }
    }
}

// The plain form cuts the count down and the plus form rounds it: 10.6 wiggles become 10 and 11.
// Exactly 10.5 gives 10 in both, and 1024 is the upper limit for either.
TEST_F(DrawerGlissandi, WiggleCounts)
{
    drawer.setMusicFont(24);
    // Veyrand: one wiggle is 0.35 x 12 = 4.2 points at size 24.
    const float wiggle = Drawer::getWidthForTrill(MusicFontIndex::Veyrand, 12);
    struct Row {
        const char* name;
        float wiggles;
        std::size_t gliss;
        std::size_t plus;
    };
    const Row rows[] = {
        { "10.6 wiggles", 10.6F, 10, 11 },
        { "10.5 wiggles", 10.5F, 10, 10 },
        { "no length", 0, 0, 0 },
        { "more than 1024", 2000, 1024, 1024 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool plus : { false, true }) {
            RecordingCanvas canvas;
            const float length = row.wiggles * wiggle;
            // The steps 0.6 and 0.8 make a slanted line of exactly the wanted length, since 0.36 +
            // 0.64 = 1. For 10.6 wiggles that is 10.6 x 4.2 = 44.52 points.
            if (plus)
                drawer.PSGlissPlus(canvas, 10, 20, 10 + length * 0.6F, 20 + length * 0.8F, 24, 99);
            else
                drawer.PSGliss(canvas, 10, 20, 10 + length * 0.6F, 20 + length * 0.8F, 24, 99);
            EXPECT_EQ(drawnGlyphs(canvas).size(), plus ? row.plus : row.gliss) << (plus ? "plus" : "plain");
            // The plus form always ends in its head at the end point.
            EXPECT_EQ(painted(canvas).size(), plus ? 1U : 0U);
            // Wiggles are drawn at half the given size, and the drawer keeps that font afterwards,
            // even when the line has no length. A caller that goes on with symbols at 24 has to
            // set the music font again.
            EXPECT_FLOAT_EQ(drawer.mFont()->pointSize(), 12);
        }
    }
}

// A wiggle at size 0 is 0.35 x 0 = 0 points wide, so dividing the length by it gives no usable
// count. The result has to be no glyphs, not a run filled up to the limit of 1024.
TEST_F(DrawerGlissandi, SizeZeroHasNoWiggles)
{
    RecordingCanvas plain;
    drawer.PSGliss(plain, 0, 0, 100, 0, 0, 0);
    EXPECT_TRUE(drawnGlyphs(plain).empty());
    RecordingCanvas plus;
    drawer.PSGlissPlus(plus, 0, 0, 100, 0, 0, 0);
    EXPECT_TRUE(drawnGlyphs(plus).empty());
}

// The origin is moved to the start of the line, here (10, 20), and the glyphs are laid out from
// there. The saved state has to enclose that move, or later drawing would be displaced too.
TEST_F(DrawerGlissandi, WigglesRunAlongTheLineAndLeaveTheTransform)
{
    RecordingCanvas canvas;
    drawer.PSGliss(canvas, 10, 20, 10, 60, 24, 0);
    const auto lines = test::lines(canvas);
    EXPECT_EQ(lines.front(), "saveState");
    EXPECT_EQ(lines.back(), "restoreState");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "translate 10 20"), lines.end());
    const auto glyphs = drawnGlyphs(canvas);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_NEAR(glyphs[0].pointSize, 12, 1e-6);
}

// This is the head of the plain arrow line raised by 0.54, which is 0.03 x 18, with the starting
// point repeated to close it. The wiggles are glyph runs, so the head is the one painted path.
TEST_F(DrawerGlissandi, PlusHeadSitsAcrossTheLine)
{
    RecordingCanvas canvas;
    drawer.PSGlissPlus(canvas, 0, 0, 100, 0, 18, 0);
    const auto paths = painted(canvas);
    ASSERT_EQ(paths.size(), 1U);
    expectPoints(pathPoints(paths[0].path), { { 100, 0.54 }, { 99, 2.54 }, { 106, 0.54 }, { 99, -1.46 }, { 100, 0.54 } },
        1e-4);
}

// Kind 3 draws at three quarters of the note size, 24 x 0.75 = 18, and kind 4 at one and a half
// times, 24 x 1.5 = 36. Comparing the whole recordings also shows that the result does not depend
// on the font left by the call before.
TEST_F(DrawerGlissandi, GlissandoNoteKindsThreeAndFourAreWavy)
{
    for (int kind : { 3, 4 }) {
        SCOPED_TRACE(kind);
        RecordingCanvas canvas;
        drawer.PSGlissNote(canvas, kind, 0, 0, 100, 0, 24, 0);
        RecordingCanvas direct;
        drawer.PSGliss(direct, 0, 0, 100, 0, kind == 3 ? 18 : 36, 0);
        EXPECT_EQ(canvas.calls(), direct.calls());
        EXPECT_FALSE(drawnGlyphs(canvas).empty());
    }
}

} // namespace
} // namespace tessarel
