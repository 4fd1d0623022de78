/*
 * Records what cautionary signatures draw and compares glyphs and positions with references drawn
 * by the same drawer. The fixture turns a list of symbols and places into expected glyphs, so the
 * tests need not know the font's glyph numbers. Two tests call the key and time drawing directly;
 * the last goes through a whole system, whose flags decide whether anything appears.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "drawing/Drawer.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/SymbolCode.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SystemTestSupport.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace system_cautionary_drawing_test {

constexpr float size = 24.0f;
constexpr int32_t sharp = SymbolCode::Sharp;
constexpr int32_t natural = SymbolCode::Natural;
constexpr int32_t flat = SymbolCode::Flat;

// One symbol with its place, in the same coordinates as the call under test; y grows upward, so a
// higher note has a larger y.
struct Expected {
    int32_t symbol;
    float x;
    float y;
};

struct CautionaryDrawing : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    ScoreView score;
    System system;

    // Key drawing is called on this bare system, which has a score but no laid-out staves; size,
    // clef and position come in as arguments.
    void SetUp() override { system.initSystemSpineInScore(1, &score); }

    // The glyphs the drawer draws for these symbols, for comparison.
    std::vector<test::DrawnGlyph> reference(const std::vector<Expected>& symbols)
    {
        RecordingCanvas canvas;
        // The music font is set before any symbol is placed, so the references come out in the
        // font and size under test.
        drawer.setMusicFont(size);
        for (const Expected& symbol : symbols) {
            drawer.placeMusicCharCodeAt(canvas, symbol.symbol, 1, symbol.x, symbol.y, size);
        }
        return test::drawnGlyphs(canvas);
    }

    void expectSame(const std::vector<test::DrawnGlyph>& drawn, const std::vector<test::DrawnGlyph>& expected)
    {
        // A difference in count ends this helper before the loop, which would otherwise index past
        // the shorter list. The calling test itself goes on.
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(drawn[i].glyph, expected[i].glyph);
            test::expectPoint(drawn[i].position, expected[i].position.x, expected[i].position.y);
        }
    }
};

TEST_F(CautionaryDrawing, KeyChangesCancelWithNaturals)
{
    const float x = 100.0f;
    const float y = 50.0f;
    const float first = x + 0.1f * size;
    // One staff position, a line to the next space: 24 / 8 = 3 points, counted from the middle
    // line at y.
    const float step = size / 8.0f;
    const float next = 0.3f * size;
    struct Row {
        const char* name;
        int32_t oldKey, newKey, clef;
        std::vector<Expected> symbols;
    };
    // Naturals stand 7.2 apart, but the new key starts after only 6.48 for each of them, plus a
    // gap of 2.88 and the lead of 2.4. After two naturals that is 100 + 12.96 + 2.88 + 2.4 =
    // 118.24.
    const float afterTwo = x + 2 * 0.27f * size + 0.12f * size + 0.1f * size;
    // Naturals appear only for accidentals the new key drops: 1 flat to 2 cancels nothing, and the
    // flats begin at the plain lead. An unchanged key is still drawn in full, as the 329 row
    // shows, although its change width is 0. Clef 328 suppresses even a real change.
    const std::vector<Row> rows {
        // Naturals at the second and third sharp (C in the third space, G above
        // the top line), then the one sharp.
        {"3 sharps to 1, treble", 3, 1, 10,
            {{natural, first, y + 1 * step}, {natural, first + next, y + 5 * step}, {sharp, afterTwo, y + 4 * step}}},
        {"2 flats to 3 sharps", -2, 3, 10,
            {{natural, first, y}, {natural, first + next, y + 3 * step}, {sharp, afterTwo, y + 4 * step},
                {sharp, afterTwo + next, y + 1 * step}, {sharp, afterTwo + 2 * next, y + 5 * step}}},
        {"4 sharps to none", 4, 0, 10,
            {{natural, first, y + 4 * step}, {natural, first + next, y + 1 * step},
                {natural, first + 2 * next, y + 5 * step}, {natural, first + 3 * next, y + 2 * step}}},
        {"1 flat to 2 flats", -1, -2, 10, {{flat, first, y}, {flat, first + next, y + 3 * step}}},
        {"bass octave clef 329 uses the bass places", 2, 2, 329,
            {{sharp, first, y + 2 * step}, {sharp, first + next, y - 1 * step}}},
        {"no key signature under clef 328", 3, 1, 328, {}},
        {"none to none", 0, 0, 10, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingCanvas canvas;
        system.drawKeySig(drawer, canvas, x, y, row.oldKey, row.newKey, row.clef, size);
        const auto expected = reference(row.symbols);
        // Makes sure each listed symbol really produced a glyph. Without it, symbols missing from
        // the font could vanish from both sides and the comparison would still pass.
        ASSERT_EQ(expected.size(), row.symbols.size());
        expectSame(test::drawnGlyphs(canvas), expected);
    }
}

TEST_F(CautionaryDrawing, CompoundTimeSignatureDrawsEachTerm)
{
    RecordingCanvas drawn;
    // The pair 83, 328 holds two terms, 3/8 and 2/8. The second starts 0.85 of the size further
    // right, at 220.4.
    System::drawTimeSig(drawer, drawn, 200.0f, 50.0f, 83, 328, size);
    RecordingCanvas expected;
    drawer.setMusicFont(size);
    drawer.PSDrawTS(expected, 3, 8, drawer.musicFont(), 200.0f, 50.0f, size);
    // The plus sign between the terms is the music font's, no text.
    drawer.PSDrawTSPlus(expected, {3, 8, 200.0f}, {2, 8, 200.0f + 0.85f * size}, 50.0f, size);
    drawer.setMusicFont(size);
    drawer.PSDrawTS(expected, 2, 8, drawer.musicFont(), 200.0f + 0.85f * size, 50.0f, size);
    // Four digits and the plus sign make five glyphs.
    EXPECT_EQ(test::drawnGlyphs(drawn).size(), 5u);
    expectSame(test::drawnGlyphs(drawn), test::drawnGlyphs(expected));
    EXPECT_EQ(test::firstCall(drawn, CanvasCall::Kind::DrawText), nullptr);

    RecordingCanvas common;
    System::drawTimeSig(drawer, common, 200.0f, 50.0f, -34, -34, size);
    // The pair -34, -34 is drawn as a single symbol, shifted left by a sixth of the size, to x
    // 196.
    expectSame(test::drawnGlyphs(common), reference({{50, 200.0f - size / 6.0f, 50.0f}}));
}

TEST_F(CautionaryDrawing, SystemDrawsWhatItsFlagsAskFor)
{
    test::ScoreFixture fixture(1, 2);
    // The system holds measure 0 alone, so measure 1 supplies the key to announce.
    const auto shown = fixture.addSystem({0}, 0, 1);
    LMStaff& staff = *shown->staffList().front();
    staff.setPointSize(size);
    staff.sety1(40.0f);
    shown->systemSpine().back()->barline()->setX1(300.0f);
    fixture.score.measureInfo(0)->changeKeySigType(2);
    fixture.score.measureInfo(1)->changeKeySigType(1);
    fixture.score.measureInfo(1)->forceClefOn(10, 0);

    RecordingCanvas nothing;
    // The keys already differ, yet nothing may appear until the display flag is set.
    shown->drawCautionaries(drawer, nothing);
    EXPECT_TRUE(test::drawnGlyphs(nothing).empty());

    shown->setDisplayCautionaryKeySig(true);
    RecordingCanvas drawn;
    shown->drawCautionaries(drawer, drawn);
    RecordingCanvas expected;
    // After the final barline as a key change stands after any barline.
    shown->drawKeySig(drawer, expected, 300.0f + 0.15f * size, staff.midLine(), 2, 1, 10, size);
    // From 2 sharps to 1 there is one natural and one sharp. The time flag was never set, so no
    // figures join them.
    EXPECT_EQ(test::drawnGlyphs(drawn).size(), 2u);
    expectSame(test::drawnGlyphs(drawn), test::drawnGlyphs(expected));

    // Hiding must win over the display flag that was set before it.
    shown->setHideCautionaryKeySig(true);
    RecordingCanvas hidden;
    shown->drawCautionaries(drawer, hidden);
    EXPECT_TRUE(test::drawnGlyphs(hidden).empty());
}

}  // namespace system_cautionary_drawing_test
}  // namespace
}  // namespace tessarel
