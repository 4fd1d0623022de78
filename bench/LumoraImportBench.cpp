// Reading and importing a generated Lumora file: 200 pages of 500 records each
// (100,000 records: three staves a page, notes with stems and accidentals,
// rests, single beams and multi-beams with sub-beams), and the same at 400
// pages, twice the records, to show the import grows in proportion. The bytes
// are built outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/LumoraConverter.h"

namespace {

// Generates a Lumora stream of any number of pages and times its conversion into a score.
// generatedLumora writes a header carrying the page count, then for each page a block and 500
// records of 16 bytes, all computed from the record number. The benchmark takes the page count
// from its argument and converts the same bytes in each iteration, stopping with the converter's
// error if no score comes back.
struct BenchBytes {
    std::vector<uint8_t> bytes;
    // Negative values go out in two's complement, high byte first: -6 becomes ff fa.
    void word(int32_t value)
    {
        const auto bits = static_cast<uint16_t>(static_cast<int16_t>(value));
        bytes.push_back(static_cast<uint8_t>(bits >> 8));
        bytes.push_back(static_cast<uint8_t>(bits & 0xff));
    }
    void words(std::size_t count, const std::vector<std::pair<std::size_t, int32_t>>& set)
    {
        std::vector<int32_t> values(count, 0);
        for (const auto& [index, value] : set)
            values[index] = value;
        for (const int32_t value : values)
            word(value);
    }
    void record(std::initializer_list<int32_t> values)
    {
        for (const int32_t value : values)
            word(value);
    }
};

constexpr int32_t benchRecordsPerPage = 500;

std::vector<uint8_t> generatedLumora(int32_t pages)
{
    BenchBytes file;
    file.words(183, {{85, 816}, {86, 1056}, {95, 1}, {96, 2}, {182, pages}});
    file.bytes.insert(file.bytes.end(), 124, 0);
    const int32_t staves[] = {200, 450, 700};
    for (int32_t p = 0; p < pages; ++p) {
        // The last word of the page block is the record count. It includes the three staff
        // records, which is why the loop over r starts at 3 and not at 0.
        file.words(178, {{0, staves[0]}, {1, staves[1]}, {2, staves[2]}, {85, 816}, {86, 1056},
                           {177, benchRecordsPerPage}});
        for (int32_t s = 0; s < 3; ++s)
            file.record({108, s + 1, staves[s], 64, staves[s], 760, 0, 0});
        for (int32_t r = 3; r < benchRecordsPerPage; ++r) {
            const int32_t staff = r % 3;
            const int32_t top = staves[staff];
            const int32_t h = 80 + (r * 7) % 680;
            const int32_t v = top + 4 * (r % 9);
            switch (r % 10) {
            case 0: file.record({61, r % 20 == 0 ? 10 : 0, v, h, 0, 0, 0, 0}); break;
            case 1: file.record({86, 1 + r % 3, top - 30, h, top - 34, h + 60, 0, r % 2 == 0 ? 6 : -6}); break;
            case 2: file.record({132, 1, top - 30, h, top - 30, h + 90, 0, 6}); break;
            case 3: file.record({133, 2, top - 30, h + 30, top - 30, h + 90, 0, 6}); break;
            // This record has the same 16 bytes as the others, but its second word is written as
            // two separate bytes: 2 + 2 + 6 * 2. The first byte is 14 when r % 4 is 1, the second
            // 10 when r % 8 is 5, so r = 5 gives 97, 14, 10 while r = 9 gives 97, 14, 0.
            default:
                file.word(r % 2 == 0 ? 99 : 97);
                file.bytes.push_back(static_cast<uint8_t>(r % 4 == 1 ? 14 : 0));
                file.bytes.push_back(static_cast<uint8_t>(r % 8 == 5 ? 10 : 0));
                file.record({v, h, v - 32, h, 0, staff + 1});
                break;
            }
        }
    }
    return file.bytes;
}

void BM_LumoraReadAndImport(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = generatedLumora(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<tessarel::ScoreView> score = tessarel::LumoraConverter().convertStream(bytes, &error);
        if (!score) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(score->pageList().size());
        // Freeing the score is not part of the import.
        state.PauseTiming();
        // Left to the end of the loop body, the score would be destroyed with the clock running.
        score.reset();
        state.ResumeTiming();
    }
    // The staff records are counted in, so 200 pages report 100,000.
    state.counters["records"] = static_cast<double>(state.range(0) * benchRecordsPerPage);
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_LumoraReadAndImport)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
