// The Lumora records of note articulations and free-placed ornaments, and the
// symbol record's special word that carries a dots record's count.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interchange/LumoraRecords.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMOrnament.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/LumoraSymbolRecorder.h"

namespace tessarel {
namespace {

using test::LumoraSymbolRecorder;

// At (150.7, 300.9): x 200 and y (792 - 300) x 4 / 3 = 656 in Lumora units.
constexpr int32_t x = 200;
// The fraction of a position is dropped before scaling: (792 - 300.9) x 4 / 3 would be 654.8, not
// 656. For x, 150 x 4 / 3 is exactly 200, where rounding 150.7 x 4 / 3 would give 201.
constexpr int32_t y = 656;

TEST(LMArticulationLumora, RecordsByCodeAndSide)
{
    struct Case {
        int32_t code;
        int32_t relativePos;
        // Compared as a whole vector, so the order of the records counts as well as their values.
        std::vector<LumoraSymbolRecord> records;
    };
    // Codes 126 and 127 write two records, 2 units either side of y. Lumora's y grows upward, so y
    // + 2 is the upper one. Type 11 takes the place farther from the note on both sides: upper
    // when the mark is above, lower when below. The upper record is written first, so changing
    // sides also swaps the order. An empty list means the code must write nothing.
    const std::vector<Case> cases {
        {120, LMArticulation::above, {{11, x, y}}},
        {121, LMArticulation::below, {{80, x, y, 1}}},
        {122, LMArticulation::above, {{15, x, y}}},
        {123, LMArticulation::above, {{13, x, y}}},
        {123, LMArticulation::below, {{14, x, y}}},
        {124, LMArticulation::below, {{11, x, y}}},
        {125, LMArticulation::above, {{17, x, y}}},
        {125, LMArticulation::below, {{16, x, y}}},
        {126, LMArticulation::above, {{11, x, y + 2}, {80, x, y - 2, 1}}},
        {126, LMArticulation::below, {{80, x, y + 2, 1}, {11, x, y - 2}}},
        {127, LMArticulation::above, {{11, x, y + 2}, {15, x, y - 2}}},
        {127, LMArticulation::below, {{15, x, y + 2}, {11, x, y - 2}}},
        {128, LMArticulation::above, {}},
        {129, LMArticulation::above, {{53, x, y}}},
        {180, LMArticulation::above, {}},
        {181, LMArticulation::above, {}},
        {182, LMArticulation::below, {}},
        {183, LMArticulation::above, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.relativePos == LMArticulation::above ? " above" : " below"));
        auto mark = LMArticulation::create(c.code);
        mark->setRelativePos(c.relativePos);
        // The position drawing stored, and the user's offset on top of it.
        mark->setx1(150.7f);
        mark->sety1(299.4f);
        // This offset moves the mark vertically: 299.4 + 1.5 = 300.9, which gives the expected
        // 656. Added to x it would make 152.2 and a record at 202 instead of 200.
        mark->setXOffset(1.5f);
        LumoraSymbolRecorder out;
        mark->writeLMImage(out);
        EXPECT_EQ(out.symbols, c.records);
    }
}

// The note writes its articulation's records after its own, beamed or not; a
// note without one writes no symbol record.
TEST(LMArticulationLumora, TheNoteWritesItsMarkAfterItself)
{
    for (int32_t code : {121, 126, 0}) {
        SCOPED_TRACE(code);
        test::NoteOnStaff on;
        auto note = on.note(2);
        std::vector<LumoraSymbolRecord> expected;
        if (code != 0) {
            auto mark = LMArticulation::create(code);
            note->addArticulationImage(mark);
            mark->setx1(150.7f);
            mark->sety1(300.9f);
            LumoraSymbolRecorder alone;
            mark->writeLMImage(alone);
            expected = alone.symbols;
            // Without this, a mark that writes nothing would match a note that drops it, and the
            // comparison below would prove nothing.
            ASSERT_FALSE(expected.empty());
        }
        LumoraSymbolRecorder out;
        note->writeLMImage(out);
        EXPECT_EQ(out.symbols, expected);
    }
}

TEST(LMOrnamentLumora, RecordsByCode)
{
    // Codes 211 and 212 share type 51, so a record does not always lead back to one code. Only
    // type 80 here has a special value, 1.
    const std::vector<std::pair<int32_t, std::vector<LumoraSymbolRecord>>> cases {
        {200, {{1, x, y}}},
        {201, {{24, x, y}}},
        {202, {{4, x, y}}},
        {203, {{80, x, y, 1}}},
        {204, {{35, x, y}}},
        {205, {{36, x, y}}},
        {206, {{2, x, y}}},
        {210, {{79, x, y}}},
        {211, {{51, x, y}}},
        {212, {{51, x, y}}},
        {220, {{70, x, y}}},
        {221, {{26, x, y}}},
        {230, {{58, x, y}}},
        {231, {{5, x, y}}},
        {190, {}},
        {207, {}},
        {232, {}},
        {290, {}},
        {291, {}},
        {295, {}},
        {460, {}},
    };
    for (const auto& [code, records] : cases) {
        SCOPED_TRACE(code);
        auto sign = LMOrnament::create(code);
        sign->setx1(150.7f);
        sign->sety1(300.9f);
        LumoraSymbolRecorder out;
        sign->writeLMImage(out);
        EXPECT_EQ(out.symbols, records);
    }
}

TEST(LumoraSymbolRecord, TheSpecialWordFollowsTheType)
{
    const LumoraRecord dots = encodeLumoraSymbol({80, 200, 656, 2});
    const LumoraRecord accent = encodeLumoraSymbol({11, 200, 656});
    // Big-endian words: type, special, y, x.
    EXPECT_EQ(dots[0], 0);
    EXPECT_EQ(dots[1], 80);
    EXPECT_EQ(dots[2], 0);
    EXPECT_EQ(dots[3], 2);
    // 656 needs both bytes of its word: 2 x 256 + 144. The record takes x before y, but the bytes
    // hold y first.
    EXPECT_EQ(dots[4], 656 >> 8);
    EXPECT_EQ(dots[5], 656 & 0xff);
    EXPECT_EQ(dots[6], 0);
    EXPECT_EQ(dots[7], 200);
    EXPECT_EQ(accent[2], 0);
    EXPECT_EQ(accent[3], 0);
}

}  // namespace
}  // namespace tessarel
