/*
 * Checks the arithmetic of a measure's meter: the table of beat groups, the setting of common,
 * cut, additive and irrational meters, and the lengths and beat queries derived from them. The
 * table holds the running end of each group in thirty-second notes, 8 to a quarter, and a 0 ends
 * it early. Queries take positions in quarters and look them up in that table, so setting a meter
 * must come first; an empty table has fallbacks of its own. The last test covers the text made
 * from a measure's end time.
 */
#include "model/measures/MeasureInfo.h"
#include "platform/SystemLog.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tessarel {
namespace {

// Stops at the first 0, which marks the end of the used entries. A full table has no such mark and
// is read to its last entry.
std::vector<int32_t> groupsOf(const MeasureInfo& info)
{
    std::vector<int32_t> groups;
    for (int16_t entry : info.beatArray()) {
        if (entry == 0) {
            break;
        }
        groups.push_back(entry);
    }
    return groups;
}

// The result of setTimeSig is not looked at, so a refused meter would come back as a measure
// without one. Pass only usable meters.
MeasureInfo meter(int32_t numerator, int32_t denominator)
{
    MeasureInfo info;
    info.setTimeSig(numerator, denominator);
    return info;
}

TEST(BeatGroups, TablesOfCommonAndAdditiveMeters)
{
    struct Row {
        const char* name;
        int32_t encodeNum, encodeDenom;
        std::vector<int32_t> groups;
    };
    // Additive meters pack two parts into one number, the second times 40: 122 is 2 + 40 * 3 and
    // 328 is 8 + 40 * 8, so 2/8 + 3/8 ends its groups at 8 and 8 + 12 = 20. An uneven 7/8 splits
    // as 2 + 2 + 3 eighths, giving 8, 16, 28. The codes -34 and -33 decide the meter alone,
    // whatever the denominator says.
    const std::vector<Row> rows {
        {"4/4", 4, 4, {8, 16, 24, 32}},
        {"common", -34, 0, {8, 16, 24, 32}},
        {"3/4", 3, 4, {8, 16, 24}},
        {"2/2", 2, 2, {16, 32}},
        {"cut", -33, 7, {16, 32}},
        {"3/2", 3, 2, {16, 32, 48}},
        {"6/4", 6, 4, {24, 48}},
        {"3/8", 3, 8, {12}},
        {"6/8", 6, 8, {12, 24}},
        {"9/8", 9, 8, {12, 24, 36}},
        {"12/8", 12, 8, {12, 24, 36, 48}},
        {"2/8", 2, 8, {8}},
        {"4/8", 4, 8, {8, 16}},
        {"5/8", 5, 8, {12, 20}},
        {"7/8", 7, 8, {8, 16, 28}},
        {"8/8", 8, 8, {4, 8, 12, 16, 20, 24, 28, 32}},
        {"8/4", 8, 4, {32, 64}},
        {"10/8", 10, 8, {16, 28, 40}},
        {"5/4", 5, 4, {8, 16, 24, 32, 40}},
        {"2+3/8", 122, 328, {8, 20}},
        {"3+2/8", 83, 328, {12, 20}},
        {"3/4+3/8", 3 + 40 * 3, 4 + 40 * 8, {8, 16, 24, 36}},
        {"0/4", 0, 4, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MeasureInfo info;
        info.setEncode(row.encodeNum, row.encodeDenom);
        EXPECT_EQ(groupsOf(info), row.groups);
    }
}

TEST(BeatGroups, LongMetersKeepTheFirst32Groups)
{
    MeasureInfo info;
    // A 35/4 measure would need 35 groups but the table ends after 32, at 8 * 32 = 256. Indexes
    // outside the table read as 0.
    info.setEncode(35, 4);
    for (int32_t i = 0; i < MeasureInfo::beatArraySize; ++i) {
        EXPECT_EQ(info.getBeatArrayAt(i), 8 * (i + 1));
    }
    EXPECT_EQ(info.getBeatArrayAt(32), 0);
    EXPECT_EQ(info.getBeatArrayAt(-1), 0);
}

// Building from a layout description sets the counting meter first and the
// displayed codes right after, which rebuilds the table.
TEST(BeatGroups, ComplexSettingCountsCommonTimeOnlyInBothCodes)
{
    MeasureInfo both;
    both.setComplexTimeSig(-34, -34);
    EXPECT_EQ(both.numBeats(), 4);
    EXPECT_EQ(both.typeBeats(), 4);
    EXPECT_EQ(both.encodeDenom(), 4);
    both.setEncode(-34, 4);
    EXPECT_EQ(groupsOf(both), (std::vector<int32_t> {8, 16, 24, 32}));
    // Common time in the numerator alone is no counting meter.
    MeasureInfo numeratorOnly;
    EXPECT_FALSE(numeratorOnly.setComplexTimeSig(-34, 4));
    EXPECT_EQ(numeratorOnly.numBeats(), 0);
    MeasureInfo additive;
    additive.setComplexTimeSig(83, 328);
    EXPECT_EQ(groupsOf(additive), (std::vector<int32_t> {12, 20}));
}

// The values' trace reaches the log only while debug messages are on.
TEST(BeatGroups, EditorValuesAndCopies)
{
    MeasureInfo info = meter(4, 4);
    std::string log;
    // The sink writes into a local string, so the earlier sink must be back in place before this
    // test returns. The debug switch is likewise put back to what it was.
    const SystemLogSink before = setSystemLogSink([&log](std::string_view line) { log += logLine(line); });
    info.setBeatArrayWith({12, 20, 32, 0x10000 + 5, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(log, "");
    const bool was = setSystemLogDebug(true);
    // Entries are 16 bits wide, so 0x10000 + 5 is stored as 5, while the trace shows the full
    // 65541 as it was passed in.
    info.setBeatArrayWith({12, 20, 32, 0x10000 + 5, 0, 0, 0, 0, 0, 0, 0, 0});
    setSystemLogDebug(was);
    setSystemLogSink(before);
    EXPECT_EQ(log, "setting beatArraywith 12 20 32 65541...\n");
    EXPECT_EQ(info.getBeatArrayAt(0), 12);
    EXPECT_EQ(info.getBeatArrayAt(3), 5);
    MeasureInfo other;
    other.copyBeatArrayFrom(info);
    EXPECT_EQ(other.beatArray(), info.beatArray());
}

TEST(MeterSetting, CommonCutAndIrrationalDenominators)
{
    const MeasureInfo common = meter(-34, 9);
    EXPECT_EQ(common.numBeats(), 4);
    EXPECT_EQ(common.typeBeats(), 4);
    EXPECT_EQ(common.realDenom(), 4);
    EXPECT_EQ(common.encodeNum(), -34);
    EXPECT_EQ(common.encodeDenom(), 4);
    const MeasureInfo cut = meter(-33, 4);
    EXPECT_EQ(cut.numBeats(), 2);
    EXPECT_EQ(cut.typeBeats(), 2);
    EXPECT_EQ(cut.realDenom(), 2);
    EXPECT_EQ(cut.encodeDenom(), 2);
    EXPECT_EQ(groupsOf(cut), (std::vector<int32_t> {16, 32}));

    // A denominator that is no power of two is counted with a plain one: 3/6 counts as 3/4. The
    // real 6 is kept beside it and speeds the tempo up by 6 / 4 = 1.5, so three quarters really
    // last 3 / 1.5 = 2.
    const MeasureInfo sixth = meter(3, 6);
    EXPECT_EQ(sixth.typeBeats(), 4);
    EXPECT_EQ(sixth.realDenom(), 6);
    EXPECT_EQ(sixth.tempoMultiplier(), 1.5f);
    EXPECT_EQ(sixth.realFullMeasureDur(), 2.0f);
    EXPECT_EQ(meter(5, 12).typeBeats(), 8);
    EXPECT_EQ(meter(5, 64).typeBeats(), 4);

    // The result is the largest power of two not above the input, so 3 gives 2 and 31 gives 16.
    // Outside 1 to 32 it is 4, which is why 5/64 above counts in quarters.
    const std::vector<std::pair<int32_t, int32_t>> written {{1, 1}, {2, 2}, {3, 2}, {5, 4},
        {7, 4}, {0, 4}, {-5, 4}, {9, 8}, {15, 8}, {17, 16}, {31, 16}, {32, 32}, {33, 4}};
    for (auto [real, expected] : written) {
        EXPECT_EQ(MeasureInfo::irrationalTime(real), expected) << real;
    }
    EXPECT_FALSE(MeasureInfo::isIrrationalTimeSig(-34));
    EXPECT_TRUE(MeasureInfo::isIrrationalTimeSig(6));
}

TEST(MeterSetting, MetersWithoutBeatsAreRefused)
{
    MeasureInfo info = meter(3, 4);
    EXPECT_FALSE(info.setTimeSig(0, 4));
    EXPECT_FALSE(info.setTimeSig(3, 0));
    EXPECT_FALSE(info.setTimeSig(-5, 8));
    EXPECT_FALSE(info.setComplexTimeSig(2, -1));
    // The refused calls leave the earlier 3/4 untouched, table included.
    EXPECT_EQ(info.numBeats(), 3);
    EXPECT_EQ(info.typeBeats(), 4);
    EXPECT_EQ(groupsOf(info), (std::vector<int32_t> {8, 16, 24}));
    // Accepted despite the 0, because the common time code brings its own denominator.
    EXPECT_TRUE(info.setTimeSig(-34, 0));
    EXPECT_TRUE(MeasureInfo::isUsableMeter(-33, -7));
    EXPECT_FALSE(MeasureInfo::isUsableMeter(0, 4));
}

TEST(MeterLengths, BeatSizesAndMeasureLengths)
{
    struct Row {
        int32_t numerator, denominator;
        float beatSize, largeBeatSize, full;
        bool halfMeasure;
    };
    // Lengths are in quarters. In 12/8 a beat is three eighths, 1.5, and the large beat joins two
    // of them to 3.0, half of the full 6.0. The values are exact in binary, so plain equality
    // works.
    const Row rows[] {
        {6, 8, 1.5f, 1.5f, 3.0f, false},
        {12, 8, 1.5f, 3.0f, 6.0f, true},
        {3, 4, 1.0f, 1.0f, 3.0f, false},
        {6, 4, 3.0f, 3.0f, 6.0f, false},
        {4, 4, 1.0f, 2.0f, 4.0f, true},
        {6, 2, 6.0f, 6.0f, 12.0f, false},
        {3, 16, 0.75f, 0.75f, 0.75f, false},
        {2, 32, 0.125f, 0.125f, 0.25f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.numerator << "/" << row.denominator);
        const MeasureInfo info = meter(row.numerator, row.denominator);
        EXPECT_EQ(info.getBeatSize(), row.beatSize);
        EXPECT_EQ(info.largeBeatSize(), row.largeBeatSize);
        EXPECT_EQ(info.fullMeasureDur(), row.full);
        EXPECT_EQ(info.allowsHalfMeasure(), row.halfMeasure);
    }
    // Seven eighths of four thirty-seconds each make 28. The duration on the next line counts 1024
    // to a quarter, 3 * 1024 = 3072.
    EXPECT_EQ(meter(7, 8).num32nds(), 28);
    EXPECT_EQ(meter(3, 4).omDurOfMeasure(), 3072);
    EXPECT_EQ(meter(3, 4).halfBeats(), 1.5f);
    // Converts beats of the written type to quarters, three eighths being 1.5; beatsFromDuration
    // goes the other way.
    EXPECT_EQ(meter(6, 8).realBeat(3.0f), 1.5f);
    EXPECT_EQ(meter(6, 8).beatsFromDuration(1.5f), 3.0f);
    EXPECT_EQ(meter(3, 8).beatSpace(), 0.57f * 3.0f);
    EXPECT_TRUE(MeasureInfo::isComplexDur(2.5f));
    EXPECT_FALSE(MeasureInfo::isComplexDur(2.0f));
    EXPECT_TRUE(meter(4, 4).isAncientMiddle(3.0f));
    EXPECT_FALSE(meter(3, 4).isAncientMiddle(1.0f));
    // A measure without a meter has no real length to divide by.
    EXPECT_EQ(MeasureInfo {}.realFullMeasureDur(), 0.0f);
    EXPECT_EQ(MeasureInfo {}.tempoMultiplier(), 1.0f);
}

TEST(BeatQueries, RestsFillingTheRestOfABeatIn44)
{
    const MeasureInfo info = meter(4, 4);
    // The arguments are a start and an end. From 0 the whole measure fits one rest and from 2 its
    // second half does, but from 1 or 0.5 the rest stops at the next beat. A start at or past the
    // last group end, like 4.0, gives the plain span.
    EXPECT_EQ(info.getRemainderOfBeat(0.0f, 4.0f), 4.0f);
    EXPECT_EQ(info.getRemainderOfBeat(2.0f, 4.0f), 2.0f);
    EXPECT_EQ(info.getRemainderOfBeat(1.0f, 4.0f), 1.0f);
    EXPECT_EQ(info.getRemainderOfBeat(0.5f, 4.0f), 0.5f);
    EXPECT_EQ(info.getRemainderOfBeat(0.0f, 2.5f), 1.0f);
    EXPECT_EQ(info.getRemainderOfBeat(4.0f, 4.5f), 0.5f);
    // Reaches to the last beat inside the span, here from 0.5 to 3.0. With no beat between 2.5 and
    // 2.75 the whole span is returned.
    EXPECT_EQ(info.getDurToBeat(0.5f, 3.5f), 2.5f);
    EXPECT_EQ(info.getDurToBeat(2.5f, 2.75f), 0.25f);
    EXPECT_EQ(info.getDurToBeat(0.0f, 4.0f), 4.0f);
    // An empty table falls back to the span.
    MeasureInfo empty;
    EXPECT_EQ(empty.getRemainderOfBeat(0.5f, 1.25f), 0.75f);
    EXPECT_EQ(empty.getDurToBeat(0.5f, 1.25f), 0.75f);
}

TEST(BeatQueries, BeamingAndAlignmentIn44)
{
    const MeasureInfo info = meter(4, 4);
    float previous = -1.0f;
    // The second argument is also a result: at a beat boundary it receives the start of the group
    // just ended, so 2.0 gives 1.0. Inside a beat, or at 0, it is left alone, as the -1 shows.
    EXPECT_TRUE(info.shouldBeamNow(2.0f, previous));
    EXPECT_EQ(previous, 1.0f);
    previous = -1.0f;
    EXPECT_FALSE(info.shouldBeamNow(2.5f, previous));
    EXPECT_FALSE(info.shouldBeamNow(0.0f, previous));
    EXPECT_EQ(previous, -1.0f);
    EXPECT_TRUE(info.shouldBeamNow(1.0f, previous));
    EXPECT_EQ(previous, 0.0f);
    EXPECT_TRUE(info.isAlignedToBeat(0.0f));
    EXPECT_TRUE(info.isAlignedToBeat(3.0f));
    EXPECT_FALSE(info.isAlignedToBeat(3.5f));
    EXPECT_TRUE(info.checkFullBeat(1.0f, 2.0f));
    EXPECT_FALSE(info.checkFullBeat(0.0f, 1.0f));
    EXPECT_EQ(info.beatGroupOf(0.0f), 0);
    EXPECT_EQ(info.beatGroupOf(0.99f), 0);
    EXPECT_EQ(info.beatGroupOf(1.0f), 1);
    // The end of the measure gives 4, one past the last group index 3, so check the range before
    // using it as an index.
    EXPECT_EQ(info.beatGroupOf(4.0f), 4);
    EXPECT_TRUE(info.checkSameBeat(1.0f, 1.75f));
    EXPECT_FALSE(info.checkSameBeat(0.75f, 1.0f));
    // Looks strictly before the position: a beat boundary gives the beat before it, 1.0 for 2.0,
    // while 2.5 gives 2.0.
    EXPECT_EQ(info.getStartDurBefore(2.0f), 1.0f);
    EXPECT_EQ(info.getStartDurBefore(2.5f), 2.0f);
    EXPECT_EQ(info.getStartDurBefore(1.0f), 0.0f);

    MeasureInfo empty;
    EXPECT_EQ(empty.beatGroupOf(2.0f), 0);
    EXPECT_TRUE(empty.isAlignedToBeat(0.0f));
    EXPECT_FALSE(empty.isAlignedToBeat(1.0f));
    EXPECT_EQ(empty.getStartDurBefore(3.0f), 0.0f);
}

TEST(ScoreTimes, LabelOfTheEndTime)
{
    struct Row {
        float end;
        std::string text;
    };
    // Minutes appear only from 60 seconds on, 75.5 being 1 minute and 15.5 seconds, and seconds
    // are padded to two digits. An end of zero or less gives no text.
    const Row rows[] {{75.5f, "1' 15.50\""}, {8.25f, "08.25\""}, {12.0f, "12.00\""},
        {64.0f, "1' 04.00\""}, {0.0f, ""}, {-3.0f, ""},
        // From 1000 minutes on the text outgrows twelve characters.
        {60000.5f, "1000' 00.50\""}, {6.0e8f, "10000000' 00.00\""}};
    for (const Row& row : rows) {
        MeasureInfo info;
        // The text depends on the end time alone; the start of 1.0 is not subtracted.
        info.setScoreDurations(1.0f, row.end);
        EXPECT_EQ(info.scoreDurationText(), row.text) << row.end;
    }
}

}  // namespace
}  // namespace tessarel
