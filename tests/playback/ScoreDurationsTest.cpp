/*
 * Checks how tempos become seconds for each measure. The helpers build plain measures, feed tempo
 * rows through a lookup into the durations and read back each measure's span. Positions run in
 * quarters, and a stretch lasts quarters * 60 / tempo, so most expected values can be worked out
 * by hand. The later tests hold the faster routes against the slower ones they must equal, and the
 * last two go through a whole score, where the map counts only while it is on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "model/measures/MeasureInfo.h"
#include "playback/ScoreDurations.h"
#include "tests/document/DocumentScore.h"

namespace tessarel::test {
namespace {
namespace score_durations_test {

// Each measure is four quarters long, with a beat of one quarter and four beats.
std::vector<ScoreDurations::Measure> commonTime(int32_t count)
{
    return std::vector<ScoreDurations::Measure>(static_cast<std::size_t>(count), {4.0f, 1.0f, 4});
}

// Keeps the order and the count, so an index means the same measure in both lists.
std::vector<TempoRowsLookup::Measure> lengthsOf(const std::vector<ScoreDurations::Measure>& measures)
{
    std::vector<TempoRowsLookup::Measure> lengths;
    for (const auto& measure : measures)
        lengths.push_back({measure.length, measure.beatMultiplier});
    return lengths;
}

// Each measure's length in seconds, by the tempo map's rows (measures and
// beats counted from 1) with the given path kinds.
std::vector<float> secondsOfMeasures(const std::vector<TempoMap::Row>& rows, const std::vector<int32_t>& kinds,
    const std::vector<ScoreDurations::Measure>& measures, ScoreDurations* kept = nullptr)
{
    const auto lengths = lengthsOf(measures);
    ScoreDurations durations;
    // The build cuts the map into segments and spans then walks them, so both must get the same
    // measures.
    durations.buildFromMap(TempoRowsLookup(rows, kinds, lengths), measures);
    std::vector<float> seconds;
    for (const auto& span : durations.spans(measures))
        seconds.push_back(span.end - span.start);
    // Hands the built durations to a caller that also wants to look at the segments.
    if (kept != nullptr)
        *kept = durations;
    return seconds;
}

}  // namespace score_durations_test
using namespace score_durations_test;

TEST(ScoreDurations, ASingleTempoOf120Gives2SecondsA4Over4Measure)
{
    ScoreDurations durations;
    durations.useSingleTempo(120.0f);
    const auto spans = durations.spans(commonTime(5));
    // Four quarters at 120 last 4 * 60 / 120 = 2 seconds, so the third measure runs from 4 to 6
    // and the fifth ends at 10.
    EXPECT_FLOAT_EQ(spans[2].start, 4.0f);
    EXPECT_FLOAT_EQ(spans[2].end, 6.0f);
    EXPECT_FLOAT_EQ(spans[4].end, 10.0f);
}

TEST(ScoreDurations, HeldTempoChangesSplitTheMeasuresTheyFallIn)
{
    // Rows give measure, beat and tempo first. In the second case, measure 1 has two beats at 60
    // and two at 120, 2 + 1 = 3 seconds. In the last, the change to 0 is dropped and 60 goes on
    // until measure 4.
    const struct {
        const char* name;
        std::vector<TempoMap::Row> rows;
        std::vector<float> seconds;
    } rows[] = {
        {"60, then 120 from measure 3", {{1, 1.0f, 60.0f, 3}, {3, 1.0f, 120.0f, 3}}, {4, 4, 2, 2, 2}},
        {"60, 120 at measure 1 beat 3, 60 at measure 3",
            {{1, 1.0f, 60.0f, 3}, {1, 3.0f, 120.0f, 3}, {3, 1.0f, 60.0f, 3}}, {3, 2, 4, 4, 4}},
        {"the last change splits its measure too", {{1, 1.0f, 60.0f, 3}, {1, 3.0f, 120.0f, 3}}, {3, 2, 2, 2, 2}},
        {"a change of tempo 0 never enters", {{1, 1.0f, 60.0f, 3}, {2, 1.0f, 0.0f, 3}, {4, 1.0f, 120.0f, 3}},
            {4, 4, 4, 2, 2}},
    };
    for (const auto& row : rows) {
        // Without path kinds every tempo is held until the next change.
        const auto seconds = secondsOfMeasures(row.rows, {}, commonTime(5));
        // Must stop the test on a mismatch, because the loop below indexes both lists.
        ASSERT_EQ(seconds.size(), row.seconds.size()) << row.name;
        for (std::size_t m = 0; m < seconds.size(); ++m)
            EXPECT_FLOAT_EQ(seconds[m], row.seconds[m]) << row.name << ", measure " << m + 1;
    }
}

TEST(ScoreDurations, NoSegmentSlowerThanOneQuarterAMinuteEnters)
{
    ScoreDurations durations;
    durations.useSingleTempo(0.0f);
    durations.append(0.5f, 4.0f);
    // NaN compares false with everything, so a plain "tempo < 1" test would let it in.
    durations.append(std::nanf(""), 4.0f);
    durations.append(-120.0f, 8.0f);
    EXPECT_TRUE(durations.tempoList().empty());
    // With no segments the duration is 0, not a division by a missing tempo.
    EXPECT_EQ(durations.calculateDurationBetween(0.0f, 8.0f), 0.0f);
    // Exactly 1 is the slowest tempo that enters: one quarter then lasts 60 seconds.
    durations.append(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(durations.calculateDurationBetween(0.0f, 1.0f), 60.0f);
}

TEST(ScoreDurations, TheFirstTempoGovernsBeforeTheSecondSegment)
{
    ScoreDurations durations;
    // The first segment starts at quarter 8, yet its tempo also covers what lies before it, so
    // quarters 0 to 4 take 4 seconds.
    durations.append(60.0f, 8.0f);
    durations.append(120.0f, 12.0f);
    EXPECT_FLOAT_EQ(durations.calculateDurationBetween(0.0f, 4.0f), 4.0f);
    // Crosses the change at 12: two quarters at 60 and two at 120 make 2 + 1 seconds.
    EXPECT_FLOAT_EQ(durations.calculateDurationBetween(10.0f, 14.0f), 3.0f);
    EXPECT_FLOAT_EQ(durations.calculateDurationBetween(12.0f, 16.0f), 2.0f);
}

TEST(ScoreDurations, ALinearPathStepsFourTimesABeatAndTheMeasuresAddUp)
{
    // 60 to 120 over measures 1-2 (8 quarters), then held.
    const std::vector<TempoMap::Row> rows {{1, 1.0f, 60.0f, 3}, {3, 1.0f, 120.0f, 3}};
    ScoreDurations durations;
    const auto measures = commonTime(4);
    // There is one kind for each path between two rows, so two rows take a single kind.
    const auto seconds = secondsOfMeasures(rows, {1}, measures, &durations);
    // Eight quarters at four steps each make the 32 segments of the rise.
    ASSERT_GE(durations.tempoList().size(), 32u);
    EXPECT_FLOAT_EQ(durations.timeList()[1], 0.25f);
    // The step at 0.25 is 1/32 of the way, which gives 61.875.
    EXPECT_FLOAT_EQ(durations.tempoList()[1], 60.0f + 60.0f * 0.25f / 8.0f);
    // Each step lasts a quarter of a beat at its own tempo.
    double expected = 0.0;
    // The first measure covers 16 of the 32 steps, so step / 32 is the share of the rise reached.
    for (int32_t step = 0; step < 16; ++step)
        expected += 0.25 * 60.0 / (60.0 + 60.0 * step / 32.0);
    EXPECT_NEAR(seconds[0], expected, 1e-4);
    EXPECT_FLOAT_EQ(seconds[2], 2.0f);
    EXPECT_LT(seconds[1], seconds[0]) << "the tempo rises";
}

TEST(ScoreDurations, TheMeasureSweepMatchesTheDurationOfEachMeasureAlone)
{
    std::vector<TempoMap::Row> rows {{1, 1.0f, 72.0f, 3}};
    std::vector<int32_t> kinds;
    // Entries fall on measures 3, 6 and so on up to 33, with tempos from 60 to 149, and the 11
    // paths between them go through all five kinds.
    for (int32_t entry = 1; entry < 12; ++entry) {
        rows.push_back({entry * 3, static_cast<float>(entry % 3 + 1), static_cast<float>(60 + (entry * 37) % 90), 3});
        kinds.push_back(entry % 5);
    }
    std::vector<ScoreDurations::Measure> measures;
    // Mixes measures of 6 * 0.5 = 3 quarters with measures of 4, and runs on past the last entry.
    for (int32_t m = 0; m < 40; ++m)
        measures.push_back(m % 3 == 0 ? ScoreDurations::Measure {3.0f, 0.5f, 6} : ScoreDurations::Measure {4.0f, 1.0f, 4});
    ScoreDurations durations;
    const auto lengths = lengthsOf(measures);
    durations.buildFromMap(TempoRowsLookup(rows, kinds, lengths), measures);
    const auto spans = durations.spans(measures);
    // Position in quarters, while clock is in seconds. Both must stay float: sums kept in double
    // would round differently and break the exact comparisons below.
    float start = 0.0f;
    float clock = 0.0f;
    for (std::size_t m = 0; m < measures.size(); ++m) {
        const float end = start + measures[m].length;
        // Finds the measure's duration without anything carried over from the one before, as the
        // yardstick for the sweep.
        const float alone = durations.calculateDurationBetween(start, end);
        // Bit for bit: the sweep only saves the walk from the first segment.
        EXPECT_EQ(spans[m].start, clock) << "measure " << m + 1;
        EXPECT_EQ(spans[m].end, clock + alone) << "measure " << m + 1;
        clock += alone;
        start = end;
    }
}

TEST(ScoreDurations, InterpolationKindsFollowTheirCurves)
{
    // Entry 0 = 60 at the start, entry 1 = 120 at measure 3: halfway (measure 2) by kind.
    const std::vector<TempoMap::Row> rows {{1, 1.0f, 60.0f, 3}, {3, 1.0f, 120.0f, 3}};
    const auto lengths = lengthsOf(commonTime(4));
    const struct {
        int32_t kind;
        float halfway;
    } cases[] = {{0, 60.0f}, {1, 90.0f}, {2, 75.0f}, {3, 105.0f}, {4, 90.0f}};
    // Halfway, kind 2 has made a quarter of the rise (75) and kind 3 three quarters (105), while 1
    // and 4 meet at 90. Kind 0 still holds 60.
    for (const auto& row : cases) {
        const TempoRowsLookup map(rows, {row.kind}, lengths);
        EXPECT_FLOAT_EQ(map.getTempoAt(1, 0.0f), row.halfway) << "kind " << row.kind;
        // The answer is the entry the path leads to, or -1 where the tempo is held.
        EXPECT_EQ(map.findTempoInterp(1, 0.0f), row.kind == 0 ? -1 : 1) << "kind " << row.kind;
    }
    const TempoRowsLookup sCurve(rows, {4}, lengths);
    // Index 2 is measure 3, where entry 1 stands, so the curve must give that entry's tempo in
    // full.
    EXPECT_FLOAT_EQ(sCurve.interpolateBetweenAndWith(0, 1, 2, 0.0f), 120.0f) << "the S-curve jumps to its end";
}

TEST(ScoreDurations, TheLookupOverTheScoresMapAnswersAsTheMapItself)
{
    TempoMap map;
    std::vector<TempoMap::Row> rows {{1, 1.0f, 72.0f, 3, 0}};
    // The % binds before the +, so the tempos stay between 50 and 129. Here the path kind is the
    // row's fifth value and not a separate list.
    for (int32_t entry = 1; entry < 9; ++entry)
        rows.push_back({entry * 2, static_cast<float>(entry % 3 + 1), static_cast<float>(50 + entry * 17 % 80),
            entry % 4 == 0 ? 2 : 3, entry % 5});
    map.setRows(rows);
    map.setOn(true);
    std::vector<MeasureBeats> measures;
    for (int32_t m = 0; m < 16; ++m)
        measures.push_back(m % 4 == 1 ? MeasureBeats {6, 0.5f, 1.0f} : MeasureBeats {4, 1.0f, 1.0f});
    const TempoFrame frame {measures, 96.0f};
    const TempoMapLookup lookup(map, frame);
    // Goes on purposefully past the edges: indexes 16 to 19 lie after the last measure, and beats
    // from 4 up lie beyond a measure of four. Steps of 0.25 are exact in float, so no beat drifts.
    for (int32_t m = 0; m < 20; ++m)
        for (float b = 0.0f; b < 6.0f; b += 0.25f) {
            EXPECT_EQ(lookup.getTempoAt(m, b), map.getTempoAt(m, b, true, frame)) << m << " " << b;
            // At measure index 0 the end lies before the start, and the two must agree there as
            // well.
            EXPECT_EQ(lookup.exactDurationBetween(1, 0.5f, m, b), TempoMap::exactDuration(1, 0.5f, m, b, frame));
        }
}

TEST(ScoreDurations, AScoreFollowsItsTempoMapOnlyWhileTheMapIsOn)
{
    DocumentScore doc;
    ScoreView& score = doc.score;
    score.setScoreTempo(120.0f);
    score.tempoMap().setRows({{1, 1.0f, 60.0f, 3, 0}, {1, 3.0f, 120.0f, 3, 0}, {3, 1.0f, 60.0f, 3, 0}});
    score.tempoMap().setOn(false);
    // With the map off the score's own tempo of 120 counts, so the third measure runs from 4 to 6
    // seconds.
    score.calcScoreDurations();
    EXPECT_FLOAT_EQ(score.measureInfo(2)->measureStartDur(), 4.0f);
    EXPECT_FLOAT_EQ(score.measureInfo(2)->measureEndDur(), 6.0f);
    score.tempoMap().setOn(true);
    // The check recalculates when this flag is set and clears it afterwards.
    score.setDurationsNeedUpdating(true);
    score.checkScoreDurations();
    EXPECT_FALSE(score.durationsNeedUpdating());
    // The measures last 3, 2, 4 and 4 seconds. These are their five borders, so each end is also
    // the next start.
    const float expected[] = {0.0f, 3.0f, 5.0f, 9.0f, 13.0f};
    for (int32_t m = 0; m < 4; ++m) {
        EXPECT_FLOAT_EQ(score.measureInfo(m)->measureStartDur(), expected[m]) << "measure " << m + 1;
        EXPECT_FLOAT_EQ(score.measureInfo(m)->measureEndDur(), expected[m + 1]) << "measure " << m + 1;
    }
}

TEST(ScoreDurations, ATravellingPathOfTheScoresMapShortensTheMeasuresItSpeedsUp)
{
    DocumentScore doc;
    ScoreView& score = doc.score;
    // The last value is the kind of the path that leads to the row, so the 1 makes the tempo
    // travel from 60 up to 120.
    score.tempoMap().setRows({{1, 1.0f, 60.0f, 3, 0}, {3, 1.0f, 120.0f, 3, 1}});
    score.tempoMap().setOn(true);
    score.calcScoreDurations();
    const float first = score.measureInfo(0)->measureEndDur();
    const float second = score.measureInfo(1)->measureEndDur() - first;
    // Four quarters last 4 seconds at 60 and 2 at 120, so a measure on the rise must lie between
    // the two.
    EXPECT_LT(first, 4.0f);
    EXPECT_GT(first, 2.0f);
    EXPECT_LT(second, first);
    // From measure 3 on the tempo is held at 120.
    EXPECT_FLOAT_EQ(score.measureInfo(2)->measureEndDur() - score.measureInfo(2)->measureStartDur(), 2.0f);
}

}  // namespace
}  // namespace tessarel::test
