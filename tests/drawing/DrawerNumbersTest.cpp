// Numbers, time signatures, tuplet numbers and brackets, figured-bass characters.
#include <gtest/gtest.h>

#include <climits>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "drawing/glyphtables/FixedGlyphTables.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::drawnGlyphs;
using test::expectPoint;
using test::glyphIds;

// Checks where Drawer puts digits, small notes, tuplet brackets and figured-bass characters, by
// drawing into a RecordingCanvas and reading back glyphs, positions and sizes. In the plain number
// cases the draw call leaves its font in the drawer, and digits() then turns the expected values
// into face glyphs through that same font, so the expectation has to be built after the drawing.
// Most cases draw at x = 100, y = 50 and size 24, which lets the expected offsets be read as
// fractions of 24.
struct DrawerNumbers : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };

    // The face glyphs that the current font draws for these digits of the table.
    std::vector<GlyphId> digits(std::span<const GlyphNumber, 10> table, std::initializer_list<int> values) const
    {
        // The values index a ten-entry table, so they have to lie between 0 and 9. The font is
        // dereferenced below, so an earlier drawing call must already have set it.
        std::vector<GlyphId> glyphs;
        for (int value : values)
            glyphs.push_back(drawer.mFont()->faceGlyph(table[static_cast<std::size_t>(value)]));
        return glyphs;
    }
};

TEST_F(DrawerNumbers, PlainNumbers)
{
    struct Row {
        int n;
        std::initializer_list<int> digits;
    };
    // 10305 has to keep its inner zeros, and INT_MAX needs ten digits, the most a positive int can
    // have. 0 and -12 have empty lists because PSDrawNum draws no digits for them.
    const Row rows[] = { { 7, { 7 } }, { 42, { 4, 2 } }, { 9999, { 9, 9, 9, 9 } }, { 10305, { 1, 0, 3, 0, 5 } },
        { INT_MAX, { 2, 1, 4, 7, 4, 8, 3, 6, 4, 7 } }, { 0, {} }, { -12, {} } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        RecordingCanvas canvas;
        // The rows share one drawer, so its previous size goes back to 0 before the next row is
        // drawn.
        drawer.setPrevSize(0);
        drawer.PSDrawNum(canvas, row.n, 1, 100, 50, 24);
        // The music font is set even when nothing is drawn.
        ASSERT_TRUE(drawer.mFont());
        EXPECT_EQ(drawer.mFont()->pointSize(), 24.0F);
        EXPECT_EQ(glyphIds(canvas), digits(drawer.tSArray(), row.digits));
        // The first digit starts at 100 - 24 / 4 = 94 whatever the digit count, so longer numbers
        // grow to the right. Rows without digits have no first glyph to index.
        if (row.digits.size() > 0)
            expectPoint(drawnGlyphs(canvas)[0].position, 94, 50);
    }
}

// A digit counts as 6 wide at size 24, so a number starts 3 to the left of x per digit: 12 at 94,
// 8 at 97 and 123 at 91. The first number lies at y + 6 = 56, the second at y - 6 = 44.
TEST_F(DrawerNumbers, TimeSignaturePartsCentredOnX)
{
    RecordingCanvas canvas;
    drawer.PSDrawTS(canvas, 12, 8, 1, 100, 50, 24);
    const auto glyphs = drawnGlyphs(canvas);
    ASSERT_EQ(glyphs.size(), 3U);
    EXPECT_EQ(glyphIds(canvas), digits(drawer.tSArray(), { 1, 2, 8 }));
    expectPoint(glyphs[0].position, 94, 56);
    expectPoint(glyphs[2].position, 97, 44);

    canvas.clear();
    // A first number of 0 draws no digits, so all three glyphs belong to 123 and the first of them
    // is already at y = 44.
    drawer.PSDrawTS(canvas, 0, 123, 1, 100, 50, 24);
    const auto wide = drawnGlyphs(canvas);
    ASSERT_EQ(wide.size(), 3U);
    expectPoint(wide[0].position, 91, 44);
}

TEST_F(DrawerNumbers, TupletNumbers)
{
    struct Row {
        int n;
        std::initializer_list<int> digits;
        double startX;
    };
    // Unlike PSDrawNum, PSDrawTuplet does draw a 0. The start moves left with the digit count: by
    // 24 / 8 = 3 for one digit, 24 / 4.5 = 5.33 for two and 24 / 3 = 8 for three. The start given
    // for -3 is not compared, since nothing is drawn.
    const Row rows[] = { { 3, { 3 }, 97 }, { 0, { 0 }, 97 }, { 10, { 1, 0 }, 100 - 24 / 4.5 },
        { 128, { 1, 2, 8 }, 92 }, { -3, {}, 0 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        RecordingCanvas canvas;
        drawer.PSDrawTuplet(canvas, row.n, 100, 50, 24);
        EXPECT_EQ(glyphIds(canvas), digits(drawer.tupletArray(), row.digits));
        if (row.digits.size() > 0)
            expectPoint(drawnGlyphs(canvas)[0].position, row.startX, 46);
    }
}

TEST_F(DrawerNumbers, NoteRatioShowsDigitNoteColonDigitNote)
{
    RecordingCanvas canvas;
    drawer.PSDrawNoteTuplet(canvas, 3, 2, 'D', 'D', 100, 50, 24);
    // Reduces the recording to text and glyph calls in drawing order. Sizes are multiplied by 10
    // before the cast to int, so that 9.6 shows up as 96 and does not lose its fraction.
    std::vector<std::string> drawn;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::DrawText)
            drawn.push_back("text " + call.text);
        else if (call.kind == CanvasCall::Kind::DrawGlyphs)
            drawn.push_back("glyph " + std::to_string(call.glyphs.size()) + " at "
                + std::to_string(static_cast<int>(call.font->pointSize() * 10)));
    }
    // Digits at the tuplet size, notes at 0.4 of it, the colon at half of it.
    EXPECT_EQ(drawn,
        (std::vector<std::string> { "glyph 1 at 240", "glyph 1 at 96", "text :", "glyph 1 at 240", "glyph 1 at 96" }));
    // The colon is a text call and takes no place in this list: 0 is the 3, 1 its note, 2 the 2
    // and 3 its note.
    const auto glyphs = drawnGlyphs(canvas);
    const GlyphId eighth = drawer.makeFont(kVeyrandFamily, 9.6F).faceGlyph(
        veyrandGlyphRun(GlyphField::CGEighthNote)[0]);
    EXPECT_EQ(glyphs[1].glyph, eighth);
    EXPECT_EQ(glyphs[3].glyph, eighth);
    // The numbers keep clear of the notes after them by what their digits measure, and
    // the colon and m move right when the note's flag would reach the colon.
    const DrawerFont tupletFont = drawer.makeFont(kVeyrandFamily, 24);
    const double three = tupletFont.advance(drawer.tupletArray()[3]);
    const double two = tupletFont.advance(drawer.tupletArray()[2]);
    const DrawerFont noteFont = drawer.makeFont(kVeyrandFamily, 9.6F);
    // The outline is taken at the position where the note was drawn, so the right edge of this box
    // is where the flag ends on the canvas.
    const Rect flag = noteFont.glyphFont()->glyphPath(glyphs[1].glyph, glyphs[1].position).boundingBox();
    const CanvasCall* colon = test::firstCall(canvas, CanvasCall::Kind::DrawText);
    ASSERT_TRUE(colon);
    const double colonX = colon->numbers[0];
    // Together the two bounds keep the colon at x - 2 = 98 or further right, and clear of the
    // flag. The 1e-4 absorbs float rounding.
    EXPECT_GE(colonX + 1e-4, flag.x + flag.width);
    EXPECT_GE(colonX + 1e-4, 98);
    // The 3 ends at 100 - 6 = 94, so it starts at 94 less its own advance. Its note follows 0.72
    // after that end and 2.4 higher in y.
    expectPoint(glyphs[0].position, 100 - 6 - three, 46);
    expectPoint(glyphs[1].position, 94.72, 48.4);
    // What follows the colon is measured from where the colon ended up, not from x: with the colon
    // at 98 the 2 would start at 101.2.
    expectPoint(glyphs[2].position, colonX + 3.2, 46);
    expectPoint(glyphs[3].position, colonX + 3.2 + two + 1.2, 48.4);
}

TEST_F(DrawerNumbers, RatioMovesLongerNumbersLeft)
{
    for (int n : { 5, 15 }) {
        SCOPED_TRACE(n);
        RecordingCanvas canvas;
        drawer.PSDrawRatio(canvas, n, 4, 100, 50, 24);
        const auto glyphs = drawnGlyphs(canvas);
        // n ends 2 points before the colon at x - 2.
        double width = 0;
        // Adds up the advances of all glyphs but the last, which is the 4. For 15, index 0 takes
        // the 1 and index 1 the 5; for 5 the single glyph takes the 5. Comparing index + 1 avoids
        // subtracting from an unsigned size.
        for (std::size_t index = 0; index + 1 < glyphs.size(); ++index)
            width += drawer.mFont()->advance(drawer.tupletArray()[index == 0 && n > 9 ? 1 : 5]);
        // Both 5 and 15 end at 96, so the wider number starts further left, while the 4 stays at
        // 103.6.
        expectPoint(glyphs[0].position, 96 - width, 46);
        expectPoint(glyphs.back().position, 103.6, 46);
        const CanvasCall* colon = test::firstCall(canvas, CanvasCall::Kind::DrawText);
        ASSERT_TRUE(colon);
        EXPECT_EQ(colon->text, ":");
    }
}

TEST_F(DrawerNumbers, SmallNotesByLetter)
{
    struct Row {
        char kind;
        GlyphNumber veyrandGlyph;
    };
    // 'Z' shows the fallback: a letter without a note of its own gives the eighth note.
    const Row rows[] = {
        { 'A', veyrandGlyphRun(GlyphField::CGWholeNote)[0] },
        { 'C', veyrandGlyphRun(GlyphField::CGQuarterNote)[0] },
        { 'E', veyrandGlyphRun(GlyphField::CGSixteenthNote)[0] },
        { 'F', veyrandGlyphRun(GlyphField::CGThirtyNote)[0] },
        { 'Z', veyrandGlyphRun(GlyphField::CGEighthNote)[0] },
    };
    // Whatever the music font, the note comes from Veyrand.
    for (int index : { MusicFontIndex::Veyrand, MusicFontIndex::Bravura }) {
        drawer.setPreferences(test::withFont(index));
        drawer.newLoadFontGlyphs(index);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(1, row.kind) + " under font " + std::to_string(index));
            RecordingCanvas canvas;
            drawer.PSDrawSmallNote(canvas, row.kind, 10, 20, 20);
            const auto glyphs = drawnGlyphs(canvas);
            ASSERT_EQ(glyphs.size(), 1U);
            // The expected glyph comes from a Veyrand font made here and not from mFont(), so that
            // the check also holds while Bravura is the chosen music font. The size is 0.4 x 20 =
            // 8.
            EXPECT_EQ(glyphs[0].glyph, drawer.makeFont(kVeyrandFamily, 8).faceGlyph(row.veyrandGlyph));
            EXPECT_NEAR(glyphs[0].pointSize, 8, 1e-6);
            expectPoint(glyphs[0].position, 10, 22);
        }
    }
}

TEST_F(DrawerNumbers, TupletBracketWithGap)
{
    struct Row {
        const char* name;
        float direction;
        float x2;
        std::vector<Point> points;
    };
    // The gap runs 8 to either side of the middle, 150, and its ends stay on the sloping line: at
    // x = 142 that is 50 + 42 x 0.1 = 54.2. The hooks are 3.6 long and change side with the sign
    // of direction. With no width there is no slope to follow, so both gap ends take the middle
    // height, 55.
    const Row rows[] = {
        { "above, rising", 1, 200, { { 100, 46.4 }, { 100, 50 }, { 142, 54.2 }, { 158, 55.8 }, { 200, 60 }, { 200, 56.4 } } },
        { "below", -1, 200, { { 100, 53.6 }, { 100, 50 }, { 142, 54.2 }, { 158, 55.8 }, { 200, 60 }, { 200, 63.6 } } },
        { "no width", 1, 100, { { 100, 46.4 }, { 100, 50 }, { 92, 55 }, { 108, 55 }, { 100, 60 }, { 100, 56.4 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        drawer.PSTupletBracket(canvas, row.direction, 100, 50, row.x2, 60, 24, 8);
        const auto paths = test::painted(canvas);
        ASSERT_EQ(paths.size(), 1U);
        // The second subpath starts with a move: the gap.
        EXPECT_EQ(test::subpathStarts(paths[0].path).size(), 2U);
        test::expectPoints(test::pathPoints(paths[0].path), row.points);
        EXPECT_NEAR(paths[0].width, 0.75, 1e-9);
    }
}

TEST_F(DrawerNumbers, FiguredBassCharacters)
{
    const DrawerFont text = drawer.makeFont("Times-Roman", 12);
    // The sharp is drawn from the music font, not from the text font passed in, so a music font is
    // set before the call.
    drawer.setMusicFont(24);
    RecordingCanvas canvas;
    drawer.FBcharAt(canvas, '#', text, 24, 100, 50);
    const auto sharp = drawnGlyphs(canvas);
    ASSERT_EQ(sharp.size(), 1U);
    // The sharp is drawn at 1.25 times the size, 30 for 24, and shifted by 3.6 and 9.6 from the
    // given point.
    EXPECT_NEAR(sharp[0].pointSize, 30, 1e-6);
    expectPoint(sharp[0].position, 103.6, 59.6);
    EXPECT_EQ(drawer.mFont()->familyName(), std::string(kVeyrandFamily));

    canvas.clear();
    drawer.FBcharAt(canvas, '6', text, 24, 100, 50);
    const CanvasCall* digit = test::firstCall(canvas, CanvasCall::Kind::DrawText);
    ASSERT_TRUE(digit);
    EXPECT_EQ(digit->text, "6");

    canvas.clear();
    // A character that is neither drawn as a symbol nor as text leaves the canvas without a single
    // call.
    drawer.FBcharAt(canvas, 'x', text, 24, 100, 50);
    EXPECT_TRUE(canvas.calls().empty());
}

} // namespace
} // namespace tessarel
