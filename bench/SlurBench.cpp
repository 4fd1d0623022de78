// Re-shaping the note-bound slurs of a page after layout: 200 slurs over 400
// notes on ten systems, all of them, and only those of one changed system.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "tests/support/SlurScore.h"

namespace tessarel {
namespace {

struct SlurBenchPage {
    // Ten systems of five measures on one page.
    test::SlurScore s {{{740.0f, 670.0f, 600.0f, 530.0f, 460.0f, 390.0f, 320.0f, 250.0f, 180.0f, 110.0f}}, 5, 16.0f};
    std::vector<std::shared_ptr<LMNote>> notes;
    std::vector<std::shared_ptr<LMSmartSlur>> slurs;

    SlurBenchPage()
    {
        for (int32_t measure = 0; measure < 50; ++measure) {
            for (int32_t pair = 0; pair < 4; ++pair) {
                auto a = s.note(measure, static_cast<float>(pair), (measure + pair) % 9);
                auto b = s.note(measure, static_cast<float>(pair) + 0.5f, (measure + 2 * pair + 3) % 9);
                slurs.push_back(s.slur({a.get(), b.get()}));
                notes.push_back(std::move(a));
                notes.push_back(std::move(b));
            }
        }
    }

    ~SlurBenchPage()
    {
        for (const auto& slur : slurs)
            slur->preRelease();
    }
};

void BM_ReshapeAllSlursOfAPage(benchmark::State& state)
{
    SlurBenchPage page;
    for (auto _ : state)
        page.s.score.checkAllSmartSlurs();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(page.slurs.size()));
}
BENCHMARK(BM_ReshapeAllSlursOfAPage)->Unit(benchmark::kMillisecond);

void BM_ReshapeSlursOfOneChangedSystem(benchmark::State& state)
{
    SlurBenchPage page;
    const System* changed[] = {&page.s.systemOf(20)};
    for (auto _ : state)
        page.s.score.checkAllSmartSlurs(changed);
}
BENCHMARK(BM_ReshapeSlursOfOneChangedSystem)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessarel
