// Writing a whole score of 80 staves of 200 measures (88,000 notes, a slur and a
// beam in every other measure) as MusicXML and as GMN at each level. The score
// is imported once from a generated GMN text, outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "interchange/GuidoScoreWriter.h"
#include "interchange/MusicXMLScoreWriter.h"
#include "interchange/gmn/GuidoConverter.h"

namespace {

// Generates a score as GMN text, imports it and times writing it out again in two formats. The
// text has one bracketed sequence per staff, with treble and bass clefs alternating. The import
// happens on first use and the result is shared, read-only, by every export row. Each iteration
// writes into a new string, so the growth of that string is part of the time, and the size of the
// last text is reported as a counter.
std::string exportBenchGmn(int32_t staves, int32_t measures)
{
    std::string text = "{\n";
    for (int32_t staff = 0; staff < staves; ++staff) {
        text += staff == 0 ? "[ " : ",\n[ ";
        text += staff % 2 == 0 ? "\\clef<\"treble\"> " : "\\clef<\"bass\"> ";
        text += "\\meter<\"4/4\"> \\key<2> ";
        const std::string octave = staff % 2 == 0 ? "1" : "0";
        for (int32_t measure = 0; measure < measures; ++measure) {
            // Both patterns fill a 4/4 measure, as a note without a duration takes the one before
            // it: 1/4 + 1/8 + 1/8 + 1/4 + 1/4, and 4/8 + 1/4 + 1/4. Counting the chord once, they
            // hold 5 and 6 notes, so 8,000 pairs of measures give 88,000.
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

const tessarel::ScoreView& exportBenchScore()
{
    static const std::unique_ptr<tessarel::ScoreView> score = [] {
        tessarel::GuidoConverter converter;
        tessarel::GmnImportError error;
        return converter.importScore(exportBenchGmn(80, 200), &error);
    }();
    return *score;
}

void BM_MusicXmlExport80x200(benchmark::State& state)
{
    const tessarel::ScoreView& score = exportBenchScore();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        tessarel::MusicXMLScoreWriter writer(score);
        writer.setEncodingDate("2026-01-01");
        writer.writeXMLData(text);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MusicXmlExport80x200)->Unit(benchmark::kMillisecond);

void BM_GmnExport80x200(benchmark::State& state)
{
    const tessarel::ScoreView& score = exportBenchScore();
    tessarel::GmnOptions options;
    // The benchmark's argument is the GMN level, so the three registered rows export the same
    // score at levels 0, 1 and 2.
    options.setGuidoLevel(static_cast<int32_t>(state.range(0)));
    options.setIncludeGraphicsBox(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text;
        tessarel::GuidoScoreWriter writer(score, options);
        writer.convertToGuido(text);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GmnExport80x200)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
