// The four exchange texts of a whole score of 80 staves (about 85,000 notes at
// 200 measures; the argument is the measure count, 400 to see the growth):
// the OM rhythm tree, the Max qlist patcher and explode text and the Csound
// score written, and the OM text read back into notes, rests, ties and groups
// (the reading, without the paste into a score). The scores are imported once
// from generated GMN text, outside the timing.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "interchange/Converter.h"
#include "interchange/CsoundConverter.h"
#include "interchange/OMConverter.h"
#include "interchange/gmn/GuidoConverter.h"

namespace {

// Puts the whole score inside braces, with one bracketed, comma-separated sequence per staff. Even
// staves are treble in octave 1, odd ones bass in octave 0. The octave is written again on the
// first note of each measure, and the notes after it take over its octave and any duration they
// leave out.
std::string omBenchGmn(int32_t staves, int32_t measures)
{
    std::string text = "{\n";
    for (int32_t staff = 0; staff < staves; ++staff) {
        text += staff == 0 ? "[ " : ",\n[ ";
        text += staff % 2 == 0 ? "\\clef<\"treble\"> " : "\\clef<\"bass\"> ";
        text += "\\meter<\"4/4\"> ";
        const std::string octave = staff % 2 == 0 ? "1" : "0";
        for (int32_t measure = 0; measure < measures; ++measure) {
            // Both patterns fill 4/4. Even measures hold two tied quarters, two eighths and a
            // quarter: 1 + 1 + 0.5 + 0.5 + 1 = 4. Odd ones hold three twelfths (one beat
            // together), a two-note chord and two quarters: 1 + 1 + 1 + 1 = 4.
            if (measure % 2 == 0)
                text += "\\tie( c" + octave + "/4 c ) d/8 e f/4 ";
            else
                text += "a" + octave + "/12 h c {d/4, f} e/4 g ";
        }
        text += "]";
    }
    text += "\n}\n";
    return text;
}

// Returns the score of that length, imported on first request and kept until the program ends. The
// write and read benchmarks with the same argument share one object, so a change made to it by one
// would be seen by the next.
tessarel::ScoreView& omBenchScore(int32_t measures)
{
    static std::map<int32_t, std::unique_ptr<tessarel::ScoreView>> scores;
    // Indexing inserts a null pointer for a new measure count, which the test below takes as "not
    // imported yet". The reference lets the assignment fill the map's own entry.
    std::unique_ptr<tessarel::ScoreView>& score = scores[measures];
    if (!score) {
        tessarel::GuidoConverter converter;
        tessarel::GmnImportError error;
        score = converter.importScore(omBenchGmn(80, measures), &error);
    }
    return *score;
}

template <typename Write>
void omBenchWrite(benchmark::State& state, Write write)
{
    tessarel::ScoreView& score = omBenchScore(static_cast<int32_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        // Only the first 4096 bytes are reserved, so the string's growth beyond them is part of
        // the measured time.
        text.reserve(4096);
        write(text, score);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_OMWrite80Staves(benchmark::State& state)
{
    omBenchWrite(state, [](std::string& text, const tessarel::ScoreView& score) {
        tessarel::Converter::convertToOMWithScore(text, score);
    });
}
BENCHMARK(BM_OMWrite80Staves)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_QListWrite80Staves(benchmark::State& state)
{
    omBenchWrite(state, [](std::string& text, const tessarel::ScoreView& score) {
        // The editor and converter are made anew in each pass, so their construction is timed with
        // the writing.
        tessarel::Editor editor;
        tessarel::Converter converter(editor);
        converter.convertToQList(text, score);
    });
}
BENCHMARK(BM_QListWrite80Staves)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_ExplodeWrite80Staves(benchmark::State& state)
{
    omBenchWrite(state, [](std::string& text, const tessarel::ScoreView& score) {
        tessarel::Editor editor;
        tessarel::Converter converter(editor);
        converter.convertToExplode(text, score);
    });
}
BENCHMARK(BM_ExplodeWrite80Staves)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_CsoundWrite80Staves(benchmark::State& state)
{
    omBenchWrite(state, [](std::string& text, const tessarel::ScoreView& score) {
        tessarel::CsoundConverter::parseScore(text, score);
    });
}
BENCHMARK(BM_CsoundWrite80Staves)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_OMRead80Staves(benchmark::State& state)
{
    tessarel::ScoreView& score = omBenchScore(static_cast<int32_t>(state.range(0)));
    std::string text;
    // The text to read is written once, ahead of the loop, so only the reading is timed.
    tessarel::Converter::convertToOMWithScore(text, score);
    std::size_t built = 0;
    for (auto _ : state) {
        tessarel::OMConverter reader;
        std::string error;
        // SkipWithError marks the run as failed but does not leave the loop; the break does.
        if (!reader.readText(text, score, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // The count is taken here because the reader and its state end with the pass.
        built = reader.state()->pasteList.size();
    }
    state.counters["built"] = static_cast<double>(built);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_OMRead80Staves)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
