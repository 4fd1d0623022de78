// Loading glyph tables by name or fixed numbers, the offsets they bring, and the runs
// the symbol codes reach.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::firstCall;
using test::withFont;

using F = GlyphField;

// The position of the first glyph the canvas was asked to draw.
Point firstGlyphPosition(const RecordingCanvas& canvas)
{
    // Yields the place of one glyph for tests that draw a single symbol. A missing call is
    // recorded with ADD_FAILURE rather than an ASSERT, because the fatal macros need a function
    // that returns void; the caller then goes on with a default Point, and its own comparison runs
    // as well.
    const CanvasCall* call = firstCall(canvas, CanvasCall::Kind::DrawGlyphs);
    if (!call || call->positions.empty()) {
        ADD_FAILURE() << "no glyphs drawn";
        return {};
    }
    return call->positions[0];
}

bool offsetsAllZero(const Drawer& drawer)
{
    // Walks the whole table and both axes, comparing exactly with zero: one entry left over from
    // an earlier font, in x or in y, is enough to answer false.
    for (std::size_t glyph = 0; glyph < Drawer::kOffsetTableSize; ++glyph) {
        const auto number = static_cast<GlyphNumber>(glyph);
        if (drawer.masterXOffset(number) != 0 || drawer.masterYOffset(number) != 0)
            return false;
    }
    return true;
}

// A Petrucci stand-in whose glyph names are the classic layout's character names.
struct PetrucciFixture : ::testing::Test {
    // The alias has to stand before a Drawer is built on these fonts, since the constructor
    // already looks up the preferred font's table. Doing it in the fixture's constructor settles
    // that order for each test.
    PetrucciFixture() { fonts.alias("Petrucci", test::kLiberationSans); }
    test::TestFontFinder fonts;
};

TEST_F(PetrucciFixture, ByNameLoadBringsTheCorrections)
{
    Drawer drawer(fonts, withFont(MusicFontIndex::Petrucci));
    drawer.newLoadFontGlyphs(MusicFontIndex::Petrucci);
    // Expected numbers are asked of the same face the drawer uses, so the test depends on glyph
    // names and not on the order of glyphs in the font file.
    const auto& face = *fonts.aliases["Petrucci"];
    const GlyphNumber sharp = drawer.glyphRun(F::CGSharp)[0];
    EXPECT_EQ(sharp, face.glyphForName("numbersign"));
    EXPECT_EQ(drawer.masterXOffset(sharp), -1.0F);
    const GlyphNumber treble = drawer.glyphRun(F::CGTrebleClef)[0];
    EXPECT_EQ(treble, face.glyphForName("ampersand"));
    EXPECT_EQ(drawer.masterYOffset(treble), 6.0F);

    // Corrections are stored for a size of 24 and grow with the size drawn. At 32 the sharp's -1
    // becomes -32/24, so x is about 98.667, and the clef's 6 becomes 6 * 32/24 = 8, so y is 208.
    drawer.setMusicFont(32.0F);
    RecordingCanvas canvas;
    drawer.placeMusicCharCodeAt(canvas, SymbolCode::Sharp, 1, 100, 200, 32);
    EXPECT_NEAR(firstGlyphPosition(canvas).x, 100 - 32.0 / 24, 1e-4);
    // firstGlyphPosition returns the earliest glyph call, so without clearing it would report the
    // sharp again.
    canvas.clear();
    drawer.placeMusicCharCodeAt(canvas, SymbolCode::TrebleClef, 1, 100, 200, 32);
    EXPECT_NEAR(firstGlyphPosition(canvas).y, 208, 1e-4);
}

// A drawer made for a font starts with that font's table, as one told to load it
// afterwards does: a number looked up in another font's table is an unrelated glyph.
TEST_F(PetrucciFixture, NewDrawerStartsWithItsFontsTable)
{
    // This drawer gets no load call: its table must come from the constructor alone. The other
    // begins with Veyrand and is switched, so agreement shows that both ways end in the same
    // table.
    Drawer made(fonts, withFont(MusicFontIndex::Petrucci));
    Drawer loaded(fonts, withFont(MusicFontIndex::Veyrand));
    loaded.newLoadFontGlyphs(MusicFontIndex::Petrucci);
    // Two of these runs are found by glyph name and the third falls back to a fixed number, so
    // both kinds of lookup are compared.
    for (const F field : {F::CGTrebleClef, F::CGSharp, F::CGTenutoDot}) {
        EXPECT_EQ(made.glyphRun(field)[0], loaded.glyphRun(field)[0]);
    }
    const GlyphNumber treble = made.glyphRun(F::CGTrebleClef)[0];
    EXPECT_EQ(made.masterYOffset(treble), loaded.masterYOffset(treble));
}

// The tenuto-with-dot falls back to a number, which takes the correction too; Liberation
// has no "overscore".
TEST_F(PetrucciFixture, TenutoDotFallsBackToItsNumber)
{
    Drawer drawer(fonts, withFont(MusicFontIndex::Petrucci));
    drawer.newLoadFontGlyphs(MusicFontIndex::Petrucci);
    EXPECT_EQ(drawer.glyphRun(F::CGTenutoDot)[0], 184);
    // Offsets are indexed by glyph number, not by symbol, so the correction is looked for at entry
    // 184 itself.
    EXPECT_EQ(drawer.masterYOffset(184), 3.0F);
}

TEST_F(PetrucciFixture, VeyrandAfterPetrucciEmptiesTheOffsets)
{
    Drawer drawer(fonts, withFont(MusicFontIndex::Petrucci));
    drawer.newLoadFontGlyphs(MusicFontIndex::Petrucci);
    const GlyphNumber dotTenuto = drawer.glyphRun(F::CGDotTenuto)[0];
    // Rules out a blank run, for which the last comparison of this test would say nothing about
    // numbers being kept.
    EXPECT_NE(dotTenuto, 0);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    // The Petrucci load had set corrections, and they belong to glyph numbers of that font. If
    // they survived the switch, unrelated Veyrand glyphs with the same numbers would be shifted.
    EXPECT_TRUE(offsetsAllZero(drawer));
    EXPECT_EQ(drawer.glyphRun(F::CGSharp)[0], 4);
    EXPECT_EQ(drawer.glyphRun(F::CGTrebleClef)[0], 7);
    EXPECT_EQ(drawer.glyphRun(F::CGDotTenuto)[0], dotTenuto) << "two-mark runs keep the earlier numbers";
}

// Misspelt names would leave these symbols blank whatever the font holds.
TEST(DrawerGlyphs, MendedNamesFindTheirGlyphs)
{
    test::TestFontFinder fonts;
    fonts.alias("BroadwayCopyist", test::kLiberationSans);
    fonts.alias("Swing", test::kLiberationSans);
    // Both aliases lead to this one file, so a face opened straight from it gives the expected
    // numbers for either font.
    const auto& face = *fonts.fontManager().faceFromFile(test::kLiberationSans);
    Drawer drawer(fonts);
    drawer.newLoadFontGlyphs(MusicFontIndex::BroadwayCopyist);
    EXPECT_EQ(drawer.glyphRun(F::CGAccentTen)[0], face.glyphForName("acircumflex"));
    // The equality above would also hold if both lookups came back as 0, so a real glyph is
    // demanded separately. The same pair of checks follows for Swing.
    EXPECT_NE(drawer.glyphRun(F::CGAccentTen)[0], 0);
    EXPECT_EQ(drawer.glyphRun(F::CGTenutoDot)[0], 175);
    drawer.newLoadFontGlyphs(MusicFontIndex::Swing);
    EXPECT_EQ(drawer.glyphRun(F::CGOctB)[0], face.glyphForName("multiply"));
    EXPECT_NE(drawer.glyphRun(F::CGOctB)[0], 0);
}

TEST(DrawerGlyphs, EngraverTupletDigitsComeFromVeyrand)
{
    test::TestFontFinder fonts;
    fonts.alias("EngraverFontSet", test::kLiberationSans);
    Drawer drawer(fonts);
    drawer.newLoadFontGlyphs(MusicFontIndex::EngraverFontSet);
    // Digit arrays are indexed by the digit's value. For the same 7, the tuplet digit is a fixed
    // number while the time signature digit is looked up by name in the aliased face.
    EXPECT_EQ(drawer.tupletArray()[7], 105);
    EXPECT_EQ(drawer.tSArray()[7], fonts.aliases["EngraverFontSet"]->glyphForName("seven"));
    EXPECT_NE(drawer.tSArray()[7], 0);
}

TEST(DrawerGlyphs, OpusWithoutItsTextFontTakesFixedDigits)
{
    test::TestFontFinder fonts;
    fonts.alias("Opus", test::kLiberationSans);
    // Opus itself is found through its alias; hiding its companion text font alone forces the
    // tuplet digits onto their fixed numbers.
    fonts.hidden = { "OpusText" };
    Drawer drawer(fonts);
    drawer.newLoadFontGlyphs(MusicFontIndex::Opus);
    // Entry n is the glyph for digit n. The numbers do not run in sequence (0 is 28, 1 is 26, 2 is
    // 29), so all ten are compared rather than a first one and a step.
    const std::array<GlyphNumber, 10> expected = { 28, 26, 29, 30, 31, 32, 33, 34, 47, 48 };
    EXPECT_TRUE(std::ranges::equal(drawer.tupletArray(), expected));
    // Its bracket pair and double whole rest are Veyrand numbers.
    EXPECT_EQ(drawer.glyphRun(F::CGAccBracket), (GlyphRun { 8, 1, 1, 9, 1, 0 }));
    EXPECT_EQ(drawer.glyphRun(F::CGDoubleWholeRest)[1], 72);
}

TEST(DrawerGlyphs, MissingFontsLoadFixedNumbersWithoutCorrections)
{
    test::TestFontFinder fonts;
    // With the font hidden no name can be looked up, so each run that the load changes takes a
    // fixed number, and the offset table must stay empty.
    fonts.hidden = { "Bravura" };
    Drawer drawer(fonts);
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    EXPECT_EQ(drawer.glyphRun(F::CGTrebleClef)[0], 9);
    EXPECT_EQ(drawer.glyphRun(F::CGBassClef)[0], 34);
    EXPECT_EQ(drawer.glyphRun(F::CGQuarterHead)[0], 143);
    EXPECT_EQ(drawer.tSArray()[0], 19);
    EXPECT_EQ(drawer.tupletArray()[0], 127);
    EXPECT_EQ(drawer.glyphRun(F::CGTolvekLong)[0], 83) << "Veyrand-only runs stay";
    EXPECT_TRUE(offsetsAllZero(drawer));
}

TEST(DrawerGlyphs, RepeatedAndOutOfRangeLoads)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts);
    // Held as an object of its own rather than a reference, so it still describes the table before
    // the loads that follow.
    const GlyphTable initial = drawer.glyphTable();
    EXPECT_EQ(drawer.glyphRun(F::CGKestrinQSharpD)[0], 121);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    drawer.newLoadFontGlyphs(MusicFontIndex::Veyrand);
    EXPECT_EQ(drawer.glyphTable().runs, initial.runs);

    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    // Without offsets to begin with, finding them all zero after the next load would prove
    // nothing, hence the fatal check.
    ASSERT_FALSE(offsetsAllZero(drawer));
    const GlyphTable bravura = drawer.glyphTable();
    // An index outside the known fonts still clears the offsets but leaves the runs of the last
    // valid load, here Bravura's, in place.
    drawer.newLoadFontGlyphs(20);
    EXPECT_TRUE(offsetsAllZero(drawer));
    EXPECT_EQ(drawer.glyphTable().runs, bravura.runs);
}

TEST(DrawerGlyphs, BravuraByName)
{
    test::TestFontFinder fonts;
    Drawer drawer(fonts, withFont(MusicFontIndex::Bravura));
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    const auto& face = *fonts.face("Bravura");
    // Read through the named accessor, while the other runs go through glyphRun or glyphFromCode,
    // so all three ways into the table are used.
    const GlyphNumber treble = drawer.CGTrebleClef()[0];
    EXPECT_EQ(treble, face.glyphForName("uniE050"));
    EXPECT_EQ(drawer.masterYOffset(treble), 6.0F);
    const GlyphNumber dot = drawer.glyphRun(F::CGDot)[0];
    EXPECT_EQ(dot, face.glyphForName("uniE1E7"));
    EXPECT_EQ(drawer.masterYOffset(dot), -1.0F);
    EXPECT_EQ(drawer.glyphFromCode(SymbolCode::DynamicF)[0], face.glyphForName("uniE522"));
    // Even in a load by name some runs keep a fixed number; this one is expected at 70 without
    // asking the face.
    EXPECT_EQ(drawer.glyphRun(F::CGArp)[0], 70);
    // Comparing the whole run also checks that the five places after the glyph are 0, so nothing
    // of a longer run is left behind.
    EXPECT_EQ(drawer.glyphRun(F::CGQuarterNoteStem), (GlyphRun { face.glyphForName("uniE1D5"), 0, 0, 0, 0, 0 }));
}

// Every symbol code reaches a glyph under Veyrand and Bravura; the two-mark articulation
// runs are left empty by both (their marks are drawn one by one).
TEST(DrawerGlyphs, EverySymbolCodeHasAGlyphUnderVeyrandAndBravura)
{
    for (int index : { MusicFontIndex::Veyrand, MusicFontIndex::Bravura }) {
        test::TestFontFinder fonts;
        // A new drawer for each font, because some runs keep their earlier numbers across loads
        // and could hide a gap in the second font's table.
        Drawer drawer(fonts, withFont(index));
        drawer.newLoadFontGlyphs(index);
        drawer.setMusicFont(24.0F);
        for (int code = 0; code < kSymbolCodeCount; ++code) {
            SCOPED_TRACE(std::to_string(index) + ": code " + std::to_string(code));
            const GlyphRun& run = drawer.glyphFromCode(code);
            // Relies on the two-mark codes lying next to each other in the numbering. A code added
            // between these two would be expected to be empty too.
            if (code >= SymbolCode::TenutoDot && code <= SymbolCode::TenutoAccent) {
                EXPECT_EQ(run[0], 0);
                continue;
            }
            ASSERT_NE(run[0], 0);
            RecordingCanvas canvas;
            // The count comes from the symbol code, so a symbol made of several glyphs is drawn
            // whole and each of its glyphs is checked, not just the first in its run.
            drawer.placeMusicCharCodeAt(canvas, code, glyphCountForSymbolCode(code), 0, 0, 24);
            const auto glyphs = test::glyphIds(canvas);
            EXPECT_FALSE(glyphs.empty());
            for (GlyphId glyph : glyphs)
                EXPECT_NE(glyph, 0);
        }
    }
}

} // namespace
} // namespace tessarel
