#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/audio/AudioGraph.h"
#include "platform/audio/SamplerSynth.h"

namespace tessarel {
namespace {
namespace sampler_sleep_test {

constexpr const char* sleepBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double sleepRate = 44100.0;
constexpr int sleepBlock = AudioGraph::blockFrames;

// One sampler rendered block by block, as the graph renders it.
struct SleepStage {
    SamplerSynth sampler {sleepRate};
    std::vector<float> left = std::vector<float>(sleepBlock);
    std::vector<float> right = std::vector<float>(sleepBlock);

    // The loudest sample of each block over `seconds`.
    std::vector<float> renderPeaks(double seconds)
    {
        std::vector<float> peaks;
        for (int done = 0; done < static_cast<int>(seconds * sleepRate); done += sleepBlock) {
            sampler.render(left.data(), right.data(), sleepBlock);
            float peak = 0.0f;
            for (int frame = 0; frame < sleepBlock; ++frame)
                peak = std::max({peak, std::fabs(left[static_cast<std::size_t>(frame)]), std::fabs(right[static_cast<std::size_t>(frame)])});
            peaks.push_back(peak);
        }
        return peaks;
    }
};

// The first block whose loudest sample is audible; -1 when none is.
int firstAudibleBlock(const std::vector<float>& peaks)
{
    const auto found = std::find_if(peaks.begin(), peaks.end(), [](float peak) { return peak > 1.0e-3f; });
    return found == peaks.end() ? -1 : static_cast<int>(found - peaks.begin());
}

TEST(SamplerSleep, ASilentSamplerSleepsAndTheNextNoteWakesItInTime)
{
    if (!std::filesystem::exists(sleepBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    SleepStage stage;
    SleepStage awake;
    ASSERT_TRUE(stage.sampler.loadBank(sleepBank));
    ASSERT_TRUE(awake.sampler.loadBank(sleepBank));
    stage.renderPeaks(SamplerSynth::sleepAfterSeconds - 0.1);
    EXPECT_FALSE(stage.sampler.asleep());
    stage.renderPeaks(0.2);
    EXPECT_TRUE(stage.sampler.asleep());
    awake.renderPeaks(0.1);

    // The woken sampler sounds the note in the same block as one that never slept.
    stage.sampler.startNote(0, 69, 100, 69.0f, 0);
    awake.sampler.startNote(0, 69, 100, 69.0f, 0);
    const std::vector<float> peaks = stage.renderPeaks(0.5);
    const std::vector<float> reference = awake.renderPeaks(0.5);
    EXPECT_FALSE(stage.sampler.asleep());
    ASSERT_NE(firstAudibleBlock(reference), -1);
    EXPECT_EQ(firstAudibleBlock(peaks), firstAudibleBlock(reference));
    EXPECT_LE(firstAudibleBlock(peaks), 1);

    // Ended, the note's release and the reverb die away and the sampler sleeps again.
    stage.sampler.stopNote(0, 69, 0);
    const std::vector<float> tail = stage.renderPeaks(30.0);
    EXPECT_GT(tail.front(), 1.0e-3f);
    EXPECT_TRUE(stage.sampler.asleep());
}

TEST(SamplerSleep, AHeldNoteKeepsSoundingWithoutCalls)
{
    if (!std::filesystem::exists(sleepBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    SleepStage stage;
    ASSERT_TRUE(stage.sampler.loadBank(sleepBank));
    stage.sampler.sendChannelMessage(0xC0, 19, 0);  // church organ: it holds its level
    stage.sampler.startNote(0, 60, 100, 60.0f, 0);
    const std::vector<float> peaks = stage.renderPeaks(3.0 * SamplerSynth::sleepAfterSeconds);
    EXPECT_GT(peaks.back(), 1.0e-3f);
    EXPECT_FALSE(stage.sampler.asleep());
}

}  // namespace sampler_sleep_test
}  // namespace
}  // namespace tessarel
