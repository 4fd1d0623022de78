// The follower text of a whole score of 80 staves (about 85,000 notes at 200
// measures; the argument is the measure count, 400 to see the growth: twice
// the measures should take about twice the time). The scores are imported
// once from generated GMN text, outside the timing; the date line is fixed.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "document/score/ScoreView.h"
#include "interchange/AntescofoConverter.h"
#include "interchange/gmn/GuidoConverter.h"

namespace {

std::string antescofoBenchGmn(int32_t staves, int32_t measures)
{
    std::string text = "{\n";
    for (int32_t staff = 0; staff < staves; ++staff) {
        text += staff == 0 ? "[ " : ",\n[ ";
        text += staff % 2 == 0 ? "\\clef<\"treble\"> " : "\\clef<\"bass\"> ";
        text += "\\meter<\"4/4\"> ";
        const std::string octave = staff % 2 == 0 ? "1" : "0";
        for (int32_t measure = 0; measure < measures; ++measure) {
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

tessarel::ScoreView& antescofoBenchScore(int32_t measures)
{
    static std::map<int32_t, std::unique_ptr<tessarel::ScoreView>> scores;
    std::unique_ptr<tessarel::ScoreView>& score = scores[measures];
    if (!score) {
        tessarel::GuidoConverter converter;
        tessarel::GmnImportError error;
        score = converter.importScore(antescofoBenchGmn(80, measures), &error);
    }
    return *score;
}

void BM_FollowerText80Staves(benchmark::State& state)
{
    tessarel::ScoreView& score = antescofoBenchScore(static_cast<int32_t>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        tessarel::AntescofoConverter converter;
        converter.setDateLine([] { return std::string("today"); });
        std::string text;
        text.reserve(4096);
        converter.parseScore(score, text);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FollowerText80Staves)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace
