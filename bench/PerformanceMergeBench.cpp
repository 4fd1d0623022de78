// Merging and sorting a large performance, as the player does before each
// play: 80 staves of 200 measures in 4/4, each measure of a staff with four
// quarter notes and an eighth-note chord tone (on and off events), a volume
// controller every second measure, and part 0 with a meter, key and tempo per
// measure: about 169,000 events. The goal is under 50 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "playback/RBScore.h"

namespace tessarel {
namespace {

constexpr int32_t mergeStaves = 80;
constexpr int32_t mergeMeasures = 200;

std::shared_ptr<RBNote> mergeEvent(int32_t type, double beat, int32_t key, int32_t staff)
{
    auto made = std::make_shared<RBNote>(beat);
    made->setNoteType(type);
    made->setKeyNum(static_cast<int16_t>(key));
    made->setVelocity(80);
    made->setStaffID(static_cast<int16_t>(staff));
    made->setMidiChan(static_cast<int16_t>(staff % 16 + 1));
    return made;
}

std::unique_ptr<RBScore> mergeScore()
{
    auto score = std::make_unique<RBScore>();
    auto part0 = std::make_shared<RBPart>();
    for (int32_t measure = 0; measure < mergeMeasures; ++measure) {
        const double start = measure * 4.0;
        part0->addNote(mergeEvent(RBNote::timeSignatureType, start, 0, 0));
        part0->addNote(mergeEvent(RBNote::keySignatureType, start, 0, 0));
        part0->addNote(mergeEvent(RBNote::tempoChangeType, start, 0, 0));
    }
    score->addPart(part0);
    for (int32_t staff = 0; staff < mergeStaves; ++staff) {
        auto part = std::make_shared<RBPart>();
        for (int32_t measure = 0; measure < mergeMeasures; ++measure) {
            const double start = measure * 4.0;
            if (measure % 2 == 0)
                part->addNote(mergeEvent(RBNote::controllerType, start, 0, staff));
            for (int32_t beat = 0; beat < 4; ++beat) {
                const int32_t key = 48 + (staff + measure + beat) % 36;
                part->addNote(mergeEvent(RBNote::noteOnType, start + beat, key, staff));
                part->addNote(mergeEvent(RBNote::noteOffType, start + beat + 0.95, key, staff));
            }
            part->addNote(mergeEvent(RBNote::noteOnType, start + 2.5, 60, staff));
            part->addNote(mergeEvent(RBNote::noteOffType, start + 3.0, 60, staff));
        }
        score->addPart(part);
    }
    return score;
}

void BM_MergeAndSortPerformance(benchmark::State& state)
{
    const std::unique_ptr<RBScore> score = mergeScore();
    for (auto _ : state) {
        score->removeNoteList();
        score->buildNoteList();
        benchmark::DoNotOptimize(score->noteList().data());
    }
    state.counters["events"] = static_cast<double>(score->noteList().size());
}
BENCHMARK(BM_MergeAndSortPerformance)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
