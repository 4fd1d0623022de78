/*
 * Renders notes block by block through a DX10 synth and an Overdrive effect, then judges the
 * samples themselves. A test builds a DX10Chain, sets controls and the bypass, starts notes and
 * calls render, which pulls the audio out of the chain. The result is compared with a known
 * frequency, with the output of the lv2apply tool, or sample by sample with a second chain given
 * the same notes. The chains share one plugin world, and a test skips when either plugin is absent
 * from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include <sndfile.h>

#include "devices/AudioSystem.h"
#include "platform/audio/AudioGraph.h"
#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2World.h"
#include "tests/devices/SoundMeasure.h"
#include "tests/support/PrivateFolder.h"

namespace tessarel {
namespace {

constexpr const char* renderDx10 = "http://drobilla.net/plugins/mda/DX10";
constexpr const char* renderOverdrive = "http://drobilla.net/plugins/mda/Overdrive";
constexpr double rate = 44100.0;

// Built on first use and kept until the program ends, so it outlives every chain that holds its
// address.
Lv2World& renderWorld()
{
    static Lv2World world;
    return world;
}

// DX10 as a plain sine: no modulator, so the fundamental is the only partial.
void makeSine(Lv2Instance& synth)
{
    for (const char* symbol : {"mod_init", "mod_dec", "mod_sus", "mod_rel", "mod_vel", "mod_thru", "vibrato"})
        synth.setControlBySymbol(symbol, 0.0f);
}

// Renders the chain `seconds` long in blocks of the graph's size; answers
// interleaved stereo.
std::vector<float> render(AudioSystem& chain, double seconds)
{
    // The product is cut to whole frames: 0.5 s gives 22050 frames and 44100 interleaved samples.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> left(frames), right(frames), interleaved(2 * frames);
    for (std::size_t done = 0; done < frames; done += AudioGraph::blockFrames) {
        // The last block is cut to the frames that remain, so renderInto is not asked to write
        // past the ends of left and right.
        const int block = static_cast<int>(std::min<std::size_t>(AudioGraph::blockFrames, frames - done));
        chain.renderInto(left.data() + done, right.data() + done, block);
    }
    for (std::size_t frame = 0; frame < frames; ++frame) {
        interleaved[2 * frame] = left[frame];
        interleaved[2 * frame + 1] = right[frame];
    }
    return interleaved;
}

// The member chain is constructed before the constructor body runs, so the body can wake it and
// select both plugins. The effect is selected but still bypassed when the constructor returns: one
// bypassEffectClicked engages it.
struct DX10Chain {
    DX10Chain()
    {
        chain.awakeFromNib(true, true);
        chain.synthComponentSelected(renderDx10);
        chain.effectComponentSelected(renderOverdrive);
        // Without a loaded synth there is nothing to silence, and makeSine takes a reference, so a
        // null pointer must not reach it.
        if (chain.getAUSynth() != nullptr)
            makeSine(*chain.getAUSynth());
    }
    AudioSystem chain {0, &renderWorld(), rate, nullptr, nullptr};
};

// Both plugins have to be found, because DX10Chain selects both whatever the test is about. Call
// it before building a chain.
bool renderHaveMda()
{
    return renderWorld().plugin(renderDx10) != nullptr && renderWorld().plugin(renderOverdrive) != nullptr;
}

TEST(ChainRender, DX10SoundsKeysAndQuarterTonesAtTheirPitches)
{
    if (!renderHaveMda())
        GTEST_SKIP() << "mda-lv2 is not installed";
    struct Case {
        int32_t key;
        float fraction;
        double hz;
    };
    // The frequencies follow 440 * 2^((key + fraction - 69) / 12): 60 + 0.5 gives 2^(-8.5 / 12) *
    // 440 = 269.29 Hz. A new chain for each case keeps the previous note out of the measurement.
    for (const Case& test : {Case {69, 0.0f, 440.0}, Case {60, 0.5f, 269.29}, Case {60, 0.0f, 261.63}}) {
        DX10Chain dx;
        dx.chain.auTurnChannelNoteOnFrac(test.key, 100, 1, test.fraction);
        const std::vector<float> left = test::sound::leftChannel(render(dx.chain, 0.6));
        const double measured = test::sound::fundamentalHz(left, 8820, 8192, rate);
        // Half a percent is 1.35 Hz at 269.29 Hz, while plain key 60 lies 7.66 Hz lower, so a
        // dropped fraction fails.
        EXPECT_NEAR(measured, test.hz, test.hz * 0.005) << test.key << " + " << test.fraction;
    }
}

TEST(ChainRender, AGlissandosClosingCentreLeavesTheChannelUnbent)
{
    if (!renderHaveMda())
        GTEST_SKIP() << "mda-lv2 is not installed";
    DX10Chain dx;
    // 12288 is 4096 above the centre 8192, half of the upward range. The second call must undo it
    // completely before the note starts, or key 69 would sound sharp of 440 Hz.
    dx.chain.auChangePitchBend(12288, 1);
    dx.chain.auChangePitchBend(8192, 1);
    dx.chain.auTurnChannelNoteOn(69, 100, 1);
    const std::vector<float> left = test::sound::leftChannel(render(dx.chain, 0.6));
    EXPECT_NEAR(test::sound::fundamentalHz(left, 8820, 8192, rate), 440.0, 2.2);
}

// When the file cannot be opened the result is empty and channels keeps the caller's value, so a
// caller starting from 0 can tell failure from a stereo file.
std::vector<float> readWav(const std::string& path, int& channels)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return {};
    std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
    // This call counts frames, not samples, hence the buffer of frames times channels.
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    channels = info.channels;
    return samples;
}

// Expects interleaved stereo, so half the sample count is the frame count. The float format keeps
// the samples from being rounded to integers, which a later comparison within 1e-5 relies on.
bool writeWav(const std::string& path, const std::vector<float>& interleaved)
{
    SF_INFO info {};
    info.samplerate = static_cast<int>(rate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return false;
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(interleaved.size() / 2));
    sf_close(file);
    return true;
}

// Looks only at the length both vectors share: an empty or shorter vector adds no difference.
// Callers compare the sizes first or render equal durations.
double largestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double largest = 0.0;
    for (std::size_t index = 0; index < std::min(a.size(), b.size()); ++index)
        largest = std::max(largest, static_cast<double>(std::fabs(a[index] - b[index])));
    return largest;
}

TEST(ChainRender, AnEffectInTheFirstSlotGivesWhatLv2applyGivesAndBypassRemovesIt)
{
    if (!renderHaveMda())
        GTEST_SKIP() << "mda-lv2 is not installed";
    // The shell answers 0 only when it finds the command.
    if (std::system("command -v lv2apply >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "lv2apply (lilv-utils) is not installed";
    const auto play = [](AudioSystem& chain) {
        chain.auTurnChannelNoteOn(57, 110, 1);
        chain.auTurnChannelNoteOn(64, 90, 1);
    };
    // The instrument alone: the effect's input.
    DX10Chain dry;
    play(dry.chain);
    const std::vector<float> input = render(dry.chain, 0.5);

    DX10Chain wet;
    // The drive here has to equal the one on the lv2apply command line below, or the two outputs
    // could not match.
    wet.chain.unit(AudioSystem::effectSlot)->setControlBySymbol("drive", 0.8f);
    wet.chain.bypassEffectClicked();
    ASSERT_EQ(wet.chain.getConfig(), 1);
    play(wet.chain);
    const std::vector<float> ours = render(wet.chain, 0.5);
    // Shows that the effect really is in the signal path before its output is held against the
    // reference.
    ASSERT_GT(largestDifference(input, ours), 0.05) << "the effect changes nothing";

    const test::PrivateFolder own("chain-render");
    const std::filesystem::path& folder = own.path();
    const std::string in = (folder / "in.wav").string();
    const std::string out = (folder / "out.wav").string();
    ASSERT_TRUE(writeWav(in, input));
    const std::string command = std::string("lv2apply -i ") + in + " -o " + out + " -c drive 0.8 " + renderOverdrive + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int channels = 0;
    const std::vector<float> reference = readWav(out, channels);
    ASSERT_EQ(channels, 2);
    // Needed before largestDifference, which would pass over missing frames at the end.
    ASSERT_EQ(reference.size(), ours.size());
    EXPECT_LT(largestDifference(reference, ours), 1e-5);

    // Bypassed again, the chain gives the instrument alone.
    DX10Chain bypassed;
    bypassed.chain.unit(AudioSystem::effectSlot)->setControlBySymbol("drive", 0.8f);
    bypassed.chain.bypassEffectClicked();
    bypassed.chain.bypassEffectClicked();
    play(bypassed.chain);
    // Two clicks lead back to bypass. The difference must be exactly zero, since the same synth,
    // given the same notes, repeats its samples.
    EXPECT_EQ(largestDifference(render(bypassed.chain, 0.5), input), 0.0);
}

TEST(ChainRender, ANewEffectChosenWhileBypassedJoinsOnlyWhenEngaged)
{
    if (!renderHaveMda())
        GTEST_SKIP() << "mda-lv2 is not installed";
    DX10Chain dry;
    dry.chain.auTurnChannelNoteOn(60, 100, 1);
    const std::vector<float> input = render(dry.chain, 0.3);

    DX10Chain chain;
    // Selecting the effect again while bypassed must not engage it: with drive at full, the first
    // render still equals the dry one exactly.
    chain.chain.effectComponentSelected(renderOverdrive);
    chain.chain.unit(AudioSystem::effectSlot)->setControlBySymbol("drive", 1.0f);
    chain.chain.auTurnChannelNoteOn(60, 100, 1);
    EXPECT_EQ(largestDifference(render(chain.chain, 0.3), input), 0.0);
    chain.chain.bypassEffectClicked();
    // Rendering goes on from where the previous call stopped, so this is the next 0.3 s of the
    // held note.
    const std::vector<float> engaged = render(chain.chain, 0.3);
    EXPECT_GT(largestDifference(engaged, input), 0.05);
}

}  // namespace
}  // namespace tessarel
