// Quarter-tone, eighth-tone and bracketed accidentals.
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using test::expectPoint;

// One glyph run drawn: the family asked for, its size and where its first glyph stands.
struct GlyphRunDrawn {
    // The name asked for just before the run, or the face's own family name if no request was
    // recorded since the previous run.
    std::string family;
    double size;
    // Only the first position of the run is kept, so a run of two glyphs, such as the Tolvek
    // double flat, is located by its left one.
    Point at;
    std::size_t glyphs;
};

// Walks the recorded calls in order and pairs each glyph run with the font request that came
// before it. Calls of other kinds between the two are skipped and don't break the pairing.
std::vector<GlyphRunDrawn> runs(const RecordingCanvas& canvas)
{
    std::vector<GlyphRunDrawn> result;
    std::string requested;
    for (const CanvasCall& call : canvas.calls()) {
        if (call.kind == CanvasCall::Kind::RequestedFont)
            requested = call.text;
        if (call.kind != CanvasCall::Kind::DrawGlyphs)
            continue;
        result.push_back({ requested.empty() ? call.font->face().familyName() : requested, call.font->pointSize(),
            call.positions.at(0), call.glyphs.size() });
        // A request counts for one run only. If it were kept, a later run drawn without a request
        // would be reported under the earlier name instead of its face's own.
        requested.clear();
    }
    return result;
}

struct DrawerAccidentals : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };

    void SetUp() override { drawer.setMusicFont(24); }

    // Where a glyph run of the field ends in Veyrand at the size.
    double endOf(GlyphField field, std::size_t count, double x, float size) const
    {
        const DrawerFont font = drawer.makeFont(kVeyrandFamily, size);
        // Adds up the advances of the first count glyphs, so count must not exceed the length of
        // the field's run.
        for (std::size_t index = 0; index < count; ++index)
            x += font.advance(drawer.glyphRun(field)[index]);
        return x;
    }

    // Changes the one preference on a copy and hands the whole set back, so the drawer's other
    // preferences stay as they were.
    void useQuarterToneType(int type)
    {
        DrawingPreferences preferences = drawer.preferences();
        preferences.quarterToneType = type;
        drawer.setPreferences(preferences);
    }

    // Turns the first glyph of the field's run into the face's own glyph id, which is the form the
    // recorded glyphs are compared in.
    GlyphId veyrandGlyph(GlyphField field, float size) const
    {
        return drawer.makeFont(kVeyrandFamily, size).faceGlyph(drawer.glyphRun(field)[0]);
    }
};

TEST_F(DrawerAccidentals, QuarterTonesByStyle)
{
    using Accidental = void (Drawer::*)(Canvas&, float, float, float);
    struct Row {
        const char* name;
        Accidental accidental;
        // Style 0 draws the plain glyph and styles 1 and 2 the Kestrin ones. The natural up is the
        // exception: its Kestrin glyph is expected under style 0 as well.
        int style;
        GlyphField glyph;
        // Expected x for an accidental asked for at 100 in size 24. The shifts are small parts of
        // the size: 98.8 is a twentieth of 24 to the left, 100.48 a fiftieth to the right and
        // 99.76 a hundredth to the left.
        double x;
    };
    const Row rows[] = {
        { "quarter sharp, plain", &Drawer::PSQuarterSharp, 0, GlyphField::CGQSharp, 100 },
        { "quarter sharp, Kestrin", &Drawer::PSQuarterSharp, 1, GlyphField::CGKestrinQSharpD, 98.8 },
        { "quarter flat, Kestrin", &Drawer::PSQuarterFlat, 2, GlyphField::CGKestrinQFlatU, 100.48 },
        { "three-quarter flat, plain", &Drawer::PSThreeQuarterFlat, 0, GlyphField::CGTQFlat, 100 },
        { "three-quarter flat, Kestrin", &Drawer::PSThreeQuarterFlat, 1, GlyphField::CGKestrinQFlatD, 99.76 },
        { "three-quarter sharp, Kestrin", &Drawer::PSThreeQuarterSharp, 1, GlyphField::CGKestrinQSharpU, 101.2 },
        { "natural up, plain style", &Drawer::PSQuarterNaturalUp, 0, GlyphField::CGKestrinQNatU, 99.76 },
        { "natural down", &Drawer::PSQuarterNaturalDown, 1, GlyphField::CGKestrinQNatD, 99.76 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one drawer, so each must set its style before drawing or it would run
        // under that of the row before.
        useQuarterToneType(row.style);
        RecordingCanvas canvas;
        (drawer.*row.accidental)(canvas, 100, 50, 24);
        const auto glyphs = test::drawnGlyphs(canvas);
        ASSERT_EQ(glyphs.size(), 1U);
        EXPECT_EQ(glyphs[0].glyph, veyrandGlyph(row.glyph, 24));
        expectPoint(glyphs[0].position, row.x, 50);
        EXPECT_EQ(drawer.mFont()->familyName(), std::string(kVeyrandFamily));
    }
}

TEST_F(DrawerAccidentals, ForcedQuarterTones)
{
    // Type 1 makes the ordinary calls draw Kestrin glyphs, as the test above shows. Getting the
    // plain glyphs here proves that the forced call doesn't follow the preference.
    useQuarterToneType(1);
    // Indexed by kind, so the order matters: 0 is the quarter flat and 3 the three-quarter sharp.
    const GlyphField plain[] = { GlyphField::CGQFlat, GlyphField::CGTQFlat, GlyphField::CGQSharp,
        GlyphField::CGTQSharp };
    // Runs one step past both ends of the valid range 0 to 3.
    for (int kind = -1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        drawer.setPrevSize(0);
        drawer.setMusicFont(24);
        RecordingCanvas canvas;
        drawer.PSForceQuarterAcc(canvas, kind, 10, 20, 24);
        const auto glyphs = test::drawnGlyphs(canvas);
        // Checked ahead of the range test on purpose, so that it also holds for kinds that draw
        // nothing.
        EXPECT_EQ(drawer.mFont()->familyName(), std::string(kVeyrandFamily));
        // Leaving the round here also keeps plain from being indexed with -1 or 4.
        if (kind < 0 || kind > 3) {
            EXPECT_TRUE(glyphs.empty());
            continue;
        }
        ASSERT_EQ(glyphs.size(), 1U);
        EXPECT_EQ(glyphs[0].glyph, veyrandGlyph(plain[kind], 24));
    }
}

TEST_F(DrawerAccidentals, ArrowShaftsAndHeads)
{
    struct Row {
        const char* name;
        bool up;
        Point from;
        Point to;
        std::vector<Point> head;
    };
    // Both arrows are 12 long at size 24, but they aren't mirror images about the origin: down
    // runs from 6 to -6, up from -4 to 8. The head starts where the shaft ends, and its two wings
    // reach 1.5 to each side and 1 back along the shaft.
    const Row rows[] = {
        { "down", false, { 0, 6 }, { 0, -2 }, { { 0, -2 }, { -1.5, -1 }, { 0, -6 }, { 1.5, -1 } } },
        { "up", true, { 0, -4 }, { 0, 4 }, { { 0, 4 }, { -1.5, 3 }, { 0, 8 }, { 1.5, 3 } } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        if (row.up)
            drawer.PSAccArrowUp(canvas, 0, 0, 24);
        else
            drawer.PSAccArrowDown(canvas, 0, 0, 24);
        const auto paths = test::painted(canvas);
        ASSERT_EQ(paths.size(), 2U);
        // The shaft is a thirty-sixth of the size wide, here about 0.667. It is painted before the
        // head.
        EXPECT_NEAR(paths[0].width, 24.0 / 36.0, 1e-6);
        test::expectPoints(test::pathPoints(paths[0].path), { row.from, row.to });
        EXPECT_TRUE(paths[1].filled);
        test::expectPoints(test::pathPoints(paths[1].path), row.head);
    }
}

TEST_F(DrawerAccidentals, EighthTones)
{
    struct Row {
        int kind;
        std::size_t glyphs;
        double glyphX;
        double arrowX;
        bool arrowUp;
    };
    // Kind 24 is an arrow alone: no glyph is expected, and its glyphX of 0 is never compared.
    const Row rows[] = {
        { 10, 1, 101.92, 94.96, false },
        { 13, 1, 101.8, 99.28, true },
        { 20, 1, 101.2, 98.56, false },
        { 22, 1, 100, 98.56, false },
        { 23, 1, 100, 97.12, true },
        { 24, 0, 0, 101.68, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        drawer.setMusicFont(24);
        RecordingCanvas canvas;
        drawer.PSEighthAcc(canvas, 100, 50, row.kind, 24);
        const auto glyphs = test::drawnGlyphs(canvas);
        ASSERT_EQ(glyphs.size(), row.glyphs);
        if (row.glyphs > 0)
            expectPoint(glyphs[0].position, row.glyphX, 50);
        const auto paths = test::painted(canvas);
        ASSERT_EQ(paths.size(), 2U);
        const Point shaftStart = paths[0].path.elements()[0].points[0];
        // The arrow has the accidental's y as its origin, so its shaft starts as in the arrow test
        // at the same size: 50 - 4 = 46 going up, 50 + 6 = 56 going down.
        expectPoint(shaftStart, row.arrowX, row.arrowUp ? 46 : 56);
    }
    // Kinds outside the known ones must leave no trace at all, not even a font request or a colour
    // change, hence the check on all calls rather than on glyphs.
    for (int kind : { 9, 26, -12 }) {
        RecordingCanvas canvas;
        drawer.PSEighthAcc(canvas, 100, 50, kind, 24);
        EXPECT_TRUE(canvas.calls().empty()) << kind;
    }
}

TEST_F(DrawerAccidentals, BracketedEighthTones)
{
    RecordingCanvas canvas;
    // At size 20 the brackets are drawn at 0.8 of it, 16, and both come before the accidental. The
    // accidental itself keeps its x of 100.
    drawer.PSBrackEighthAcc(canvas, 100, 50, 11, 20);
    const auto drawn = runs(canvas);
    ASSERT_EQ(drawn.size(), 3U);
    expectPoint(drawn[0].at, 92.8, 50 - 16 / 4.5);
    // The wide three-quarter flat pushes the closing bracket past its place at 103.2.
    expectPoint(drawn[1].at, std::max(103.2, endOf(GlyphField::CGTQFlat, 1, 100, 16)), 50 - 16 / 4.5);
    EXPECT_NEAR(drawn[0].size, 16, 1e-6);
    // The three-quarter flat, then its up arrow.
    expectPoint(drawn[2].at, 100, 50);
    // The shaft and the head of the arrow.
    EXPECT_EQ(test::painted(canvas).size(), 2U);

    canvas.clear();
    drawer.PSBrackEighthAcc(canvas, 100, 50, 30, 20);
    // With an unknown kind the two brackets are still drawn, with neither glyph nor arrow between
    // them.
    EXPECT_EQ(runs(canvas).size(), 2U);
    EXPECT_TRUE(test::painted(canvas).empty());
}

TEST_F(DrawerAccidentals, BracketedAccidentals)
{
    using Accidental = void (Drawer::*)(Canvas&, float, float, float);
    struct Row {
        const char* name;
        Accidental accidental;
        // Some methods draw the accidental before its brackets and others after. This tells which
        // of the three runs is which.
        bool glyphFirst;
        double glyphX;
        // 17.6 is 0.8 of the size 22 and matches the brackets. The Tolvek accidentals stay at the
        // full 22 while their brackets are still 17.6.
        double glyphSize;
        std::size_t glyphCount;
        // Moves both brackets: for the double flat by -2.2, a tenth of the size, which puts the
        // opening one at 92.3.
        double bracketShift;
        GlyphField field;
    };
    const Row rows[] = {
        // The sharp fits: its brackets stand at 94.5 and 103.52.
        { "sharp", &Drawer::PSBrackSharp, true, 97.8, 17.6, 1, 0, GlyphField::CGSharp },
        { "double sharp", &Drawer::PSBrackDSharp, true, 97.8, 17.6, 1, 0, GlyphField::CGDSharp },
        { "natural", &Drawer::PSBrackNat, true, 98.68, 17.6, 1, 0, GlyphField::CGNatural },
        { "double flat", &Drawer::PSBrackDFlat, true, 96.48, 17.6, 1, -2.2, GlyphField::CGDFlat },
        { "quarter sharp", &Drawer::PSBrackQSharp, false, 98.68, 17.6, 1, 0, GlyphField::CGQSharp },
        { "three-quarter flat", &Drawer::PSBrackTQFlat, false, 100, 17.6, 1, 0, GlyphField::CGTQFlat },
        { "Tolvek sharp", &Drawer::PSBrackSharpTolvek, false, 97.8, 22, 1, 0, GlyphField::CGTolvekSharp },
        { "Tolvek double flat", &Drawer::PSBrackDFlatTolvek, false, 96.48, 22, 2, 0, GlyphField::CGTolvekDFlat },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        drawer.setMusicFont(24);
        RecordingCanvas canvas;
        (drawer.*row.accidental)(canvas, 100, 50, 22);
        const auto drawn = runs(canvas);
        ASSERT_EQ(drawn.size(), 3U);
        const GlyphRunDrawn& glyph = row.glyphFirst ? drawn[0] : drawn[2];
        const GlyphRunDrawn& open = row.glyphFirst ? drawn[1] : drawn[0];
        const GlyphRunDrawn& close = row.glyphFirst ? drawn[2] : drawn[1];
        expectPoint(glyph.at, row.glyphX, 50);
        EXPECT_NEAR(glyph.size, row.glyphSize, 1e-5);
        EXPECT_EQ(glyph.glyphs, row.glyphCount);
        expectPoint(open.at, 94.5 + row.bracketShift, 46);
        // The closing bracket keeps its place unless the accidental reaches past it.
        const double closeX = std::max(
            103.52 + row.bracketShift, endOf(row.field, row.glyphCount, row.glyphX, static_cast<float>(row.glyphSize)));
        expectPoint(close.at, closeX, 46);
        // Pins the case where the glyph fits. The maximum above would also accept a bracket pushed
        // outwards by a sharp that is too wide.
        if (row.accidental == &Drawer::PSBrackSharp)
            expectPoint(close.at, 103.52, 46);
        EXPECT_NEAR(open.size, 17.6, 1e-5);
    }
}

TEST_F(DrawerAccidentals, OpusAndInkpenDrawBracketsInVeyrand)
{
    // Any installed face will do for the vendor fonts here.
    fonts.alias("Opus", test::kLiberationSans);
    fonts.alias("Inkpen2", test::kLiberationSans);
    fonts.alias("Petrucci", test::kLiberationSans);
    // Petrucci is the counterexample: its brackets must not come from Veyrand, while those of the
    // other two must.
    for (int index : { MusicFontIndex::Opus, MusicFontIndex::Inkpen2, MusicFontIndex::Petrucci }) {
        SCOPED_TRACE(index);
        drawer.setPreferences(test::withFont(index));
        drawer.setPrevSize(0);
        RecordingCanvas canvas;
        drawer.PSBrackFlat(canvas, 100, 50, 22);
        const auto drawn = runs(canvas);
        ASSERT_EQ(drawn.size(), 3U);
        const bool veyrand = index != MusicFontIndex::Petrucci;
        EXPECT_EQ(drawn[1].family == kVeyrandFamily, veyrand) << drawn[1].family;
        EXPECT_EQ(drawn[2].family == kVeyrandFamily, veyrand) << drawn[2].family;
        // Whatever the brackets use, the flat itself is never taken from Veyrand.
        EXPECT_NE(drawn[0].family, kVeyrandFamily);
    }
}

} // namespace
} // namespace tessarel
