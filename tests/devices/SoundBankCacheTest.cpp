// The six sampler modules share their banks: the system bank is read once,
// when a module first needs it and not when the modules are made; a bank
// chosen for several modules is read once; shared, a bank sounds exactly as a
// bank of the sampler's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/SamplerSynth.h"
#include "platform/audio/SoundBankCache.h"

namespace tessarel {
namespace {
namespace sound_bank_cache_test {

constexpr const char* otherBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr double bankRate = 44100.0;

bool systemBankInstalled()
{
    return std::filesystem::exists(DLSAudioSystem::systemBankPath());
}

// The loudest sample the graph renders over `frames` frames.
float graphPeak(AudioGraph& graph, int frames)
{
    std::vector<float> block(2 * AudioGraph::blockFrames);
    float peak = 0.0f;
    for (int done = 0; done < frames; done += AudioGraph::blockFrames) {
        graph.renderInterleaved(block.data(), AudioGraph::blockFrames);
        for (const float sample : block)
            peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

// Renders a note of one sampler: the interleaved left and right of `frames` frames.
std::vector<float> renderNote(SamplerSynth& sampler, int key, int frames)
{
    sampler.sendChannelMessage(0xC0, 40, 0);
    sampler.sendChannelMessage(0x90, static_cast<uint8_t>(key), 100);
    std::vector<float> left(static_cast<std::size_t>(frames));
    std::vector<float> right(static_cast<std::size_t>(frames));
    std::vector<float> both;
    for (int done = 0; done < frames; done += AudioGraph::blockFrames) {
        const int count = std::min(AudioGraph::blockFrames, frames - done);
        sampler.render(left.data(), right.data(), count);
        for (int frame = 0; frame < count; ++frame) {
            both.push_back(left[static_cast<std::size_t>(frame)]);
            both.push_back(right[static_cast<std::size_t>(frame)]);
        }
    }
    return both;
}

TEST(SoundBankCache, SixModulesReadTheSystemBankOnceAndOnlyWhenANoteNeedsIt)
{
    if (!systemBankInstalled())
        GTEST_SKIP() << "no General MIDI SoundFont is installed (Debian timgm6mb-soundfont)";
    AudioGraph graph(bankRate);
    DLSController sound(&graph, nullptr);
    EXPECT_EQ(graph.bankCache().loadCount(), 0) << "making the modules reads no bank";
    for (int32_t module = 0; module < DLSController::moduleCount; ++module) {
        EXPECT_TRUE(graph.sampler(module).bankPending());
        EXPECT_EQ(graph.sampler(module).bankPath(), DLSAudioSystem::systemBankPath());
    }
    EXPECT_EQ(graph.bankCache().loadCount(), 0) << "asking which bank a module plays reads none";

    for (int32_t module = 0; module < DLSController::moduleCount; ++module)
        sound.turnChannelNoteOnInModule(60 + module, 100, 1, module);
    EXPECT_EQ(graph.bankCache().loadCount(), 1);
    EXPECT_EQ(graph.bankCache().heldCount(), 1);
    EXPECT_GT(graphPeak(graph, 4096), 0.01f) << "the shared bank sounds";
    for (int32_t module = 0; module < DLSController::moduleCount; ++module) {
        EXPECT_FALSE(graph.sampler(module).bankPending());
        EXPECT_GT(sound.dlsAudioSystemAt(module)->instrumentCount(), 100) << "module " << module;
        EXPECT_EQ(sound.dlsAudioSystemAt(module)->nameOfInstrument(0), sound.dlsAudioSystemAt(0)->nameOfInstrument(0));
    }
    EXPECT_EQ(graph.bankCache().loadCount(), 1);
}

TEST(SoundBankCache, ABankChosenForSeveralModulesIsReadOnceAndLetGoWhenNoneHoldsIt)
{
    if (!systemBankInstalled() || !std::filesystem::exists(otherBank))
        GTEST_SKIP() << "the General MIDI SoundFonts are not installed (Debian timgm6mb-soundfont)";
    AudioGraph graph(bankRate);
    DLSController sound(&graph, nullptr);
    sound.buildSoundFonts();
    // A bank chosen is read at once: the panel says whether it loaded.
    ASSERT_TRUE(sound.loadSoundFontAtPathInModule(otherBank, 2));
    EXPECT_EQ(graph.bankCache().loadCount(), 1) << "the system bank of the other modules is still unread";
    ASSERT_TRUE(sound.loadSoundFontAtPathInModule(otherBank, 4));
    EXPECT_EQ(graph.bankCache().loadCount(), 1);
    EXPECT_EQ(sound.dlsAudioSystemAt(2)->instrumentCount(), sound.dlsAudioSystemAt(4)->instrumentCount());
    sound.turnChannelNoteOnInModule(60, 100, 1, 0);
    EXPECT_EQ(graph.bankCache().loadCount(), 2) << "module 0 reads the system bank for its note";
    EXPECT_EQ(graph.bankCache().heldCount(), 2);

    // Both modules back on the system bank: nothing holds the other one.
    ASSERT_TRUE(sound.loadSoundFontAtPathInModule(DLSController::systemBankTitle, 2));
    ASSERT_TRUE(sound.loadSoundFontAtPathInModule(DLSController::systemBankTitle, 4));
    sound.turnChannelNoteOnInModule(60, 100, 1, 2);
    sound.turnChannelNoteOnInModule(60, 100, 1, 4);
    EXPECT_EQ(graph.bankCache().loadCount(), 2);
    EXPECT_EQ(graph.bankCache().heldCount(), 1);
}

TEST(SoundBankCache, AFileThatIsNoBankLoadsNothingAndLeavesTheSamplerWithout)
{
    const std::filesystem::path folder =
        std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / ("sound_bank_cache_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path notABank = folder / "notes.sf2";
    std::ofstream(notABank) << "RIFF but not a SoundFont";
    SamplerSynth sampler(bankRate);
    EXPECT_FALSE(sampler.loadBank(notABank.string()));
    EXPECT_TRUE(sampler.instruments().empty());
    EXPECT_EQ(sampler.bankCache().loadCount(), 0);
    EXPECT_EQ(sampler.bankCache().heldCount(), 0);
    sampler.loadBankWhenNeeded(notABank.string());
    EXPECT_TRUE(sampler.instruments().empty());
    EXPECT_FALSE(sampler.bankPending());
    EXPECT_TRUE(sampler.bankPath().empty());
    std::filesystem::remove_all(folder);
}

// Notes played through a shared bank are the same samples as through a bank
// the sampler reads for itself, on the first sampler and on a later one.
TEST(SoundBankCache, ASharedBankSoundsAsABankOfTheSamplersOwn)
{
    if (!std::filesystem::exists(otherBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    auto banks = std::make_shared<SoundBankCache>();
    SamplerSynth first(bankRate, banks);
    SamplerSynth second(bankRate, banks);
    SamplerSynth alone(bankRate);
    first.loadBankWhenNeeded(otherBank);
    second.loadBankWhenNeeded(otherBank);
    ASSERT_TRUE(alone.loadBank(otherBank));
    const std::vector<float> own = renderNote(alone, 67, 8192);
    const std::vector<float> shared = renderNote(first, 67, 8192);
    const std::vector<float> again = renderNote(second, 67, 8192);
    EXPECT_EQ(banks->loadCount(), 1);
    ASSERT_EQ(own.size(), shared.size());
    EXPECT_GT(*std::max_element(own.begin(), own.end()), 0.01f);
    EXPECT_EQ(own, shared);
    EXPECT_EQ(own, again);
    // The same key again ends the first note's voices, as on a bank of its own.
    second.sendChannelMessage(0x90, 67, 100);
    alone.sendChannelMessage(0x90, 67, 100);
    EXPECT_EQ(second.activeVoices(), alone.activeVoices());
}

// A bank read ahead is the one the samplers then play: no second read, and a
// cache that goes while it reads waits for the read.
TEST(SoundBankCache, ABankReadAheadIsTheOneTheSamplersPlay)
{
    if (!std::filesystem::exists(otherBank))
        GTEST_SKIP() << "TimGM6mb is not installed (Debian timgm6mb-soundfont)";
    auto banks = std::make_shared<SoundBankCache>();
    banks->prefetch(otherBank);
    SamplerSynth sampler(bankRate, banks);
    sampler.loadBankWhenNeeded(otherBank);
    EXPECT_GT(sampler.instruments().size(), 100u);
    EXPECT_EQ(banks->loadCount(), 1);
    EXPECT_EQ(banks->heldCount(), 1);
    SoundBankCache gone;
    gone.prefetch(otherBank);
}

}  // namespace sound_bank_cache_test
}  // namespace
}  // namespace tessarel
