/*
 * Checks when a score view's meter timer runs and what it delivers. The controller supplies the
 * sound and a hand-driven clock, so updates arrive only when the test advances the time, and a
 * recording meter keeps them for comparison with the graph's own levels.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Controller.h"
#include "devices/DLSController.h"
#include "document/score/MeterDisplay.h"
#include "document/score/ScoreView.h"
#include "platform/ManualTimers.h"
#include "platform/audio/AudioGraph.h"

namespace tessarel {
namespace {
namespace score_meters_test {

class RecordingMeter : public MeterDisplay {
public:
    // The parameter is really a pointer, so the four values are copied out to outlast the call.
    void updateMeters(const float decibels[4]) override { updates.push_back({decibels[0], decibels[1], decibels[2], decibels[3]}); }
    std::vector<std::vector<float>> updates;
};

TEST(ScoreMeters, RefreshEveryFiftiethOfASecondWhilePlaying)
{
    Controller controller;
    ManualTimers timers;
    AudioGraph graph;
    DLSController sound(&graph, nullptr);
    ScoreView score {&controller};
    RecordingMeter meter;

    // Without the program's sound, or without a meter view, nothing starts.
    score.setVolumeMeter(&meter);
    score.startMeters();
    EXPECT_FALSE(score.metersRunning());
    controller.setSoundServices(&sound, &timers);
    score.setVolumeMeter(nullptr);
    score.startMeters();
    EXPECT_FALSE(score.metersRunning());

    score.setVolumeMeter(&meter);
    score.startMeters();
    score.startMeters();  // restarts: still one timer
    EXPECT_TRUE(score.metersRunning());
    // At one update every 0.02 s, 0.1 s gives 5; a second timer left by the repeated start would
    // make it 10.
    timers.advance(0.1);
    EXPECT_EQ(meter.updates.size(), 5u);
    // This must stop the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(meter.updates.empty());
    EXPECT_EQ(meter.updates.back()[0], graph.averagePowerDb(0));
    EXPECT_EQ(meter.updates.back()[3], graph.peakPowerDb(1));

    score.stopMeters();
    EXPECT_FALSE(score.metersRunning());
    timers.advance(0.1);
    EXPECT_EQ(meter.updates.size(), 5u);
}

}  // namespace score_meters_test
}  // namespace
}  // namespace tessarel
