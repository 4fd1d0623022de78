// Free-standing articulations: their step remainder counted once and never
// sideways, what each code draws in fonts with and without the combined pairs,
// the archive forms, the qlist record and the Lumora records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/signs/LMMoveableArtic.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/MusicFontIndex.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/SymbolCode.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/LumoraSymbolRecorder.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The staff and sign share this size, and the glyph offsets below are multiplied by it. A step is
// an eighth of it, 24 / 8 = 3 points.
constexpr float kSize = 24.0f;

// A 24-point staff with its bottom line at y 100: one step is 3 points.
struct FreeArticOnStaff {
    FreeArticOnStaff()
    {
        staff.setPointSize(kSize);
        staff.sety1(100.0f);
        staff.setx1(50.0f);
    }

    // Makes a sign already placed on the staff. Size and staff are set before the point, because
    // the split of y into steps and remainder depends on both. The sign keeps using the staff when
    // adjustToStaff() runs later, so this fixture must outlive it.
    std::shared_ptr<LMMoveableArtic> sign(int32_t code, float x, float y)
    {
        auto made = LMMoveableArtic::create(code);
        made->setPointSize(kSize);
        made->setStaffAssoc(&staff);
        made->adjustToNewPoint({x, y});
        made->calcOffsets();
        return made;
    }

    LMStaff staff;
};

TEST(LMMoveableArticPlacement, TheRemainderIsCountedOnceAndNeverSideways)
{
    struct Case {
        const char* name;
        float y;
        int32_t steps;
        float remainder;
    };
    // The distance from the bottom line at 100 is divided by 3: 12 gives 4 steps, 16 gives 5 and 1
    // point over. Below the staff, -7.5 splits into -2 steps and -1.5, not into -3 and +1.5, so
    // the remainder has the sign of the distance.
    const Case cases[] {
        {"on a line", 112.0f, 4, 0.0f},
        {"a point above a space", 116.0f, 5, 1.0f},
        {"below the staff, a negative remainder", 92.5f, -2, -1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new staff for each case, since the end of the loop body moves it.
        FreeArticOnStaff on;
        auto sign = on.sign(240, 80.0f, c.y);
        EXPECT_EQ(sign->steps(), c.steps);
        EXPECT_FLOAT_EQ(sign->stepRemainder(), c.remainder);
        EXPECT_FLOAT_EQ(sign->xOffset(), 0.0f) << "the spine adds xOffset sideways";
        EXPECT_FLOAT_EQ(sign->y1(), c.y);
        EXPECT_FLOAT_EQ(sign->y2(), c.y);
        // The staff moves down by 40 points in layout: the sign keeps its step and remainder.
        on.staff.sety1(60.0f);
        // For the second case y is rebuilt as 60 + 5 x 3 + 1 = 76, which is 116 - 40. Adding the
        // remainder twice would give 77.
        sign->adjustToStaff();
        EXPECT_FLOAT_EQ(sign->y1(), c.y - 40.0f);
        EXPECT_FLOAT_EQ(sign->stepRemainder(), c.remainder);
    }
}

TEST(LMMoveableArticPlacement, EraseRectangleAndMovingSetBothEnds)
{
    // Moving the sign sets x2 along with x1. The rectangle is centred on the point: 24 wide from x
    // 68, and 19.2 high from y 100.4 to 119.6.
    FreeArticOnStaff on;
    auto sign = on.sign(242, 80.0f, 110.0f);
    EXPECT_FLOAT_EQ(sign->x2(), 80.0f);
    const Rect erase = sign->getEraseRect();
    EXPECT_FLOAT_EQ(static_cast<float>(erase.x), 80.0f - 12.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(erase.y), 110.0f - 0.4f * kSize);
    EXPECT_FLOAT_EQ(static_cast<float>(erase.width), kSize);
    EXPECT_FLOAT_EQ(static_cast<float>(erase.height), 0.8f * kSize);
}

// One glyph a sign is expected to draw. The offsets are scaled by kSize even where size differs,
// as for the harmonic, drawn at 24 / 0.75 = 32 points.
struct Placed {
    int symbol;
    float dx;  // units of the point size, from (x1, y1)
    float dy;
    float size = kSize;
};

struct FreeArticDrawing : ::testing::Test {
    TestFontFinder fonts;

    // Draws the sign on a recording canvas and returns its glyphs. The default update rectangle
    // covers the sign's position at (80, 116); pass another to test what is left out.
    std::vector<DrawnGlyph> draw(LMMoveableArtic& sign, int font, const Rect& update = {0, 0, 1000, 1000})
    {
        DrawingPreferences preferences;
        preferences.defaultFont = font;
        Drawer drawer(fonts, preferences);
        RecordingCanvas canvas;
        sign.getExtendedEraseRect();
        const DrawContext context {canvas, drawer, update};
        sign.drawImage(context);
        return drawnGlyphs(canvas);
    }

    // Draws the expected glyphs through the same Drawer calls and font, so the tests compare
    // recorded glyphs and positions without knowing any glyph number. Offsets start from the
    // sign's x1 and y1, which already hold the remainder.
    std::vector<DrawnGlyph> reference(const LMMoveableArtic& sign, int font, const std::vector<Placed>& symbols)
    {
        DrawingPreferences preferences;
        preferences.defaultFont = font;
        Drawer drawer(fonts, preferences);
        RecordingCanvas canvas;
        for (const Placed& symbol : symbols) {
            // The font is set for every glyph because the size can change from one to the next.
            drawer.setMusicFont(symbol.size);
            drawer.placeMusicCharCodeAt(canvas, symbol.symbol, 1, sign.x1() + symbol.dx * kSize,
                sign.y1() + symbol.dy * kSize, symbol.size);
        }
        return drawnGlyphs(canvas);
    }
};

TEST_F(FreeArticDrawing, EachCodeDrawsItsGlyphsFromY1Alone)
{
    constexpr int veyrand = MusicFontIndex::Veyrand;
    struct Case {
        int32_t code;
        int font;
        std::vector<Placed> glyphs;
    };
    // Codes 249, 251 and 252 appear twice, once drawn as a single combined glyph and once as two.
    // The choice depends on code and font together: Petrucci has one glyph for 247 but draws 251
    // as two. For code 240 the glyph lands at x 80 - 0.16 x 24 = 76.16 and y 116 - 0.03 x 24 =
    // 115.28.
    const std::vector<Case> cases {
        {240, veyrand, {{SymbolCode::Accent, -0.16f, -0.03f}}},
        {241, veyrand, {{SymbolCode::Dot, -0.04f, 0.05f}}},
        {242, veyrand, {{SymbolCode::Tenuto, -0.13f, 0.06f}}},
        {243, veyrand, {{SymbolCode::HatA, -0.13f, -0.03f}}},
        {244, veyrand, {{SymbolCode::HatB, -0.13f, 0.25f}}},
        {253, veyrand, {{SymbolCode::Plus, -0.13f, 0.05f}}},
        {254, veyrand, {{SymbolCode::Harmonic, -0.07f, 0.01f, kSize / 0.75f}}},
        // A dot, and an accent 0.13 ps to its left and 0.05 ps above it.
        {249, veyrand, {{SymbolCode::Dot, -0.04f, 0.05f}, {SymbolCode::Accent, -0.17f, 0.10f}}},
        {249, MusicFontIndex::Maestro, {{SymbolCode::AccentDot, -0.21f, 0.15f}}},
        {247, MusicFontIndex::Petrucci, {{SymbolCode::TenutoDot, -0.16f, 0.21f}}},
        {250, MusicFontIndex::BroadwayCopyist, {{SymbolCode::DotAccent, -0.21f, -0.26f}}},
        {251, MusicFontIndex::Petrucci, {{SymbolCode::Tenuto, -0.13f, 0.06f}, {SymbolCode::Accent, -0.12f, 0.11f}}},
        {251, MusicFontIndex::EngraverFontSet, {{SymbolCode::AccentTenuto, -0.13f, 0.06f}}},
        {252, veyrand, {{SymbolCode::Tenuto, -0.13f, 0.07f}, {SymbolCode::Accent, -0.12f, -0.28f}}},
        {252, MusicFontIndex::MaestroWide, {{SymbolCode::TenutoAccent, -0.13f, -0.21f}}},
        {248, veyrand, {{SymbolCode::Dot, -0.04f, 0.04f}, {SymbolCode::Tenuto, -0.12f, -0.06f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " in font " + std::to_string(c.font));
        FreeArticOnStaff on;
        auto sign = on.sign(c.code, 80.0f, 116.0f);  // a point above the space at step 5
        const auto drawn = draw(*sign, c.font);
        const auto expected = reference(*sign, c.font, c.glyphs);
        // Stops here on a different number of glyphs, since the loop indexes both lists. The order
        // of the glyphs counts as well.
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].glyph, expected[i].glyph) << i;
            // The tolerance is far below the 1 point by which a remainder added a second time
            // would shift the glyph.
            EXPECT_NEAR(drawn[i].position.x, expected[i].position.x, 1e-3) << i;
            EXPECT_NEAR(drawn[i].position.y, expected[i].position.y, 1e-3) << i;
        }
    }
}

TEST_F(FreeArticDrawing, WedgesDrawAtTheirPointAndNothingOutsideTheUpdate)
{
    // These two codes are drawn as painted paths and not as font glyphs, so a path must be
    // recorded and the glyph list must stay empty.
    for (int32_t code : {245, 246}) {
        FreeArticOnStaff on;
        auto sign = on.sign(code, 80.0f, 116.0f);
        DrawingPreferences preferences;
        Drawer drawer(fonts, preferences);
        RecordingCanvas canvas;
        sign->getExtendedEraseRect();
        sign->drawImage({canvas, drawer, {0, 0, 1000, 1000}});
        EXPECT_GT(paintedPaths(canvas), 0) << code;
        EXPECT_TRUE(drawnGlyphs(canvas).empty()) << code;
    }
    FreeArticOnStaff on;
    auto accent = on.sign(240, 80.0f, 116.0f);
    // The update rectangle covers 500 to 600 both ways, far from the sign at (80, 116), so nothing
    // may be drawn.
    EXPECT_TRUE(draw(*accent, MusicFontIndex::Veyrand, {500, 500, 100, 100}).empty());
}

TEST(LMMoveableArticArchive, TheRemainderTravelsInTheOffsetSlotOfBothForms)
{
    FreeArticOnStaff on;
    // At y 116 the sign has 5 steps and a remainder of 1. A non-zero remainder is needed here, or
    // a lost value would look the same as a kept one.
    auto sign = on.sign(251, 80.0f, 116.0f);
    sign->setMeasureNum(3);
    sign->setBeatPos(1.5f);
    for (const auto& read : {typedRoundTrip(sign), keyedRoundTrip(sign)}) {
        // The round trip ends in a dynamic cast, which gives null when an object of another class
        // comes back.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->routineCode(), 251);
        EXPECT_EQ(read->steps(), 5);
        EXPECT_EQ(read->measureNum(), 3);
        EXPECT_FLOAT_EQ(read->beatPos(), 1.5f);
        // After reading, the value from the offset slot must be back in the remainder, with
        // xOffset at 0; left in xOffset it would push the sign sideways.
        EXPECT_FLOAT_EQ(read->stepRemainder(), 1.0f);
        EXPECT_FLOAT_EQ(read->xOffset(), 0.0f);
        EXPECT_FLOAT_EQ(read->y1(), 116.0f);
    }
    // Checked after both forms have been written, so a remainder put into xOffset for writing and
    // not taken out again would show here.
    EXPECT_FLOAT_EQ(sign->xOffset(), 0.0f) << "writing leaves the object as it was";
    const auto copy = std::dynamic_pointer_cast<LMMoveableArtic>(sign->copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->stepRemainder(), 1.0f);
    EXPECT_EQ(copy->routineCode(), 251);
}

TEST(LMMoveableArticExport, QListRecordCarriesTheCodeFrom240)
{
    // The exported number is the code less 240, so 252 gives 12; the first and last codes of the
    // range are covered too.
    for (const auto& [code, value] : std::vector<std::pair<int32_t, std::string>> {{240, "0"}, {252, "12"},
             {254, "14"}}) {
        std::string text;
        EXPECT_TRUE(LMMoveableArtic::create(code)->buildQList(text));
        EXPECT_EQ(text, "\"#X\", \"insert\", \"artic\", " + value + ", \";\", \";\"");
    }
}

TEST(LMMoveableArticExport, LumoraRecordsByCode)
{
    // At (150.7, 300.9): x 200 and y (792 - 300) x 4 / 3 = 656 in Lumora units.
    constexpr int32_t x = 200;
    // The fraction is dropped before scaling: 792 - 300.9 = 491.1 would come to 654.8, not 656.
    constexpr int32_t y = 656;
    struct Case {
        int32_t code;
        std::vector<LumoraSymbolRecord> records;
    };
    // Codes 249 to 252 have no single record and write two, 2 units below and above y, the lower
    // one first: 658, then 654. Codes 240, 245 and 246 share type 11, so they can't be told apart
    // in the exported file, and 253 writes nothing.
    const std::vector<Case> cases {
        {240, {{11, x, y}}},
        {241, {{80, x, y, 1}}},
        {242, {{15, x, y}}},
        {243, {{13, x, y}}},
        {244, {{14, x, y}}},
        {245, {{11, x, y}}},
        {246, {{11, x, y}}},
        {247, {{17, x, y}}},
        {248, {{16, x, y}}},
        {249, {{11, x, y + 2}, {80, x, y - 2, 1}}},
        {250, {{80, x, y + 2, 1}, {11, x, y - 2}}},
        {251, {{11, x, y + 2}, {15, x, y - 2}}},
        {252, {{15, x, y + 2}, {11, x, y - 2}}},
        {253, {}},
        {254, {{53, x, y}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto sign = LMMoveableArtic::create(c.code);
        // The position is set directly, without a staff, as the records depend just on the code
        // and the point.
        sign->setx1(150.7f);
        sign->sety1(300.9f);
        LumoraSymbolRecorder out;
        sign->writeLMImage(out);
        // Compares the whole list, so an extra record or a changed order fails too.
        EXPECT_EQ(out.symbols, c.records);
    }
}

}  // namespace
}  // namespace tessarel
