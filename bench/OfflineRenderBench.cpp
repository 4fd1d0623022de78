// Offline rendering through the audio graph: all six sampler modules on the
// system's General MIDI bank, each playing two channels of three-note chords
// that change every quarter second (36 notes sounding, some 200 voices with
// the releases), half of them a quarter tone up, the reverb unit in the path.
// Ten seconds of audio per iteration; the counter "realtime" is seconds of
// audio rendered per second. The goal is 10 or more (Release). The second case
// is the usual score: one module plays, the other five sleep.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "devices/DLSController.h"
#include "platform/audio/AudioGraph.h"

namespace tessarel {
namespace {

constexpr double offlineRate = 44100.0;
constexpr double offlineSeconds = 10.0;

void offlineRender(benchmark::State& state, int32_t modulesPlaying)
{
    AudioGraph graph(offlineRate);
    DLSController controller(&graph, nullptr);
    controller.applyStoredReverbSettings(true, 3, 30);
    const int32_t programs[4] = {1, 20, 49, 74};
    for (int32_t module = 0; module < 6; ++module)
        for (int32_t channel = 1; channel <= 4; ++channel)
            controller.changePatchInModule(programs[channel - 1], channel, module);
    const int chordFrames = static_cast<int>(offlineRate / 4);
    std::vector<float> buffer(2 * static_cast<std::size_t>(chordFrames));
    int32_t root = 48;
    for (auto _ : state) {
        for (int chord = 0; chord < static_cast<int>(offlineSeconds * 4); ++chord) {
            for (int32_t module = 0; module < modulesPlaying; ++module)
                for (int32_t channel = 1; channel <= 2; ++channel)
                    for (const int32_t interval : {0, 4, 7}) {
                        controller.turnChannelNoteOffFracInModule(root + interval + channel * 3, channel, 0.25f * (module % 2), module);
                        controller.turnChannelNoteOnFracInModule(
                            (root + 5) % 24 + 48 + interval + channel * 3, 90, channel, 0.25f * (module % 2), module);
                    }
            root = (root + 5) % 24 + 48;
            graph.renderInterleaved(buffer.data(), chordFrames);
            benchmark::DoNotOptimize(buffer.data());
        }
        controller.allNotesOff();
    }
    state.counters["realtime"] =
        benchmark::Counter(offlineSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void offlineRenderSixModules(benchmark::State& state)
{
    offlineRender(state, 6);
}
BENCHMARK(offlineRenderSixModules)->Unit(benchmark::kMillisecond)->UseRealTime();

void offlineRenderOneModule(benchmark::State& state)
{
    offlineRender(state, 1);
}
BENCHMARK(offlineRenderOneModule)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tessarel
