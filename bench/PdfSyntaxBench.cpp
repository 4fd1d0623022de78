// Spelling a page's numbers into its PDF content: a 10 x 50 grid's 13 pages write
// some 25,000 of them (coordinates to three places, line widths and colours to five).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/PdfSyntax.h"

namespace {

// Coordinates across a US Letter page, as paths and glyph moves give them.
std::vector<double> pageCoordinates(std::size_t count)
{
    std::vector<double> values;
    values.reserve(count);
    std::uint32_t state = 12345;
    for (std::size_t index = 0; index < count; ++index) {
        state = state * 1664525u + 1013904223u;
        const double unit = static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
        values.push_back((index % 2 == 0 ? 612.0 : 792.0) * unit - (index % 7 == 0 ? 40.0 : 0.0));
    }
    return values;
}

} // namespace

void BM_PdfNumbers(benchmark::State& state)
{
    const int places = static_cast<int>(state.range(0));
    const std::vector<double> values = pageCoordinates(10000);
    std::string content;
    content.reserve(values.size() * 10);
    for (auto _ : state) {
        content.clear();
        for (const double value : values) {
            tessarel::PdfSyntax::putNumber(content, value, places);
            content += ' ';
        }
        benchmark::DoNotOptimize(content.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_PdfNumbers)->Arg(3)->Arg(5)->Unit(benchmark::kMicrosecond);
