// The measure store at the size of the largest score: 80 staves (240 voices) by
// 1,000 measures. Inserting measures at the start, finding notes by image id, and
// the memory the empty store takes.

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <random>
#include <vector>

namespace tessarel {
namespace {

// Fills a score's measure store directly, without pages or layout, and measures it in three ways:
// the time of an insert at the start, the time of a lookup by id, and the heap it holds. The
// benchmarks share fillStore and differ in what they do with the store afterwards. Each builds its
// own score, so none sees another's changes.
constexpr int32_t staves = ScoreView::maxStaves;
constexpr int32_t measures = 1000;

// Makes one key signature and one clef for each staff, then the voices, then the measures. The
// voices come first so that there is something for the measures to go into.
void fillStore(ScoreView& score, int32_t measureCount)
{
    std::vector<std::shared_ptr<KeySigType>> keys;
    std::vector<std::shared_ptr<ClefType>> clefs;
    for (int32_t s = 0; s < staves; ++s) {
        keys.push_back(std::make_shared<KeySigType>(0));
        clefs.push_back(std::make_shared<ClefType>(10));
    }
    MeasureMaster& store = score.measureMaster();
    store.createVoices(staves * ScoreView::voicesPerStaff);
    store.addPageMeasures(measureCount, 4, 4, keys, clefs, 0, 4, 4);
}

void BM_InsertTenMeasuresAtTheStart(benchmark::State& state)
{
    Controller controller;
    ScoreView score(&controller);
    fillStore(score, measures);
    MeasureMaster& store = score.measureMaster();
    for (auto _ : state) {
        store.insertMeasuresAtBeginning(10);
        state.PauseTiming();
        // Takes the ten new measures, 0 to 9 inclusive, out again with the clock stopped, so each
        // insert meets a store of 1,000 measures and not one that grows by ten every time.
        store.deleteMeasures(0, 9);
        store.adjustMeasuresStarting(0, 10);
        state.ResumeTiming();
    }
    state.counters["voices"] = static_cast<double>(store.voiceCount());
    state.counters["measures"] = static_cast<double>(store.measureCount());
}
BENCHMARK(BM_InsertTenMeasuresAtTheStart)->Unit(benchmark::kMillisecond);

// One note in every measure of every voice, then lookups of random ids; the store
// size grows with the argument while the time per lookup stays flat.
void BM_FindNoteByImageId(benchmark::State& state)
{
    Controller controller;
    ScoreView score(&controller);
    const auto measureCount = static_cast<int32_t>(state.range(0));
    fillStore(score, measureCount);
    MeasureMaster& store = score.measureMaster();
    std::vector<int32_t> ids;
    for (const auto& voice : store.voiceList()) {
        for (const auto& measure : voice) {
            auto note = LMNote::create(LMNote::quarterCode);
            note->setPointSize(24.0f);
            // Each note gets a fresh id from the score, and the list keeps them all so that the
            // lookups ask only for ids that exist.
            note->setImageID(score.nextID());
            ids.push_back(note->imageID());
            measure->addImage(note);
        }
    }
    // The fixed seed gives the same sequence of lookups in every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<std::size_t> pick(0, ids.size() - 1);
    // One lookup is made before the timing starts, so work that only the first one has to do stays
    // out of the result.
    benchmark::DoNotOptimize(score.findNoteImageWithID(ids.front()));
    for (auto _ : state)
        benchmark::DoNotOptimize(score.findNoteImageWithID(ids[pick(random)]));
    // N is the number of notes, not the argument: with 240 voices, 10 measures make 2,400 notes.
    // The constant-time fit is made against it.
    state.SetComplexityN(static_cast<int64_t>(ids.size()));
}
BENCHMARK(BM_FindNoteByImageId)->Arg(10)->Arg(100)->Arg(1000)->Complexity(benchmark::o1);

void BM_EmptyStoreMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto controller = std::make_unique<Controller>();
        auto score = std::make_unique<ScoreView>(controller.get());
        fillStore(*score, measures);
        // The difference covers the controller and the score as well as the store. The vectors
        // local to fillStore are gone by now and do not count.
        const std::size_t after = mallinfo2().uordblks;
        state.counters["MB"] = static_cast<double>(after - before) / (1024.0 * 1024.0);
        state.PauseTiming();
        // The score was given a pointer to the controller, so it is freed first; the controller
        // follows at the end of the loop body.
        score.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EmptyStoreMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tessarel
