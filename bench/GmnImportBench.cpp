// Importing a generated GMN text into a new score: 80 staves of 200 measures in
// 4/4, measures of five and six notes in turn (88,000 notes), with a slur and
// a beam in every other measure; and the same at 400 measures, twice the notes,
// to show the import grows in proportion. The text is built outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "interchange/gmn/GuidoConverter.h"

namespace {

std::string generatedGmn(int32_t staves, int32_t measures)
{
    std::string text = "{\n";
    for (int32_t staff = 0; staff < staves; ++staff) {
        text += staff == 0 ? "[ " : ",\n[ ";
        text += staff % 2 == 0 ? "\\clef<\"treble\"> " : "\\clef<\"bass\"> ";
        text += "\\meter<\"4/4\"> \\key<2> ";
        const std::string octave = staff % 2 == 0 ? "1" : "0";
        for (int32_t measure = 0; measure < measures; ++measure) {
            if (measure % 2 == 0)
                text += "\\slur( c" + octave + "/4 d/8 e ) f/4 g ";
            else
                text += "\\beam( a" + octave + "/8 h c d ) e/4 {f, a} ";
        }
        text += "]";
    }
    text += "\n}\n";
    return text;
}

void BM_GmnImport80Staves(benchmark::State& state)
{
    const std::string text = generatedGmn(80, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        auto converter = std::make_unique<tessarel::GuidoConverter>();
        tessarel::GmnImportError error;
        std::unique_ptr<tessarel::ScoreView> score = converter->importScore(text, &error);
        if (!score) {
            state.SkipWithError(error.text().c_str());
            return;
        }
        benchmark::DoNotOptimize(score->pageList().size());
        // Freeing the score (and the importer's list of what it made) is not
        // part of the import.
        state.PauseTiming();
        score.reset();
        converter.reset();
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_GmnImport80Staves)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
