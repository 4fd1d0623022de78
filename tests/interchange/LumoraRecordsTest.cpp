#include "interchange/LumoraRecords.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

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
    const LumoraRecord expected {0, 91, 10, 24, 0x01, 0x2C, 0x01, 0x02, 0x01, 0x04, 0x01, 0x02, 0, 1, 0, 3};
    EXPECT_EQ(encodeLumoraNote(record), expected);
}

TEST(LumoraRecords, AccidentalByteOnlyWithACodeAndOutOfRangeValuesPinned)
{
    LumoraNoteRecord record;
    record.accidentalColumn = 5;
    record.x = 100000;
    record.headY = -100000;
    const LumoraRecord bytes = encodeLumoraNote(record);
    EXPECT_EQ(bytes[3], 0) << "a column without a code writes nothing";
    EXPECT_EQ(bytes[6], 0x7F);
    EXPECT_EQ(bytes[7], 0xFF);
    EXPECT_EQ(bytes[4], 0x80);
    EXPECT_EQ(bytes[5], 0x00);
}

TEST(LumoraRecords, TieControlPointBendsWithTheDirection)
{
    // span 120: 120 / 8 = 15, at most 9, + 2 = 11 units.
    const LumoraRecord above = encodeLumoraTie({100, 200, 220, 1});
    const LumoraRecord expectedAbove {0, 129, 0, 0, 0, 200, 0, 100, 0, 189, 0, 160, 0, 200, 0, 220};
    EXPECT_EQ(above, expectedAbove);
    const LumoraRecord below = encodeLumoraTie({100, 200, 116, -1});
    EXPECT_EQ(below[9], 200 + 2 + 2);
}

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
    const LumoraBeamRecord record {lumoraMasterBeamType, 0x0102, 300, 212, -4, 3, lumoraBeamsUpWord};
    const LumoraRecord expected {0, 132, 0, 3, 0x01, 0x2C, 0x01, 0x02, 0xFF, 0xFC, 0, 212, 0, 0, 0xFF, 0xFA};
    EXPECT_EQ(encodeLumoraBeam(record), expected);
}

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

}  // namespace
}  // namespace tessarel
