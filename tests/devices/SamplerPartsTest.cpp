#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/audio/AudioGraph.h"
#include "platform/audio/SamplerSynth.h"

namespace tessarel {
namespace {
namespace sampler_parts_test {

constexpr const char* partsBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double partsRate = 44100.0;
constexpr int partsBlock = AudioGraph::blockFrames;

// What a sampler is told, in order: the same for every stage. A message is
// its status (channel in the low nibble) and two data bytes; a note its
// channel, key, velocity, pitch and pitch class.
struct Call {
    bool isNote = false;
    int32_t channel = 0;
    int32_t first = 0;
    int32_t second = 0;
    int32_t third = 0;
    float pitch = 0.0f;
    int32_t pitchClass = 0;
};

Call partsMessage(int32_t status, int32_t data1, int32_t data2)
{
    return {false, status & 0x0F, status, data1, data2};
}

Call partsNote(int32_t channel, int32_t key, int32_t velocity, float pitch, int32_t pitchClass = 0)
{
    return {true, channel, key, velocity, 0, pitch, pitchClass};
}

// A quartet on channels 0-3 (and a snare on 9), each with its own program,
// level and pan, one bent, one note a quarter tone sharp in its own pitch
// class; every note starts while the others sound.
std::vector<Call> partsCalls()
{
    std::vector<Call> calls;
    const int32_t programs[] {0, 40, 42, 73};
    for (int32_t channel = 0; channel < 4; ++channel) {
        calls.push_back(partsMessage(0xC0 | channel, programs[channel], 0));
        calls.push_back(partsMessage(0xB0 | channel, 7, 70 + 10 * channel));
        calls.push_back(partsMessage(0xB0 | channel, 10, 20 + 30 * channel));
    }
    calls.push_back(partsMessage(0xE2, 0x00, 0x48));
    calls.push_back(partsNote(0, 48, 90, 48.0f));
    calls.push_back(partsNote(1, 60, 80, 60.5f, 2));
    calls.push_back(partsNote(2, 67, 100, 67.0f));
    calls.push_back(partsNote(3, 76, 70, 76.0f));
    calls.push_back(partsNote(9, 38, 110, 38.0f));
    return calls;
}

void partsApply(SamplerSynth& sampler, const Call& call)
{
    if (call.isNote)
        sampler.startNote(call.channel, call.first, call.second, call.pitch, call.pitchClass);
    else
        sampler.sendChannelMessage(static_cast<uint8_t>(call.first), static_cast<uint8_t>(call.second),
            static_cast<uint8_t>(call.third));
}

// The sampler's output over 1.5 s of the calls, the notes ended after 1 s;
// left then right, block by block as the graph renders it.
std::vector<float> partsRender(SamplerSynth& sampler)
{
    std::vector<float> out;
    std::vector<float> left(partsBlock);
    std::vector<float> right(partsBlock);
    const std::vector<Call> calls = partsCalls();
    const int blocks = static_cast<int>(1.5 * partsRate) / partsBlock;
    for (int block = 0; block < blocks; ++block) {
        // One call a block, so that the notes start at different times.
        if (static_cast<std::size_t>(block) < calls.size())
            partsApply(sampler, calls[static_cast<std::size_t>(block)]);
        if (block == static_cast<int>(partsRate) / partsBlock)
            for (const Call& call : calls)
                if (call.isNote)
                    sampler.stopNote(call.channel, call.first, call.pitchClass);
        sampler.render(left.data(), right.data(), partsBlock);
        out.insert(out.end(), left.begin(), left.end());
        out.insert(out.end(), right.begin(), right.end());
    }
    return out;
}

TEST(SamplerParts, SeveralPartsSoundAsOneSynth)
{
    if (!std::filesystem::exists(partsBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    SamplerSynth one(partsRate);
    ASSERT_TRUE(one.loadBank(partsBank));
    const std::vector<float> reference = partsRender(one);
    float loudest = 0.0f;
    for (const float sample : reference)
        loudest = std::max(loudest, std::fabs(sample));
    ASSERT_GT(loudest, 0.01f);
    for (const int32_t parts : {2, 3, 5}) {
        SamplerSynth split(partsRate, nullptr, parts);
        ASSERT_EQ(split.parts(), parts);
        ASSERT_TRUE(split.loadBank(partsBank));
        const std::vector<float> rendered = partsRender(split);
        ASSERT_EQ(rendered.size(), reference.size());
        // The parts' reverbs and choruses add to the one synth's to the
        // rounding of their last bits: far below a 16-bit file's step.
        float worst = 0.0f;
        for (std::size_t i = 0; i < reference.size(); ++i)
            worst = std::max(worst, std::fabs(rendered[i] - reference[i]));
        EXPECT_LT(worst, 2.0e-5f) << parts << " parts";
        // The same calls give the same samples, whichever thread rendered a part.
        SamplerSynth again(partsRate, nullptr, parts);
        ASSERT_TRUE(again.loadBank(partsBank));
        EXPECT_EQ(partsRender(again), rendered) << parts << " parts";
    }
}

TEST(SamplerParts, ChannelsGoToTheirPartsInTurn)
{
    SamplerSynth split(partsRate, nullptr, 3);
    const std::vector<int32_t> expected {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
    std::vector<int32_t> found;
    for (int32_t channel = 0; channel < 16; ++channel)
        found.push_back(split.partOf(channel));
    EXPECT_EQ(found, expected);
    EXPECT_EQ(SamplerSynth(partsRate, nullptr, 40).parts(), 16);
    EXPECT_EQ(SamplerSynth(partsRate, nullptr, 0).parts(), 1);
}

TEST(SamplerParts, ASamplerOfPartsThatIsNeverCalledRendersSilenceWithoutSynths)
{
    SamplerSynth split(partsRate, nullptr, 2);
    std::vector<float> left(partsBlock, 1.0f);
    std::vector<float> right(partsBlock, 1.0f);
    split.render(left.data(), right.data(), partsBlock);
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float sample) { return sample == 0.0f; }));
    EXPECT_TRUE(std::all_of(right.begin(), right.end(), [](float sample) { return sample == 0.0f; }));
    EXPECT_FALSE(split.synthsMade());
    EXPECT_EQ(split.activeVoices(), 0);
    // Turning the reverb off is kept for the synths to come; a note makes them.
    split.setUsesInternalReverb(false);
    EXPECT_FALSE(split.synthsMade());
    split.stopNote(0, 60, 0);
    EXPECT_FALSE(split.synthsMade());
    split.startNote(0, 60, 100, 60.0f, 0);
    EXPECT_EQ(split.synthsMade(), SamplerSynth::unavailableReason().empty());
}

}  // namespace sampler_parts_test
}  // namespace
}  // namespace tessarel
