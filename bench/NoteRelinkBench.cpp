// The relinking pass after a score is read: 100,000 notes in ten voices, every
// third note starting a tie to the next, saved as a score file and read back; the
// timed part is the pass that restores ties, glissandi and tremolo beams from
// their ids (the id index is built inside it, as after a real load).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/core/ArchiveContext.h"
#include "model/core/ModelClasses.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

namespace tessarel {
namespace {

constexpr int32_t voiceCount = 10;
constexpr int32_t measureCount = 2'500;
constexpr int32_t notesPerMeasure = 4;
constexpr int32_t noteCount = voiceCount * measureCount * notesPerMeasure;

const ClassRegistry& registry()
{
    static ClassRegistry made = [] {
        ClassRegistry classes;
        registerModelClasses(classes);
        return classes;
    }();
    return made;
}

// The score file's bytes of the measure store, written once.
const std::vector<uint8_t>& savedStore()
{
    static const std::vector<uint8_t> bytes = [] {
        Controller controller;
        ScoreView score {&controller};
        auto store = std::make_shared<MeasureMaster>();
        score.setMeasureMaster(store);
        store->createVoices(voiceCount);
        const std::vector keys {std::make_shared<KeySigType>(0)};
        const std::vector clefs {std::make_shared<ClefType>(10)};
        store->addPageMeasures(measureCount, 4, 4, keys, clefs, 0, 4, 4);
        int32_t made = 0;
        for (int32_t voice = 0; voice < voiceCount; ++voice) {
            std::shared_ptr<LMNote> tieStart;
            for (int32_t measure = 0; measure < measureCount; ++measure) {
                for (int32_t beat = 0; beat < notesPerMeasure; ++beat) {
                    auto note = LMNote::create(LMNote::quarterCode);
                    note->setImageID(score.nextID());
                    note->setPointSize(24.0f);
                    note->LMImage::setx1(100.0f + 40.0f * static_cast<float>(beat));
                    note->setMeasureNum(measure);
                    note->setVoiceNum(voice);
                    note->setBeatPos(static_cast<float>(beat));
                    store->measureAt(voice, measure)->addImage(note);
                    if (tieStart) {
                        tieStart->setTiedTo(note);
                        note->setEndsTie(true);
                        note->setTiedFrom(tieStart.get());
                        tieStart.reset();
                    }
                    if (made % 3 == 0) {
                        note->setStartsTie(true);
                        tieStart = note;
                    }
                    ++made;
                }
            }
        }
        ArchiveContextScope saving(ArchiveContext {Controller::SavingScore, Controller::currentFileVersion, false});
        return TypedStreamWriter::archivedDataWithRootObject(store, registry());
    }();
    return bytes;
}

// indexBuilt: the id index is built before the clock starts, to show what the
// pass itself costs beside the index.
void relinkAfterLoad(benchmark::State& state, bool indexBuilt)
{
    const std::vector<uint8_t>& bytes = savedStore();
    int64_t linked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Controller controller;
        auto score = std::make_unique<ScoreView>(&controller);
        std::shared_ptr<MeasureMaster> store;
        {
            ArchiveContextScope reading(
                ArchiveContext {Controller::ReadingScore, Controller::currentFileVersion, false});
            store = std::dynamic_pointer_cast<MeasureMaster>(TypedStreamReader::unarchiveObjectWithData(bytes, registry()));
        }
        score->setMeasureMaster(store);
        store->linkObjects(score.get());
        if (indexBuilt)
            score->findNoteImageWithID(1);
        state.ResumeTiming();

        score->linkNotesToBeams();

        state.PauseTiming();
        linked = 0;
        for (const auto& voice : store->voiceList()) {
            for (const auto& measure : voice) {
                measure->forEachNote([&linked](LMNote& note) { linked += note.tiedTo() ? 1 : 0; });
            }
        }
        score.reset();
        state.ResumeTiming();
    }
    state.counters["notes"] = noteCount;
    state.counters["ties"] = static_cast<double>(linked);
}
void BM_RelinkAfterLoad(benchmark::State& state)
{
    relinkAfterLoad(state, false);
}
BENCHMARK(BM_RelinkAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RelinkWithIndexBuilt(benchmark::State& state)
{
    relinkAfterLoad(state, true);
}
BENCHMARK(BM_RelinkWithIndexBuilt)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tessarel
