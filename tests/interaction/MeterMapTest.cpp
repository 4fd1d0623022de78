// The meter map: each row's meter over its range of measures, rows skipped
// and stopping the walk, the score grown for a row past its end, and the new
// time signatures hidden.
#include <gtest/gtest.h>

#include "interaction/panels/MeterMap.h"
#include "layout/Formatter.h"
#include "model/measures/MeasureInfo.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {
namespace meter_map_test {

using Meter = std::pair<int32_t, int32_t>;

// Takes an index from 0, while the map's rows name measures from 1. A measure that does not exist
// reads as 0/0, so a wrong index shows up as a failed comparison and not as a null dereference.
Meter meterMapMeterOf(const ScoreView& score, int32_t measure)
{
    const MeasureInfo* info = score.measureInfo(measure);
    return info != nullptr ? Meter {info->numBeats(), info->typeBeats()} : Meter {0, 0};
}

TEST(MeterMap, EachRowRunsToTheNextRowsMeasureAndTheLastToTheEnd)
{
    test::DocumentScore doc;
    ScoreView& score = doc.score;
    // lastMeasure() serves as a count here: eight measures, indices 0 to 7.
    ASSERT_EQ(score.lastMeasure(), 8);
    MeterMap map;
    // A row holds the measure, the number of beats and the beat type.
    map.setRow(0, {1, 3, 4});
    map.setRow(1, {5, 6, 8});
    // The return value counts the rows that set a meter.
    EXPECT_EQ(map.createMeters(doc.controller.formatter(), score), 2);
    // Row 1 names measure 5, which is index 4, so row 0 covers indices 0 to 3.
    for (int32_t m = 0; m < 4; ++m)
        EXPECT_EQ(meterMapMeterOf(score, m), Meter(3, 4)) << m;
    for (int32_t m = 4; m < 8; ++m)
        EXPECT_EQ(meterMapMeterOf(score, m), Meter(6, 8)) << m;
    // Only the first measure of a range shows its signature; the next one repeats the meter
    // without it.
    EXPECT_TRUE(score.measureInfo(4)->displayTimeSig());
    EXPECT_FALSE(score.measureInfo(5)->displayTimeSig());
}

TEST(MeterMap, ARowWithoutMeterIsSkippedAndAnEmptyMeasureEndsTheWalk)
{
    test::DocumentScore doc {{1, 3, 1, 4, 4, 4}};
    ScoreView& score = doc.score;
    ASSERT_EQ(score.lastMeasure(), 12);
    MeterMap map;
    map.setRow(0, {1, 3, 4});
    map.setRow(1, {5, 6, 8});
    // Names measure 9 as the end of the row before, but sets nothing itself.
    map.setRow(2, {9, 0, 4});
    // After an empty row nothing more is read.
    map.setRow(4, {11, 2, 4});
    // Rows 0 and 1 count. Row 2 has no beats, and the untouched row 3 ends the walk before row 4
    // is reached.
    EXPECT_EQ(map.createMeters(doc.controller.formatter(), score), 2);
    EXPECT_EQ(meterMapMeterOf(score, 3), Meter(3, 4));
    EXPECT_EQ(meterMapMeterOf(score, 4), Meter(6, 8));
    EXPECT_EQ(meterMapMeterOf(score, 7), Meter(6, 8));
    // Still the document's 4/4, because row 2 ended row 1's range at index 8. Index 11 below would
    // read 2/4 if row 4 had been applied.
    EXPECT_EQ(meterMapMeterOf(score, 8), Meter(4, 4));
    EXPECT_EQ(meterMapMeterOf(score, 11), Meter(4, 4));
    // A row without meter between two others: the walk goes on past it.
    map.clearMeterForm();
    map.setRow(0, {1, 3, 4});
    map.setRow(1, {5, 0, 8});
    map.setRow(2, {9, 2, 4});
    EXPECT_EQ(map.createMeters(doc.controller.formatter(), score), 2);
    EXPECT_EQ(meterMapMeterOf(score, 3), Meter(3, 4));
    EXPECT_EQ(meterMapMeterOf(score, 8), Meter(2, 4));
    EXPECT_EQ(meterMapMeterOf(score, 11), Meter(2, 4));
    // Cleared, the map changes nothing.
    map.clearMeterForm();
    EXPECT_EQ(map.rows(), MeterMap::Rows {});
    EXPECT_EQ(map.createMeters(doc.controller.formatter(), score), 0);
    // Clearing the form empties the rows only; meters already written to the score stay.
    EXPECT_EQ(meterMapMeterOf(score, 8), Meter(2, 4));
}

TEST(MeterMap, ARowPastTheEndAddsPagesFirst)
{
    test::DocumentScore doc;
    ScoreView& score = doc.score;
    MeterMap map;
    map.setRow(0, {12, 2, 4});
    EXPECT_EQ(map.createMeters(doc.controller.formatter(), score), 1);
    // The new length is at least the row's measure plus two, 12 + 2. It is a lower bound because
    // the score grows by whole pages.
    EXPECT_GE(score.lastMeasure(), 14);
    // An added measure that lies before the row's own keeps 4/4; the row reaches from index 11 to
    // the end of the grown score.
    EXPECT_EQ(meterMapMeterOf(score, 10), Meter(4, 4));
    EXPECT_EQ(meterMapMeterOf(score, 11), Meter(2, 4));
    EXPECT_EQ(meterMapMeterOf(score, score.lastMeasure() - 1), Meter(2, 4));
}

TEST(MeterMap, ARowFarPastTheEndIsRefusedAndTheOthersApply)
{
    test::DocumentScore doc;
    ScoreView& score = doc.score;
    // Taken before any walk, since the limit is measured from the score's length at that time.
    const int32_t measures = score.lastMeasure();
    MeterMap map;
    map.setRow(0, {1, 3, 4});
    map.setRow(1, {measures + MeterMap::maxMeasuresPastEnd + 1, 2, 4});
    EXPECT_EQ(map.createMeters(doc.controller.formatter(), score), 1);
    EXPECT_EQ(score.lastMeasure(), measures) << "no page was added";
    EXPECT_EQ(meterMapMeterOf(score, 0), Meter(3, 4));

    MeterMap edge;
    // The refused row added nothing, so the score still has its first length and this row sits
    // exactly on the limit.
    edge.setRow(0, {measures + MeterMap::maxMeasuresPastEnd, 2, 4});
    EXPECT_EQ(edge.createMeters(doc.controller.formatter(), score), 1) << "exactly the limit still grows the score";
    EXPECT_GE(score.lastMeasure(), measures + MeterMap::maxMeasuresPastEnd + 2);
}

TEST(MeterMap, FortyRowsEndAtTheLastMeasureAndHiddenSignsStayHidden)
{
    test::DocumentScore doc;
    ScoreView& score = doc.score;
    MeterMap map;
    // Rows name measures 1 to 40 in turn and alternate 3/4 and 2/4, so each row but the last
    // covers one measure and every neighbouring pair differs.
    for (int32_t r = 0; r < MeterMap::rowCount; ++r)
        map.setRow(r, {r + 1, r % 2 == 0 ? 3 : 2, 4});
    map.setHideTimeSignatures(true);
    EXPECT_EQ(map.createMeters(doc.controller.formatter(), score), MeterMap::rowCount);
    const int32_t count = score.lastMeasure();
    ASSERT_GE(count, 42);
    EXPECT_EQ(meterMapMeterOf(score, 0), Meter(3, 4));
    EXPECT_EQ(meterMapMeterOf(score, 1), Meter(2, 4));
    // Row 40 (measure 40, 2/4) runs to the score's last measure.
    for (int32_t m = 39; m < count; ++m)
        EXPECT_EQ(meterMapMeterOf(score, m), Meter(2, 4)) << m;
    // The meter changes at each of measures 2 to 40, where a signature would otherwise show. The
    // loop leaves out the first measure.
    for (int32_t m = 1; m < count; ++m)
        EXPECT_FALSE(score.measureInfo(m)->displayTimeSig()) << m;
}

TEST(MeterMap, CellsOutsideTheTableAreIgnored)
{
    MeterMap map;
    map.setCell(0, 1, 7);
    map.setCell(40, 0, 3);
    map.setCell(0, 3, 3);
    map.setCell(-1, 0, 3);
    EXPECT_EQ(map.cell(0, 1), 7);
    EXPECT_EQ(map.cell(40, 0), 0);
    EXPECT_EQ(map.cell(0, 3), 0);
    // Only the middle column changed, so the write to column 3 did not spill into a neighbouring
    // cell.
    EXPECT_EQ(map.rows()[0], (MeterMap::Row {0, 7, 0}));
}

}  // namespace meter_map_test
}  // namespace
}  // namespace tessarel
