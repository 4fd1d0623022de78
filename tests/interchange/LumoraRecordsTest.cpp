/*
 * Pins the byte layout of Lumora's 16-byte records: the encoders take a filled struct and give
 * eight words, high byte first, with the type in front and y before x in a point. The geometry
 * behind the records is checked apart from that: points turned into units, beam ends shifted
 * towards the stems, clefs moved off their point. The sign writers run against a recorder that
 * keeps the structs they pass on. The tests share no state.
 */
#include "interchange/LumoraRecords.h"

#include <vector>

#include "interchange/LumoraRecordWriter.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

// The second word is two separate bytes: 24 is column 2 times 10 plus accidental code 4, and 10
// stands for the dot. x appears twice, after the head's y (300 = 0x012C) and again after the
// stem's (260 = 0x0104).
TEST(LumoraRecords, NoteRecordIsEightBigEndianWords)
{
    LumoraNoteRecord record;
    record.type = lumoraEighthType;
    record.x = 0x0102;
    record.headY = 300;
    record.stemY = 260;
    record.dotted = true;
    record.accidentalCode = 4;
    record.accidentalColumn = 2;
    record.flagCount = 1;
    record.staff = 3;
    const LumoraRecord expected {0, 91, 24, 10, 0x01, 0x2C, 0x01, 0x02, 0x01, 0x04, 0x01, 0x02, 0, 1, 0, 3};
    EXPECT_EQ(encodeLumoraNote(record), expected);
}

// Positions beyond 16 bits stop at the end of the signed range: 100000 gives 0x7FFF (32767) and
// -100000 gives 0x8000 (-32768). Wrapping would turn 100000 into -31072.
TEST(LumoraRecords, AccidentalByteOnlyWithACodeAndOutOfRangeValuesPinned)
{
    LumoraNoteRecord record;
    record.accidentalColumn = 5;
    record.x = 100000;
    record.headY = -100000;
    const LumoraRecord bytes = encodeLumoraNote(record);
    EXPECT_EQ(bytes[2], 0) << "a column without a code writes nothing";
    EXPECT_EQ(bytes[6], 0x7F);
    EXPECT_EQ(bytes[7], 0xFF);
    EXPECT_EQ(bytes[4], 0x80);
    EXPECT_EQ(bytes[5], 0x00);
}

TEST(LumoraRecords, TieControlPointBendsWithTheDirection)
{
    // span 120: 120 / 8 = 15, at most 9, + 2 = 11 units.
    const LumoraRecord above = encodeLumoraTie({100, 200, 220, 1});
    // The control point lies midway, (100 + 220) / 2 = 160, and 11 units higher, 200 - 11 = 189,
    // because y grows downwards in a record.
    const LumoraRecord expectedAbove {0, 129, 0, 0, 0, 200, 0, 100, 0, 189, 0, 160, 0, 200, 0, 220};
    EXPECT_EQ(above, expectedAbove);
    const LumoraRecord below = encodeLumoraTie({100, 200, 116, -1});
    // Span 16 gives 16 / 8 = 2, plus 2 = 4 units, added to y for direction -1. Byte 9 is the low
    // byte of that y, 204.
    EXPECT_EQ(below[9], 200 + 2 + 2);
}

// Three points make four units. y is also measured from the other edge of the page: 792 - 700 = 92
// points, or 122.67 units, cut to 122. The grid cuts towards zero to a multiple of 4, so -7
// becomes -4 and not -8.
TEST(LumoraRecords, CoordinateConversions)
{
    EXPECT_EQ(lMXCoord(75), 100);
    EXPECT_EQ(lMXCoord(-3), -4);
    EXPECT_EQ(lMYCoord(0, 792), 0) << "0 stays 0";
    EXPECT_EQ(lMYCoord(792, 792), 0);
    EXPECT_EQ(lMYCoord(700, 792), 122);
    EXPECT_EQ(lMGrid(123), 120);
    EXPECT_EQ(lMGrid(-7), -4);
}

TEST(LumoraRecords, BeamRecordIsCountThenBothPointsThenTheDirectionWord)
{
    // The struct takes x before y, the record holds y before x. Negative words are two's
    // complement: -4 is 0xFFFC and the direction word -6 is 0xFFFA.
    const LumoraBeamRecord record {lumoraMasterBeamType, 0x0102, 300, 212, -4, 3, lumoraBeamsUpWord};
    const LumoraRecord expected {0, 132, 0, 3, 0x01, 0x2C, 0x01, 0x02, 0xFF, 0xFC, 0, 212, 0, 0, 0xFF, 0xFA};
    EXPECT_EQ(encodeLumoraBeam(record), expected);
}

// Direction -1 moves both ends 4 units right; 1 and 0 move them 4 left. When the ends are swapped,
// each y goes along with its x.
TEST(LumoraRecords, BeamEndsMoveTowardsTheStemsAndGoLeftToRight)
{
    struct Case {
        int32_t xa, ya, xb, yb, direction;
        LumoraBeamRecord expected;
    };
    const Case cases[] {
        {100, 10, 200, 20, -1, {lumoraSubBeamType, 104, 10, 204, 20, 2, lumoraBeamsDownWord}},
        {100, 10, 200, 20, 1, {lumoraSubBeamType, 96, 10, 196, 20, 2, lumoraBeamsUpWord}},
        // Right to left: the end point comes first; equal x keep the start first.
        {200, 10, 100, 20, 1, {lumoraSubBeamType, 96, 20, 196, 10, 2, lumoraBeamsUpWord}},
        {100, 10, 100, 20, 0, {lumoraSubBeamType, 96, 10, 96, 20, 2, lumoraBeamsUpWord}},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(lumoraBeamBetween(lumoraSubBeamType, entry.xa, entry.ya, entry.xb, entry.yb, entry.direction, 2),
            entry.expected)
            << entry.xa << " " << entry.xb << " " << entry.direction;
}

TEST(LumoraRecords, TimeSigRecordCarriesBothCodesInTheLastWords)
{
    const LumoraRecord expected {0, 10, 0, 0, 0x01, 0x2C, 0x01, 0x02, 0, 0, 0, 0, 0, 83, 0x01, 0x48};
    EXPECT_EQ(encodeLumoraTimeSig({0x0102, 300, 83, 328}), expected);
    // Codes are words as they stand: a negative one is its two's complement.
    const LumoraRecord negative = encodeLumoraTimeSig({0, 0, -28567, 16804});
    // -28567 + 65536 = 36969, which is 0x9069.
    EXPECT_EQ(negative[12], 0x90);
    EXPECT_EQ(negative[13], 0x69);
}

// The clef, accidental and meter writers: which record each writes and how far
// the clefs move from the point they are given.
TEST(LumoraRecords, SignWritersPlaceTheirRecords)
{
    // Both coordinate methods return their argument, so the expected positions show the writers'
    // own offsets: full-size clefs go 4 right and 16 down, small ones just 4 right, other signs
    // stay put.
    struct Recorder : LumoraRecordWriter {
        void writeNote(const LumoraNoteRecord&) override {}
        void writeTie(const LumoraTieRecord&) override {}
        void writeBeam(const LumoraBeamRecord&) override {}
        void writeSymbol(const LumoraSymbolRecord& record) override { symbols.push_back(record); }
        void writeTimeSig(const LumoraTimeSigRecord& record) override { meters.push_back(record); }
        int32_t xCoord(int32_t x) const override { return x; }
        int32_t yCoord(int32_t y) const override { return y; }
        int32_t staffNumberOf(const LMImage&) const override { return 1; }
        bool firstInSystem(int32_t) const override { return true; }
        bool sameSystem(int32_t, int32_t) const override { return true; }
        float measureStartX(int32_t) const override { return 0.0f; }
        float measureBarlineX(int32_t) const override { return 0.0f; }
        std::vector<LumoraSymbolRecord> symbols;
        std::vector<LumoraTimeSigRecord> meters;
    };
    using Writer = void (*)(LumoraRecordWriter&, int32_t, int32_t);
    struct Case {
        const char* what;
        Writer write;
        LumoraSymbolRecord expected;
    };
    const std::vector<Case> cases = {
        {"treble", writeLMTClef, {77, 104, 216}},
        {"alto", writeLMAClef, {18, 104, 216}},
        {"tenor", writeLMTNClef, {78, 104, 216}},
        {"bass", writeLMBClef, {19, 104, 216}},
        {"small treble", writeLMSTClef, {135, 104, 200}},
        {"small alto", writeLMSAClef, {136, 104, 200}},
        {"small tenor", writeLMSTNClef, {137, 104, 200}},
        {"small bass", writeLMSBClef, {138, 104, 200}},
        {"sharp", writeLMSharp, {65, 100, 200}},
        {"flat", writeLMFlat, {33, 100, 200}},
        {"common time", writeLMCommonTime, {23, 100, 200}},
        {"cut time", writeLMCutTime, {22, 100, 200}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        Recorder out;
        row.write(out, 100, 200);
        ASSERT_EQ(out.symbols.size(), 1u);
        EXPECT_EQ(out.symbols[0], row.expected);
        EXPECT_TRUE(out.meters.empty());
    }
    Recorder out;
    writeLMTimeSig(out, 100, 200, 83, 328);
    EXPECT_TRUE(out.symbols.empty());
    ASSERT_EQ(out.meters.size(), 1u);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(out.meters[0], (LumoraTimeSigRecord {100, 200, 83, 328}));
}

}  // namespace
}  // namespace tessarel
