// Numbered-notation marks, edit marks, the tempo note figure and dynamics.
#include <gtest/gtest.h>

#include <functional>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::drawnGlyphs;
using test::drawnTexts;
using test::expectPoint;
using test::expectPoints;
using test::glyphIds;
using test::glyphPositions;
using test::painted;
using test::pathPoints;
using test::withFont;

struct DrawerNumbered : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };
};

TEST_F(DrawerNumbered, HooksAndBrackets)
{
    struct Row {
        const char* name;
        // Wrapping the calls lets methods with different parameter lists share one table; the
        // drawer and canvas are passed in for each row.
        std::function<void(Drawer&, Canvas&)> draw;
        double width;
        std::vector<Point> line;
        // True when an arrowhead follows the line as a second path; the head's own shape is not
        // checked.
        bool arrow;
    };
    // The hook goes up first and then across, the gift hook across first and then up. The angle
    // arrow begins 4 to the left of and 4 below its corner at 10, 10. The bracket's break is 10 to
    // either side of the middle: x 40 and 60 on the level bracket, x -10 and 10 on the vertical
    // one. With 1 as last argument the ends bend 8 down; with 0 each hook point falls on its end,
    // so 0, 0 and 0, 100 appear twice.
    const Row rows[] = {
        { "drawSquareHook", [](Drawer& d, Canvas& c) { d.drawSquareHook(c, 0, 0, 50, 10, 2); }, 2,
            { { 0, 0 }, { 0, 10 }, { 50, 10 } }, false },
        { "drawSquareGiftHook", [](Drawer& d, Canvas& c) { d.drawSquareGiftHook(c, 0, 0, 50, 10, 2); }, 2,
            { { 0, 0 }, { 50, 0 }, { 50, 10 } }, false },
        { "drawSquareHookArrow", [](Drawer& d, Canvas& c) { d.drawSquareHookArrow(c, 0, 0, 50, 10, 2, 14); }, 2,
            { { 0, 0 }, { 0, 10 }, { 50, 10 } }, true },
        { "drawAngleArrow", [](Drawer& d, Canvas& c) { d.drawAngleArrow(c, 10, 10, 50, 10, 2, 10); }, 2,
            { { 6, 6 }, { 10, 10 }, { 50, 10 } }, true },
        { "PSTupletBracketCypher above", [](Drawer& d, Canvas& c) { d.PSTupletBracketCypher(c, 0, 0, 100, 0, 32, 10, 1); },
            1, { { 0, -8 }, { 0, 0 }, { 20, 0 }, { 40, 0 }, { 60, 0 }, { 80, 0 }, { 100, 0 }, { 100, -8 } }, false },
        { "PSTupletBracketCypher vertical, no hooks",
            [](Drawer& d, Canvas& c) { d.PSTupletBracketCypher(c, 0, 0, 0, 100, 32, 10, 0); }, 1,
            { { 0, 0 }, { 0, 0 }, { -5, 0 }, { -10, 50 }, { 10, 50 }, { 5, 100 }, { 0, 100 }, { 0, 100 } }, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        row.draw(drawer, canvas);
        const auto paths = painted(canvas);
        ASSERT_EQ(paths.size(), row.arrow ? 2U : 1U);
        EXPECT_DOUBLE_EQ(paths[0].width, row.width);
        expectPoints(pathPoints(paths[0].path), row.line);
    }
    RecordingCanvas hook;
    drawer.drawSquareHook(hook, 0, 0, 50, 10, 2);
    const auto lines = test::lines(hook);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "setLineCap 0"), lines.end());
}

TEST_F(DrawerNumbered, EditMarks)
{
    RecordingCanvas edit;
    drawer.PSDrawEdit(edit, { 0, 0, 20, 40 }, 10);
    const auto paths = painted(edit);
    ASSERT_EQ(paths.size(), 2U);
    EXPECT_DOUBLE_EQ(paths[0].width, 1);
    // The stroke leans: it rises 30 while x goes from 11.5 back to 10.2. A filled shape follows as
    // the second path.
    expectPoints(pathPoints(paths[0].path), { { 11.5, 3 }, { 10.2, 33 } });
    EXPECT_TRUE(paths[1].filled);
    RecordingCanvas insertion;
    drawer.PSDrawInsertion(insertion, { 0, 0, 20, 40 }, 24);
    RecordingCanvas damp;
    drawer.PSDrawDamp(damp, 10, 20, 24);
    // An insertion is the damp mark at the centre of its rectangle, 20 / 2 = 10 and 40 / 2 = 20.
    // Comparing the whole call lists covers colours and order as well as shape.
    EXPECT_EQ(insertion.calls(), damp.calls());
}

TEST_F(DrawerNumbered, TextsInAGivenFont)
{
    const DrawerFont font = drawer.makeFont("Helvetica", 20);
    struct Row {
        const char* name;
        std::function<void(Drawer&, Canvas&)> draw;
        std::string text;
    };
    // The lambdas capture font by reference, so it has to outlive the table. In the second row the
    // literal is split before 34 because a hex escape takes in as many hex digits as follow it.
    // Its four bytes are the UTF-8 form of one character, U+1D11E; the text ends there, and the 34
    // after it is dropped too.
    const Row rows[] = {
        { "placeNormalCharAt", [&](Drawer& d, Canvas& c) { d.placeNormalCharAt(c, "1234", 10, 20, font); }, "1234" },
        { "placeNormalCharAt stops at a character the font lacks",
            [&](Drawer& d, Canvas& c) { d.placeNormalCharAt(c, "12\xF0\x9D\x84\x9E" "34", 10, 20, font); }, "12" },
        { "placeFatCharAt", [&](Drawer& d, Canvas& c) { d.placeFatCharAt(c, "5", 10, 20, font); }, "5" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        row.draw(drawer, canvas);
        const auto texts = drawnTexts(canvas);
        ASSERT_EQ(texts.size(), 1U);
        EXPECT_EQ(texts[0].text, row.text);
        const auto lines = test::lines(canvas);
        // Both methods wrap their work in a saved state, so what they change for one text does not
        // reach the next.
        EXPECT_EQ(lines.front(), "saveState");
        EXPECT_EQ(lines.back(), "restoreState");
    }
    RecordingCanvas normal;
    drawer.placeNormalCharAt(normal, "1", 10, 20, font);
    EXPECT_EQ(drawnTexts(normal)[0].at, (Point { 10, 22 }));
    RecordingCanvas fat;
    drawer.placeFatCharAt(fat, "1", 10, 20, font);
    const auto lines = test::lines(fat);
    // The fat text is flattened to two thirds of its height by the canvas transform, so its
    // position, the same 10, 22 as for normal text, is looked for as a translation.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "scale 1 0.667"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "translate 10 22"), lines.end());
}

TEST_F(DrawerNumbered, GlyphRunsInAGivenFont)
{
    drawer.setMusicFont(24);
    const DrawerFont font = drawer.makeFont("Bravura", 24);
    const GlyphNumber glyphs[] = { 10, 11, 12 };
    RecordingCanvas canvas;
    drawer.placeCypherCharAt(canvas, glyphs, 3, 5, 6, font);
    const auto drawn = drawnGlyphs(canvas);
    ASSERT_EQ(drawn.size(), 3U);
    expectPoint(drawn[0].position, 5, 6);
    // Advances come from the font, so the second glyph is merely required to lie to the right of
    // the first.
    EXPECT_GT(drawn[1].position.x, 5);
    EXPECT_EQ(test::lines(canvas).front(), "saveState");
}

TEST_F(DrawerNumbered, TempoNoteFigures)
{
    struct Row {
        int kind;
        std::size_t glyphs;
        double dotX;
    };
    // At size 20 the dot of kind 0 is 0.82 * 20 = 16.4 right of x 100, at 116.4; kinds 4 and 12
    // have it 14 to the right. The other kinds draw no dot, and their dotX is not read.
    const Row rows[] = {
        { 0, 2, 100 + 0.82 * 20 },
        { 1, 1, 0 },
        { 4, 2, 114 },
        { 11, 1, 0 },
        { 12, 2, 114 },
        { 13, 1, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // A new drawer for each row, because drawTempoTextNote leaves Veyrand set as the music
        // font, as checked below, and the next row has to begin with Bravura again.
        Drawer tempo(fonts, withFont(MusicFontIndex::Bravura));
        tempo.setMusicFont(20);
        RecordingCanvas canvas;
        canvas.setFillColor({ 1, 0, 0, 1 });
        tempo.drawTempoTextNote(canvas, 100, 50, row.kind, 20);
        const auto glyphs = drawnGlyphs(canvas);
        ASSERT_EQ(glyphs.size(), row.glyphs);
        // The note is drawn at one and a half times the size passed: 1.5 * 20 = 30.
        EXPECT_NEAR(glyphs[0].pointSize, 30, 1e-6);
        if (row.glyphs == 2) {
            EXPECT_NEAR(glyphs[1].position.x, row.dotX, 1e-3);
        }
        EXPECT_EQ(tempo.mFont()->familyName(), "Veyrand");
        ASSERT_EQ(drawnTexts(canvas).size(), 1U);
        EXPECT_EQ(drawnTexts(canvas)[0].text, "=");
        EXPECT_EQ(test::fillColours(canvas).empty(), true);
    }
}

TEST_F(DrawerNumbered, DynamicsByFamily)
{
    // The names of the text families are mapped to Liberation Sans so that their marks can be
    // typeset; the mapping lives in fonts and ends with this fixture.
    fonts.alias("OpusText", test::kLiberationSans);
    fonts.alias("Inkpen2Text", test::kLiberationSans);
    struct Row {
        const char* name;
        int font;
        int code;
        std::size_t glyphs;
        std::string text;
    };
    // Codes 39 to 63 are dynamics; 38 and 64 lie just outside and draw nothing. The same mark can
    // need a different number of glyphs by font: pppp is one in Bravura but pp twice in Veyrand. A
    // row with text expects one glyph for each letter, so its glyph count of 0 is not read.
    const Row rows[] = {
        { "p in Bravura", MusicFontIndex::Bravura, 46, 1, "" },
        { "pppp in Veyrand doubles pp", MusicFontIndex::Veyrand, 49, 2, "" },
        { "pppp in Bravura", MusicFontIndex::Bravura, 49, 1, "" },
        { "ffff in Bravura", MusicFontIndex::Bravura, 40, 1, "" },
        { "sfz", MusicFontIndex::Bravura, 51, 2, "" },
        { "sffp in Bravura", MusicFontIndex::Bravura, 39, 3, "" },
        { "ffpp in Opus is text", MusicFontIndex::Opus, 59, 0, "ffpp" },
        { "mf in Inkpen2 is text", MusicFontIndex::Inkpen2, 44, 0, "mf" },
        { "no dynamic", MusicFontIndex::Bravura, 64, 0, "" },
        { "no dynamic in Opus", MusicFontIndex::Opus, 38, 0, "" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Drawer dynamics(fonts, withFont(row.font));
        dynamics.newLoadFontGlyphs(row.font);
        RecordingCanvas canvas;
        dynamics.drawDynamic(canvas, row.code, 100, 50, 20);
        // Texts are typeset into glyphs of the text font; glyph marks are single glyphs.
        if (row.text.empty())
            EXPECT_EQ(drawnGlyphs(canvas).size(), row.glyphs);
        else
            EXPECT_EQ(drawnGlyphs(canvas).size(), row.text.size());
    }
    Drawer bravura(fonts, withFont(MusicFontIndex::Bravura));
    bravura.newLoadFontGlyphs(MusicFontIndex::Bravura);
    RecordingCanvas p;
    bravura.drawDynamic(p, 46, 100, 50, 20);
    ASSERT_EQ(drawnGlyphs(p).size(), 1U);
    // The mark is lowered by 0.14 of the size, 2.8 at 20, and then moved by the glyph's own
    // offset. That offset is held for size 24, hence the factor 20 / 24.
    EXPECT_NEAR(drawnGlyphs(p)[0].position.y, 50 - 0.14 * 20 + bravura.masterYOffset(bravura.glyphFromCode(23)[0]) * 20 / 24, 1e-3);
}

// Only Bravura of the vendor fonts is installed here: every other glyph family must
// still show every mark, drawn exactly as Veyrand draws it (its glyphs through
// Bravura, its offsets), and the text families write their marks.
TEST_F(DrawerNumbered, EveryMusicFontDrawsEveryDynamic)
{
    fonts.alias("OpusText", test::kLiberationSans);
    fonts.alias("Inkpen2Text", test::kLiberationSans);
    // Builds a new drawer for each call, so no font or size left by one mark can influence
    // another.
    const auto draw = [this](int font, int code) {
        Drawer drawer(fonts, withFont(font));
        drawer.newLoadFontGlyphs(font);
        RecordingCanvas canvas;
        drawer.drawDynamic(canvas, code, 100, 50, 20);
        return drawnGlyphs(canvas);
    };
    for (int font = 0; font < MusicFontIndex::Count; ++font) {
        // The fonts whose marks are not compared with Veyrand glyph for glyph: Bravura, the two
        // Veyrand entries and the two text families. They still have to draw something for each
        // code.
        const bool installed = font == MusicFontIndex::Bravura || font == MusicFontIndex::Veyrand
            || font == MusicFontIndex::Veyrand6 || font == MusicFontIndex::Opus || font == MusicFontIndex::Inkpen2;
        for (int code = 39; code <= 63; ++code) {
            SCOPED_TRACE(testing::Message() << "font " << font << ", code " << code);
            const auto glyphs = draw(font, code);
            ASSERT_FALSE(glyphs.empty());
            if (installed)
                continue;
            const auto veyrand = draw(MusicFontIndex::Veyrand, code);
            ASSERT_EQ(glyphs.size(), veyrand.size());
            for (std::size_t i = 0; i < glyphs.size(); ++i) {
                EXPECT_EQ(glyphs[i].glyph, veyrand[i].glyph);
                EXPECT_EQ(glyphs[i].family, "Bravura");
                EXPECT_NEAR(glyphs[i].pointSize, 20, 1e-6);
                test::expectPoint(glyphs[i].position, veyrand[i].position.x, veyrand[i].position.y);
            }
        }
    }
}

// The stand-in covers every symbol drawn by code under a missing font (accidentals
// and two-glyph runs among them), and only once the missing font is in use.
TEST_F(DrawerNumbered, AMissingMusicFontDrawsCodesAsVeyrand)
{
    Drawer veyrand(fonts, withFont(MusicFontIndex::Veyrand));
    veyrand.setMusicFont(20);
    EXPECT_FALSE(veyrand.musicFontStandsIn());
    Drawer bravura(fonts, withFont(MusicFontIndex::Bravura));
    bravura.setMusicFont(20);
    EXPECT_FALSE(bravura.musicFontStandsIn());

    Drawer petrucci(fonts, withFont(MusicFontIndex::Petrucci));
    petrucci.newLoadFontGlyphs(MusicFontIndex::Petrucci);
    EXPECT_FALSE(petrucci.musicFontStandsIn()) << "no font object yet";
    petrucci.setMusicFont(20);
    EXPECT_TRUE(petrucci.musicFontStandsIn());
    for (int code : { SymbolCode::TrebleClef, SymbolCode::DoubleSharp, SymbolCode::Sharp, SymbolCode::Natural,
             SymbolCode::Flat, SymbolCode::DoubleFlat, SymbolCode::DoubleWholeRest, SymbolCode::EighthFlagDown,
             SymbolCode::SixteenthFlagDown }) {
        SCOPED_TRACE(code);
        RecordingCanvas missing;
        petrucci.placeMusicCharCodeAt(missing, code, 2, 10, 30, 20);
        RecordingCanvas own;
        veyrand.placeMusicCharCodeAt(own, code, 2, 10, 30, 20);
        // Two empty lists would compare equal, so Veyrand must first be shown to draw the code.
        ASSERT_FALSE(drawnGlyphs(own).empty());
        EXPECT_EQ(glyphIds(missing), glyphIds(own));
        EXPECT_EQ(glyphPositions(missing), glyphPositions(own));
    }
}

TEST_F(DrawerNumbered, DynamicHalfWidths)
{
    struct Row {
        int code;
        float factor;
    };
    const Row rows[] = { { 39, 0.74F }, { 40, 0.74F }, { 41, 0.6F }, { 42, 0.44F }, { 43, 0.3F }, { 44, 0.44F },
        { 46, 0.3F }, { 48, 0.63F }, { 49, 0.79F }, { 51, 0.6F }, { 53, 0.74F }, { 57, 0.79F }, { 60, 0.88F },
        { 62, 0.88F }, { 63, 0.88F }, { 0, 0 }, { 38, 0 }, { 64, 0 } };
    // Each half width is a fixed factor of the size, 0.3 * 20 = 6 for code 46, and 0 for the codes
    // outside 39 to 63. The method is static, so it depends on no font or preference held by a
    // drawer.
    for (const Row& row : rows)
        EXPECT_FLOAT_EQ(Drawer::getDynamicHalfWidth(row.code, 20), row.factor * 20) << row.code;
}

} // namespace
} // namespace tessarel
