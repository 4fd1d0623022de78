// The level a listener hears: a string quartet playing forte at the
// program's own forte (channel volume 95, the notes' velocity 64) peaks
// between -6 and -1 dBFS, and the loudest the six modules can play never
// reaches full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "devices/DLSAudioSystem.h"
#include "devices/DLSController.h"
#include "platform/audio/AudioGraph.h"

namespace tessarel {
namespace {
namespace sound_level_test {

constexpr double levelRate = 44100.0;

double decibels(float amplitude)
{
    return 20.0 * std::log10(std::max(amplitude, 1.0e-9f));
}

// The loudest sample of `seconds` of the graph's output.
float renderPeak(AudioGraph& graph, double seconds)
{
    std::vector<float> block(2 * AudioGraph::blockFrames);
    float peak = 0.0f;
    for (int done = 0; done < static_cast<int>(seconds * levelRate); done += AudioGraph::blockFrames) {
        graph.renderInterleaved(block.data(), AudioGraph::blockFrames);
        for (const float sample : block)
            peak = std::max(peak, std::fabs(sample));
    }
    return peak;
}

struct Quartet {
    AudioGraph graph {levelRate};
    DLSController sound {&graph, nullptr};

    // Violins I and II, viola and cello on channels 1-4 of module 0, seated
    // left to right, at a channel volume.
    explicit Quartet(int32_t volume)
    {
        const int32_t patches[4] = {41, 41, 42, 43};
        const int32_t pans[4] = {32, 52, 76, 96};
        for (int32_t part = 0; part < 4; ++part) {
            sound.changePatchInModule(patches[part], part + 1, 0);
            sound.changeVolumeInModule(volume, part + 1, 0);
            sound.changePanLocationInModule(pans[part], part + 1, 0);
        }
    }
    // Chords of four held a second each, as the parts play them.
    float play(const std::vector<std::array<int32_t, 4>>& chords, int32_t velocity)
    {
        float peak = 0.0f;
        for (const auto& chord : chords) {
            for (int32_t part = 0; part < 4; ++part)
                sound.turnChannelNoteOnInModule(chord[static_cast<std::size_t>(part)], velocity, part + 1, 0);
            peak = std::max(peak, renderPeak(graph, 1.0));
            for (int32_t part = 0; part < 4; ++part)
                sound.turnChannelNoteOffInModule(chord[static_cast<std::size_t>(part)], part + 1, 0);
        }
        return std::max(peak, renderPeak(graph, 1.0));
    }
};

const std::vector<std::array<int32_t, 4>> quartetChords {
    {79, 71, 62, 43}, {81, 72, 65, 53}, {83, 74, 67, 55}, {84, 76, 67, 48}};

TEST(SoundLevel, AQuartetPlayingForteReachesANormalLevelWithoutClipping)
{
    if (!std::filesystem::exists(DLSAudioSystem::systemBankPath()))
        GTEST_SKIP() << "no General MIDI SoundFont is installed (Debian timgm6mb-soundfont)";
    Quartet forte(95);
    const float peak = forte.play(quartetChords, 64);
    EXPECT_GE(decibels(peak), -6.0) << "peak " << decibels(peak) << " dBFS";
    EXPECT_LE(decibels(peak), -1.0) << "peak " << decibels(peak) << " dBFS";

    // Piano stays well below: the level is the music's, not a limiter's.
    Quartet piano(60);
    const float quiet = piano.play(quartetChords, 64);
    EXPECT_LT(decibels(quiet), decibels(peak) - 6.0) << "piano " << decibels(quiet) << " dBFS";
}

TEST(SoundLevel, TheLoudestTheModulesPlayStaysBelowFullScale)
{
    if (!std::filesystem::exists(DLSAudioSystem::systemBankPath()))
        GTEST_SKIP() << "no General MIDI SoundFont is installed (Debian timgm6mb-soundfont)";
    AudioGraph graph(levelRate);
    DLSController sound(&graph, nullptr);
    for (int32_t module = 0; module < DLSController::moduleCount; ++module)
        for (int32_t channel = 1; channel <= 16; ++channel) {
            sound.changePatchInModule(channel == 10 ? 1 : 62, channel, module);
            sound.changeVolumeInModule(127, channel, module);
            for (const int32_t key : {36, 48, 55, 60, 64, 67})
                sound.turnChannelNoteOnInModule(key + channel % 3, 127, channel, module);
        }
    const float peak = renderPeak(graph, 1.5);
    EXPECT_GT(decibels(peak), -3.0);
    EXPECT_LE(decibels(peak), -0.9) << "the master mix reaches " << decibels(peak) << " dBFS";
}

}  // namespace sound_level_test
}  // namespace
}  // namespace tessarel
