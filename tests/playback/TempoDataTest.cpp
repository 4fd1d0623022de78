// One sample of a followed performance and its three averages.
#include "playback/TempoData.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessarel {
namespace {

// Samples every half second, the performer a beat further each time: 120.
std::vector<TempoData> steadySamples(std::size_t count, float beatsPerSample = 1.0f)
{
    std::vector<TempoData> samples;
    for (std::size_t k = 0; k < count; ++k)
        samples.emplace_back(1.0f + beatsPerSample * static_cast<float>(k), 0.0f, 0.5f + 0.5f * static_cast<float>(k));
    return samples;
}

TEST(TempoDataTest, CreatedAtSixtyWithItsValuesInOrder)
{
    const TempoData plain;
    EXPECT_EQ(plain.tempo(), 60.0f);
    EXPECT_EQ(plain.sfBeat(), 0.0f);
    const TempoData sample(2.5f, 1.5f, 3.0f);
    EXPECT_EQ(sample.sfBeat(), 2.5f);
    EXPECT_EQ(sample.qvBeat(), 1.5f);
    EXPECT_EQ(sample.clockTime(), 3.0f);
    EXPECT_EQ(sample.tempo(), 60.0f);
    TempoData set;
    set.setBeatsAt(4.0f, 5.0f, 6.0f);
    EXPECT_EQ(set.qvBeat(), 4.0f);
    EXPECT_EQ(set.sfBeat(), 5.0f);
    EXPECT_EQ(set.clockTime(), 6.0f);
}

TEST(TempoDataTest, AverageTempoNeedsAnEarlierSampleInTimeAndBeat)
{
    TempoData newest(3.0f, 0.0f, 2.0f);
    EXPECT_EQ(newest.averageTempo(TempoData(1.0f, 0.0f, 1.0f)), 120.0f);
    // Later in beat, or at the same time: 60.
    EXPECT_EQ(newest.averageTempo(TempoData(4.0f, 0.0f, 1.0f)), 60.0f);
    EXPECT_EQ(newest.averageTempo(TempoData(1.0f, 0.0f, 2.0f)), 60.0f);
    EXPECT_EQ(newest.tempo(), 60.0f);
}

TEST(TempoDataTest, WeightedAverageOfEqualSpansIsThatTempoAndNeverBelowOne)
{
    auto samples = steadySamples(5);
    EXPECT_FLOAT_EQ(samples[4].weightedAverageTempo(samples[0], samples[1], samples[2], samples[3]), 120.0f);
    EXPECT_FLOAT_EQ(samples[4].tempo(), 120.0f);
    // The performer stands still: every span gives 0, held to 1.
    auto still = steadySamples(5, 0.0f);
    EXPECT_EQ(still[4].weightedAverageTempo(still[0], still[1], still[2], still[3]), 1.0f);
}

TEST(TempoDataTest, WeightedAverageWeighsTheNewerSpansMore)
{
    // Spans to x1..x4 give 10, 20, 30, 40: (10 + 40 + 90 + 160) / 10 = 30.
    const TempoData newest(10.0f, 0.0f, 60.0f);
    const auto at = [](float tempo) { return TempoData(10.0f - tempo, 0.0f, 0.0f); };
    TempoData receiver = newest;
    EXPECT_FLOAT_EQ(receiver.weightedAverageTempo(at(10.0f), at(20.0f), at(30.0f), at(40.0f)), 30.0f);
}

TEST(TempoDataTest, SpansOfNoTimeAreLeftOutInsteadOfDividedBy)
{
    auto samples = steadySamples(5);
    // The second sample taken at the newest's clock time: its span is skipped
    // and the rest still give 120.
    samples[1].setTime(samples[4].clockTime());
    EXPECT_FLOAT_EQ(samples[4].weightedAverageTempo(samples[0], samples[1], samples[2], samples[3]), 120.0f);
    // All at one time: nothing counts and the tempo stays.
    TempoData lone(5.0f, 0.0f, 1.0f);
    const TempoData same(1.0f, 0.0f, 1.0f);
    EXPECT_EQ(lone.weightedAverageTempo(same, same, same, same), 60.0f);
}

TEST(TempoDataTest, LongAverageWeighsTenSamplesAndCountsMissingOnesAtTheOrigin)
{
    auto samples = steadySamples(11);
    EXPECT_FLOAT_EQ(samples.back().longAverageTempo(samples), 120.0f);
    // With three samples, the eight missing stand at beat 0, time 0.
    std::vector<TempoData> few {TempoData(1.0f, 0.0f, 0.5f), TempoData(2.0f, 0.0f, 1.0f), TempoData(3.0f, 0.0f, 1.5f)};
    // Spans: to (2, 1.0) 120 weight 10, to (1, 0.5) 120 weight 9, then eight to (0, 0) 120 weights 8..1.
    EXPECT_FLOAT_EQ(few.back().longAverageTempo(few), 120.0f);
}

TEST(TempoDataTest, AveragesAreHeldBelowTheCeiling)
{
    std::vector<TempoData> samples {TempoData(0.0f, 0.0f, 1.0f), TempoData(1.0e6f, 0.0f, 1.001f)};
    EXPECT_EQ(samples.back().averageTempo(samples.front()), TempoData::highestTempo);
    EXPECT_EQ(samples.back().longAverageTempo(samples), TempoData::highestTempo);
}

} // namespace
} // namespace tessarel
