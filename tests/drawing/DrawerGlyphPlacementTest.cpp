// Where glyph runs and short texts land on the canvas.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "drawing/glyphtables/VeyrandSmufl.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::firstCall;
using test::withFont;

// Two flag glyphs in each font are moved down by a fifth of the size, 20 x 0.2 = 4, so 200 becomes
// 196. The same flags have numbers 3 higher in Veyrand6, which is why the rule has to depend on
// the font; 56 and 59 show that other glyphs keep their height.
TEST(DrawerGlyphPlacement, VeyrandFlagsAreLowered)
{
    struct Row {
        int index;
        GlyphNumber glyph;
        double expectedY;
    };
    const Row rows[] = {
        { MusicFontIndex::Veyrand, 42, 196 },
        { MusicFontIndex::Veyrand, 43, 196 },
        { MusicFontIndex::Veyrand, 56, 200 },
        { MusicFontIndex::Veyrand6, 45, 196 },
        { MusicFontIndex::Veyrand6, 46, 196 },
        { MusicFontIndex::Veyrand6, 59, 200 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.index) + " glyph " + std::to_string(row.glyph));
        test::TestFontFinder fonts;
        Drawer drawer(fonts, withFont(row.index));
        drawer.setMusicFont(20.0F);
        RecordingCanvas canvas;
        const GlyphNumber glyphs[] = { row.glyph };
        drawer.placeMusicCharAt(canvas, glyphs, 1, 100, 200, 20);
        const CanvasCall* drawn = firstCall(canvas, CanvasCall::Kind::DrawGlyphs);
        ASSERT_TRUE(drawn);
        // The SMuFL glyph standing in is drawn from its own origin, moved from Veyrand's.
        const SmuflSymbol* symbol = row.index == MusicFontIndex::Veyrand ? smuflSymbolForVeyrand(row.glyph)
                                                                         : smuflSymbolForVeyrand6(row.glyph);
        // The correction is read through this pointer below, and a glyph number with no SMuFL
        // counterpart has none. The shift is given for size 1 and grows with the size, hence the
        // factor of 20.
        ASSERT_TRUE(symbol);
        EXPECT_NEAR(drawn->positions[0].x, 100 + symbol->shift.x * 20.0F, 1e-4);
        EXPECT_NEAR(drawn->positions[0].y, row.expectedY + symbol->shift.y * 20.0F, 1e-4);
    }
}

// The offsets of the font loaded last apply under every index but Sonata's two.
TEST(DrawerGlyphPlacement, OffsetsByMusicFont)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    // The run is taken once, after the tables are loaded, so every row places the same glyph and
    // differences come from the index and size alone.
    const GlyphRun treble = drawer.CGTrebleClef();
    struct Row {
        int index;
        float size;
        double expectedY;
    };
    const Row rows[] = {
        { MusicFontIndex::Bravura, 24, 106 },
        { MusicFontIndex::Bravura, 12, 103 },
        { MusicFontIndex::Petrucci, 24, 106 },
        { MusicFontIndex::Sonata, 24, 100 },
        { MusicFontIndex::SonataStd, 24, 100 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // The preferences go first: changing the music font discards the font object, and
        // setMusicFont then builds one for the new index.
        drawer.setPreferences(withFont(row.index));
        drawer.setMusicFont(row.size);
        RecordingCanvas canvas;
        drawer.placeMusicCharAt(canvas, treble, 1, 50, 100, row.size);
        const CanvasCall* drawn = firstCall(canvas, CanvasCall::Kind::DrawGlyphs);
        if (!drawn) {
            // Sonata is not installed: nothing draws, but the request is recorded.
            EXPECT_EQ(canvas.calls().at(0).kind, CanvasCall::Kind::RequestedFont);
            continue;
        }
        EXPECT_NEAR(drawn->positions[0].y, row.expectedY, 1e-4);
    }
}

// The offset tables stop at glyph 2047; later glyphs draw where they are asked to.
TEST(DrawerGlyphPlacement, GlyphsBeyondTheOffsetTablesAreNotMoved)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.setMusicFont(24.0F);
    EXPECT_EQ(drawer.masterXOffset(2048), 0.0F);
    EXPECT_EQ(drawer.masterYOffset(65535), 0.0F);
    RecordingCanvas canvas;
    const GlyphNumber glyphs[] = { 3000 };
    drawer.placeMusicCharAt(canvas, glyphs, 1, 10, 20, 24);
    const CanvasCall* drawn = firstCall(canvas, CanvasCall::Kind::DrawGlyphs);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->positions[0], (Point { 10, 20 }));
}

// The first glyph's correction moves the whole run; the second follows the first's advance.
TEST(DrawerGlyphPlacement, RunsAdvanceGlyphByGlyph)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    drawer.setMusicFont(24.0F);
    RecordingCanvas canvas;
    drawer.placeMusicCharCodeAt(canvas, SymbolCode::DoubleWholeRest, 2, 10, 20, 24);
    const CanvasCall* drawn = firstCall(canvas, CanvasCall::Kind::DrawGlyphs);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->glyphs.size(), 2U);
    EXPECT_EQ(drawn->glyphs[0], drawn->glyphs[1]);
    EXPECT_NEAR(drawn->positions[1].x - drawn->positions[0].x, drawn->font->advance(drawn->glyphs[0]), 1e-4);
    EXPECT_EQ(drawn->positions[0].y, drawn->positions[1].y);
    EXPECT_EQ(canvas.calls().front().kind, CanvasCall::Kind::SaveState);
    EXPECT_EQ(canvas.calls().back().kind, CanvasCall::Kind::RestoreState);

    // With a count of 0 not even the saving and restoring of the state is recorded.
    canvas.clear();
    drawer.placeMusicCharCodeAt(canvas, SymbolCode::DoubleWholeRest, 0, 10, 20, 24);
    EXPECT_TRUE(canvas.calls().empty()) << "a count of 0 draws nothing";
}

// The size argument has no effect here, because the size was already fixed by setTupletFont. The
// treble clef is a telling probe: as a music character in Bravura it would be raised by a quarter
// of the size, yet here it stays exactly at (5, 5).
TEST(DrawerGlyphPlacement, TupletRunsIgnoreSizeAndOffsets)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    drawer.setTupletFont(20.0F);
    RecordingCanvas small;
    RecordingCanvas large;
    drawer.placeTupletCharsAt(small, drawer.CGTrebleClef(), 1, 5, 5, 10);
    drawer.placeTupletCharsAt(large, drawer.CGTrebleClef(), 1, 5, 5, 40);
    EXPECT_EQ(small.toString(), large.toString());
    EXPECT_EQ(firstCall(small, CanvasCall::Kind::DrawGlyphs)->positions[0], (Point { 5, 5 }));
}

// The Veyrand run uses a font of its own at size 30 and does not go through the drawer's current
// one. Callers can thus place a Veyrand symbol among others without setting the music font again.
TEST(DrawerGlyphPlacement, VeyrandRunsLeaveTheMusicFont)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.setMusicFont(24.0F);
    // This has to be a copy; a reference would follow any change to the drawer's font and the
    // comparison would always hold.
    const DrawerFont before = *drawer.mFont();
    RecordingCanvas canvas;
    drawer.placeVeyrandCharCodeAt(canvas, SymbolCode::RepeatDots, 1, 0, 0, 30);
    EXPECT_EQ(*drawer.mFont(), before);
    EXPECT_EQ(canvas.calls()[0].toString(), "requestedFont \"Veyrand\" 30");
    const CanvasCall* drawn = firstCall(canvas, CanvasCall::Kind::DrawGlyphs);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->glyphs[0], drawn->font->glyphForName("uniE043")) << "the repeat dots";
    EXPECT_EQ(drawn->font->pointSize(), 30);
}

// Drawing text needs the baseline, so the descent is added to the lower edge. placeCharAt also
// drops the text by 3, giving 100 - 3 + descent, while placeColouredStringAt uses the given height
// as it is.
TEST(DrawerGlyphPlacement, TextIsPlacedByTheLowerLeftCornerOfItsLine)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    const DrawerFont font = drawer.makeFont("Helvetica", 20);
    ASSERT_TRUE(font.textFont());
    const double descent = font.textFont()->descent();
    RecordingCanvas canvas;
    // Red is set first so that placeCharAt has to choose black itself. The calls are then cleared,
    // which makes the first fill colour found below the one that placeCharAt set.
    canvas.setFillColor({ 1, 0, 0, 1 });
    canvas.clear();
    drawer.placeCharAt(canvas, "mf", 10, 100, font);
    const CanvasCall* text = firstCall(canvas, CanvasCall::Kind::DrawText);
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->numbers[1], 97 + descent, 1e-4);
    EXPECT_EQ(firstCall(canvas, CanvasCall::Kind::SetFillColor)->toString(),
        RecordingCanvas().toString() + "setFillColor " + toString(Color::black()));

    canvas.clear();
    drawer.placeColouredStringAt(canvas, "mf", 10, 100, font, { 0, 0, 1, 1 });
    EXPECT_NEAR(firstCall(canvas, CanvasCall::Kind::DrawText)->numbers[1], 100 + descent, 1e-4);
    // The coloured form restores the state at the end, so its blue does not carry over to later
    // drawing.
    EXPECT_EQ(canvas.calls().back().kind, CanvasCall::Kind::RestoreState);
}

// Each family scales the given size by its own factor: 20 x 0.65 = 13 for Inkpen2, 20 x 0.55 = 11
// for Opus, and Swing is unchanged. The text is laid out as glyphs and starts exactly at the given
// point, without the descent correction of the other text methods.
TEST(DrawerGlyphPlacement, TypesetTextSizes)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    struct Row {
        const char* name;
        void (Drawer::*place)(Canvas&, std::string_view, float, float, float);
        const char* family;
        double pointSize;
    };
    const Row rows[] = {
        { "inkpen", &Drawer::placeInkpenStringAt, "Inkpen2Text", 13 },
        { "opus", &Drawer::placeOpusStringAt, "OpusText", 11 },
        { "swing", &Drawer::placeSwingStringAt, "Swing", 20 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        (drawer.*row.place)(canvas, "12", 30, 40, 20);
        ASSERT_EQ(canvas.calls().size(), 4U);
        EXPECT_EQ(canvas.calls()[0].text, row.family);
        EXPECT_NEAR(canvas.calls()[0].numbers[0], row.pointSize, 1e-5);
        const CanvasCall& drawn = canvas.calls()[2];
        EXPECT_NEAR(drawn.font->pointSize(), row.pointSize, 1e-5);
        ASSERT_EQ(drawn.glyphs.size(), 2U);
        EXPECT_EQ(drawn.positions[0], (Point { 30, 40 }));
    }
    RecordingCanvas canvas;
    drawer.placeOpusStringAt(canvas, "", 30, 40, 20);
    // An empty string stops before the font is requested, so the recording stays empty.
    EXPECT_TRUE(canvas.calls().empty());
}

// Characters are set by the music face's own character map.
TEST(DrawerGlyphPlacement, MusicCharactersAreTypesetInTheMusicFont)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.setMusicFont(20.0F);
    RecordingCanvas canvas;
    drawer.placeMusicGlyphsAt(canvas, u"\uE050\uE262", 10, 30);
    const CanvasCall* drawn = firstCall(canvas, CanvasCall::Kind::DrawGlyphs);
    ASSERT_TRUE(drawn);
    ASSERT_EQ(drawn->glyphs.size(), 2U);
    EXPECT_EQ(drawn->glyphs[0], drawn->font->glyphForName("uniE050"));
    EXPECT_EQ(drawn->glyphs[1], drawn->font->glyphForName("uniE262"));
    EXPECT_EQ(drawn->positions[0], (Point { 10, 30 }));
}

} // namespace
} // namespace tessarel
