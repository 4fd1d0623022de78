// Standard and custom key signatures.
#include <gtest/gtest.h>

#include "drawing/Drawer.h"
#include "drawing/MusicFonts.h"
#include "platform/RoutineCodes.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

namespace RC = RoutineCode;
using test::drawnGlyphs;

struct DrawerKeySignatures : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer { fonts };

    // face() reads through mFont(), so a music font has to be set before it is called.
    void SetUp() override { drawer.setMusicFont(24); }

    GlyphId face(GlyphField field) const { return drawer.mFont()->faceGlyph(drawer.glyphRun(field)[0]); }
};

TEST_F(DrawerKeySignatures, StandardSignaturesByClef)
{
    struct Row {
        const char* name;
        int count;
        int clef;
        float x;
        float y;
        std::vector<Point> accidentals;
    };
    // At size 24 accidentals lie 7.2 apart and one step is 3 points high. Three treble sharps at
    // 100, 50 stand 4, 1 and 5 steps up: 62, 53 and 65. The alto clef is one step lower, so its
    // first sharp is at 3 * 3 = 9. Tenor sharps have a placement of their own, starting 2 steps
    // below y at -6, whereas the tenor flat is one step up.
    const Row rows[] = {
        { "3 sharps, treble", 3, RC::TrebleClef, 100, 50, { { 100, 62 }, { 107.2, 53 }, { 114.4, 65 } } },
        { "2 flats, bass", -2, RC::BassClef, 0, 0, { { 0, -6 }, { 7.2, 3 } } },
        { "1 sharp, alto", 1, RC::AltoClef, 0, 0, { { 0, 9 } } },
        { "2 sharps, tenor", 2, RC::TenorClef, 0, 0, { { 0, -6 }, { 7.2, 6 } } },
        { "1 flat, tenor", -1, RC::TenorClef, 0, 0, { { 0, 3 } } },
        { "1 flat, alto", -1, RC::AltoClef, 0, 0, { { 0, -3 } } },
        // The bass octave clef places a standard signature as the treble clef does.
        { "1 sharp, bass octave clef", 1, RC::BassOttavaBassaClef, 0, 0, { { 0, 12 } } },
        { "none", 0, RC::TrebleClef, 0, 0, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        drawer.PSDrawKeySig(canvas, row.count, row.x, row.y, row.clef, 24);
        test::expectPoints(test::glyphPositions(canvas), row.accidentals);
        // The sign of the count chooses the accidental; at zero nothing is drawn and the loop has
        // nothing to check.
        for (const auto& glyph : drawnGlyphs(canvas))
            EXPECT_EQ(glyph.glyph, face(row.count > 0 ? GlyphField::CGSharp : GlyphField::CGFlat));
    }
}

TEST_F(DrawerKeySignatures, SevenFlatsTenorAndCountsBeyondSeven)
{
    RecordingCanvas canvas;
    drawer.PSDrawKeySig(canvas, -7, 0, 0, RC::TenorClef, 24);
    const auto flats = test::glyphPositions(canvas);
    ASSERT_EQ(flats.size(), 7U);
    // flatTenor steps 1, 3, -4, 3, -4, 3, -4 add up to -2 steps of 3 points.
    test::expectPoint(flats[6], 43.2, -6);
    // A count past seven stops at seven instead of reading past the placement table.
    canvas.clear();
    drawer.PSDrawSharps(canvas, 12, 0, 0, RC::TrebleClef, 24);
    EXPECT_EQ(drawnGlyphs(canvas).size(), 7U);
    canvas.clear();
    // Each method accepts one sign: flats with a positive count and sharps with a negative one
    // record no call at all.
    drawer.PSDrawFlats(canvas, 3, 0, 0, RC::TrebleClef, 24);
    drawer.PSDrawSharps(canvas, -3, 0, 0, RC::TrebleClef, 24);
    EXPECT_TRUE(canvas.calls().empty());
}

TEST_F(DrawerKeySignatures, ClefOffsets)
{
    // The steps a custom signature is moved by under a clef, with 0 for a value that matches none,
    // such as -1. BassOttavaBassaClef gets -2 here although a standard signature under it is
    // placed as in the treble clef.
    const std::pair<int, int> rows[] = { { RC::TrebleClef, 0 }, { RC::BassClef, -2 }, { RC::BassOttavaBassaClef, -2 },
        { RC::BassQuindicesimaBassaClef, -2 }, { RC::BassQuindicesimaAltaClef, -2 }, { RC::BassOttavaAltaClef, -2 },
        { RC::AltoClef, -1 }, { RC::TenorClef, 1 }, { RC::BaritoneCClef, 3 }, { RC::MezzoSopranoClef, -3 },
        { RC::SopranoClef, -5 }, { RC::BaritoneFClef, -4 }, { RC::FirstMoveableClef, 0 }, { -1, 0 } };
    for (const auto& [clef, offset] : rows) {
        SCOPED_TRACE(clef);
        EXPECT_EQ(Drawer::offsetForClef(clef), offset);
    }
}

TEST_F(DrawerKeySignatures, CustomSignatures)
{
    std::array<Drawer::KeySigEntry, 7> entries {};
    // An entry is a kind and a step, and its index fixes the x: 10 + 2 * 4.8 = 19.6 at size 16. A
    // step is 2 points at that size, so step 3 gives y 6. The default entries around it draw
    // nothing.
    entries[2] = { 3, 3 };
    RecordingCanvas canvas;
    drawer.setMusicFont(16);
    drawer.PSDrawCustomKeySig(canvas, 10, 0, 10, 16, entries);
    test::expectPoints(test::glyphPositions(canvas), { { 19.6, 6 } });

    // Kind 9 takes its place but draws nothing, empty entries too; the naturals draw
    // for every entry that is not empty.
    entries = {};
    // The bass clef takes 2 steps off: step 4 gives (4 - 2) * 3 = 6 and step -2 gives -12. A step
    // of -1 or a kind of -1000 makes an entry empty, so neither entry 2 nor entry 3 appears; kind
    // 0 is not empty and draws the CGDFlat glyph. Entry 4 keeps its x of 4 * 7.2 = 28.8 despite
    // the gaps before it.
    entries[0] = { 1, 4 };
    entries[1] = { 9, 2 };
    entries[2] = { 3, -1 };
    entries[3] = { -1000, 5 };
    entries[4] = { 0, -2 };
    canvas.clear();
    drawer.setMusicFont(24);
    drawer.PSDrawCustomKeySig(canvas, 0, 0, RC::BassClef, 24, entries);
    test::expectPoints(test::glyphPositions(canvas), { { 0, 6 }, { 28.8, -12 } });
    EXPECT_EQ(drawnGlyphs(canvas)[0].glyph, face(GlyphField::CGFlat));
    EXPECT_EQ(drawnGlyphs(canvas)[1].glyph, face(GlyphField::CGDFlat));
    canvas.clear();
    drawer.PSDrawCustomKeySigNaturals(canvas, 0, 0, RC::BassClef, 24, entries);
    test::expectPoints(test::glyphPositions(canvas), { { 0, 6 }, { 7.2, 0 }, { 28.8, -12 } });
    for (const auto& glyph : drawnGlyphs(canvas))
        EXPECT_EQ(glyph.glyph, face(GlyphField::CGNatural));
}

// Quarter-tone accidentals exist in Veyrand alone, so a custom signature draws them
// from Veyrand under any music font.
TEST_F(DrawerKeySignatures, CustomQuarterTonesComeFromVeyrand)
{
    drawer.setPreferences(test::withFont(MusicFontIndex::Bravura));
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    // SetUp has already set size 24, so the remembered size is cleared before the same size is
    // asked for with Bravura.
    drawer.setPrevSize(0);
    drawer.setMusicFont(24);
    std::array<Drawer::KeySigEntry, 7> entries {};
    entries[0] = { 7, 4 };
    RecordingCanvas canvas;
    drawer.PSDrawCustomKeySig(canvas, 0, 0, RC::TrebleClef, 24, entries);
    const auto glyphs = drawnGlyphs(canvas);
    ASSERT_EQ(glyphs.size(), 1U);
    // The expected glyph is looked up in a Veyrand font of the same size and not through face(),
    // which reads the current music font.
    EXPECT_EQ(glyphs[0].glyph,
        drawer.makeFont(kVeyrandFamily, 24).faceGlyph(drawer.glyphRun(GlyphField::CGQSharp)[0]));
}

} // namespace
} // namespace tessarel
