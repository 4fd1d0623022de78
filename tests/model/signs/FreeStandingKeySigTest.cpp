// What a free-standing key signature draws: its own size and spacing, the
// cancellation codes, custom keys from the score's records, and its erase
// rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/measures/CustomKeySig.h"
#include "model/signs/LMMoveableKeySig.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/SymbolCode.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SystemTestSupport.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// The staff's size (which steps the heights) differs from the object's own (which
// sizes and spaces the signs), so a mix-up of the two shows.
constexpr float ps = 24.0f;
constexpr float p = 20.0f;
constexpr float x0 = 100.0f;
constexpr float y0 = 50.0f;

// A test builds a real signature with signature(), records what it paints with draw(), and
// compares that with expected(), which places the same symbols by hand through the same Drawer.
// The font finder is declared ahead of the drawer because members are constructed in that order
// and the drawer is built from it.
struct FreeKeyDrawing : ::testing::Test {
    TestFontFinder fonts;
    Drawer drawer {fonts};
    ScoreFixture fixture {1, 2};
    LMStaff staff;

    void SetUp() override
    {
        staff.setGStaffNum(0);
        staff.setPointSize(ps);
    }

    // The signature gets the addresses of the fixture's score and staff, so it must not be used
    // after the fixture is gone. Both ends are set to the same point, which goes with the zero
    // width checked after drawing.
    std::shared_ptr<LMMoveableKeySig> signature(int32_t key, int32_t clef)
    {
        auto made = std::make_shared<LMMoveableKeySig>();
        made->setQVScore(&fixture.score);
        made->setStaffAssocOnly(&staff);
        made->setPointSize(p);
        made->setKeySig(key);
        made->setKSClefType(clef);
        made->setCoords(x0, y0, x0, y0);
        made->getExtendedEraseRect();
        return made;
    }

    std::vector<DrawnGlyph> draw(LMMoveableKeySig& made)
    {
        RecordingCanvas canvas;
        const DrawContext context {canvas, drawer, {0, 0, 1000, 1000}};
        made.drawImage(context);
        return drawnGlyphs(canvas);
    }

    // The symbol at the given staff steps (eighths of ps from the middle line),
    // the first 0.1 p in and 0.27 p apart.
    std::vector<DrawnGlyph> expected(int symbol, const std::vector<int>& heights)
    {
        // The heights step by the staff's size and the advance by the object's own. Height 4 lands
        // at 50 + 4 * 24 / 8 = 62, where the object's size would give 60; the x positions run 102,
        // 107.4, 112.8.
        RecordingCanvas canvas;
        drawer.setMusicFont(p);
        float x = x0 + 0.1f * p;
        for (const int height : heights) {
            drawer.placeMusicCharCodeAt(canvas, symbol, 1, x, y0 + static_cast<float>(height) * ps / 8.0f, p);
            x += 0.27f * p;
        }
        return drawnGlyphs(canvas);
    }
};

// A cancellation code is 100 plus the key it cancels: 103 - 100 = 3 sharps, 96 - 100 = -4, so four
// flats. The naturals stand at the heights of the signs they replace, in the same order.
TEST_F(FreeKeyDrawing, KeysAndCancellationsAtTheirOwnSizeAndSpacing)
{
    constexpr int sharp = SymbolCode::Sharp;
    constexpr int flat = SymbolCode::Flat;
    constexpr int natural = SymbolCode::Natural;
    struct Case {
        const char* what;
        int32_t key;
        int32_t previous;
        int32_t clef;
        int symbol;
        std::vector<int> heights;
    };
    // The bass rows are the treble heights moved down two steps: 4, 1 becomes 2, -1 for sharps and
    // 0, 3 becomes -2, 1 for flats. Where the heights are empty, the symbol plays no part in the
    // comparison.
    const std::vector<Case> cases = {
        // A cautionary change from 2 flats draws the new key alone.
        {"2 flats to 3 sharps", 3, -2, RoutineCode::TrebleClef, sharp, {4, 1, 5}},
        {"3 flats, treble", -3, 0, RoutineCode::TrebleClef, flat, {0, 3, -1}},
        {"103 cancels 3 sharps", 103, 3, RoutineCode::TrebleClef, natural, {4, 1, 5}},
        {"96 cancels 4 flats", 96, -4, RoutineCode::TrebleClef, natural, {0, 3, -1, 2}},
        {"107 cancels 7 sharps", 107, 7, RoutineCode::TrebleClef, natural, {4, 1, 5, 2, -1, 3, 0}},
        {"93 cancels 7 flats", 93, -7, RoutineCode::TrebleClef, natural, {0, 3, -1, 2, -2, 1, -3}},
        {"2 sharps, bass", 2, 0, RoutineCode::BassClef, sharp, {2, -1}},
        {"2 flats, bass", -2, 0, RoutineCode::BassClef, flat, {-2, 1}},
        {"102 cancels 2 sharps, bass", 102, 2, RoutineCode::BassClef, natural, {2, -1}},
        {"98 cancels 2 flats, bass", 98, -2, RoutineCode::BassClef, natural, {-2, 1}},
        {"100 cancels nothing", 100, 0, RoutineCode::TrebleClef, natural, {}},
        {"no key", 0, 3, RoutineCode::TrebleClef, sharp, {}},
        {"percussion clef shows no key", 3, 0, RoutineCode::PercussionClef, sharp, {}},
        {"percussion clef shows no cancellation", 103, 3, RoutineCode::PercussionClef, natural, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        auto made = signature(row.key, row.clef);
        // The previous key is set apart from the key itself so that the first row can show it adds
        // no naturals, and so that its value can be checked again after drawing.
        made->setPreviousKey(row.previous);
        const auto drawn = draw(*made);
        const auto wanted = expected(row.symbol, row.heights);
        // The sizes must agree before the loop, since one index reads both lists.
        ASSERT_EQ(drawn.size(), wanted.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].glyph, wanted[i].glyph) << i;
            EXPECT_DOUBLE_EQ(drawn[i].pointSize, wanted[i].pointSize) << i;
            expectPoint(drawn[i].position, wanted[i].position.x, wanted[i].position.y);
        }
        // Drawing reserves no room: the width stays what layout gave it.
        EXPECT_FLOAT_EQ(made->width(), 0.0f);
        EXPECT_EQ(made->previousKey(), row.previous);
    }
    // Three sharps in treble do draw in the table above, so an empty canvas here comes from the
    // visibility flag alone.
    auto hidden = signature(3, RoutineCode::TrebleClef);
    hidden->setVisible(false);
    EXPECT_TRUE(draw(*hidden).empty());
}

// Keys 8 and 9 draw the entries of the score's own records, however many there
// are, and nothing when the score has no such record.
TEST_F(FreeKeyDrawing, CustomKeysDrawTheScoresRecords)
{
    auto full = std::make_shared<CustomKeySig>();
    for (int32_t i = 0; i < CustomKeySig::entryCount; ++i) {
        full->setAccArrayAt(i, 3, i);
    }
    // Just the first two entries are filled. The rest stay as the constructor left them and must
    // add no sign, which is why key 9 expects two.
    auto two = std::make_shared<CustomKeySig>();
    two->setAccArrayAt(0, 1, 3);
    two->setAccArrayAt(1, 2, 4);
    struct Case {
        const char* what;
        std::shared_ptr<CustomKeySig> first;
        std::shared_ptr<CustomKeySig> second;
        int32_t key;
        std::size_t signs;
    };
    // Key 8 reads record 1 and key 9 record 2. In the rows without a record the other one is still
    // present, so a lookup that fell back to the wrong record would draw signs and fail.
    const std::vector<Case> cases = {
        {"key 8, seven entries", full, two, 8, 7},
        {"key 9, two entries", full, two, 9, 2},
        {"key 8 without a record", nullptr, two, 8, 0},
        {"key 9 without a record", full, nullptr, 9, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // Both records are set again for each row, null included, so that nothing from the row
        // before is left in the shared score.
        fixture.score.setCustomKeySig(1, row.first);
        fixture.score.setCustomKeySig(2, row.second);
        auto made = signature(row.key, RoutineCode::TrebleClef);
        const auto drawn = draw(*made);
        ASSERT_EQ(drawn.size(), row.signs);
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_DOUBLE_EQ(drawn[i].pointSize, drawn[0].pointSize);
            if (i > 0) {
                // Neighbouring signs stand 0.27 * 20 = 5.4 apart, the spacing of ordinary keys.
                // Their heights are not compared here.
                EXPECT_NEAR(drawn[i].position.x - drawn[i - 1].position.x, 0.27f * p, 1e-3) << i;
            }
        }
    }
}

// The rectangle leaves room for one sign more than the key's absolute value. Key 3 gives 5.4 * 4 +
// 8 = 29.6 wide, starting at x 96 and y 35 and 40 high; key 103 gives 5.4 * 104 + 8 = 569.6.
TEST(FreeKeyGeometry, EraseRectangleFollowsTheStoredKey)
{
    struct Case {
        int32_t key;
        float signs;
    };
    // The cancellation codes size it by their stored value too.
    for (const Case& row : {Case {3, 4.0f}, Case {-2, 3.0f}, Case {0, 1.0f}, Case {103, 104.0f}, Case {96, 97.0f}}) {
        SCOPED_TRACE(row.key);
        // No staff, score or clef is attached: the rectangle has to come from the point, the size
        // and the key.
        LMMoveableKeySig made;
        made.setPointSize(p);
        made.setKeySig(row.key);
        made.setCoords(x0, y0, x0, y0);
        const Rect rect = made.getEraseRect();
        EXPECT_NEAR(rect.x, x0 - 0.2f * p, 1e-3);
        EXPECT_NEAR(rect.y, y0 - 0.75f * p, 1e-3);
        EXPECT_NEAR(rect.width, 0.27f * p * row.signs + 0.4f * p, 1e-3);
        EXPECT_NEAR(rect.height, 2.0f * p, 1e-3);
    }
}

}  // namespace
}  // namespace tessarel
