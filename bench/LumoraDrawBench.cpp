// Drawing a Lumora page of 2,000 symbols (signs, dynamics, accidentals, clefs,
// barlines, time signatures, lines, brackets, boxes, slurs and curves on five
// staves) into the recording canvas: every object of the page's measure, as a
// page view's pass hands them to the drawer. The page is read outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "interchange/LumoraConverter.h"
#include "model/core/LMImage.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {

using namespace tessarel;

// Builds a one-page Lumora stream, imports it once and times the drawing of what came out.
// symbolPage fills the byte buffer in file order: header, page block, five staff records, then the
// symbols, each chosen by its record number. The benchmark gathers the images of measure 0 into
// one list and draws that same list in every iteration.
struct DrawBenchBytes {
    std::vector<uint8_t> bytes;
    // Writes the high byte first, so 816 (0x0330) becomes 03 30. A value must fit in 16 signed
    // bits, as the casts cut off the rest.
    void word(int32_t value)
    {
        const auto bits = static_cast<uint16_t>(static_cast<int16_t>(value));
        bytes.push_back(static_cast<uint8_t>(bits >> 8));
        bytes.push_back(static_cast<uint8_t>(bits & 0xff));
    }
    // Writes count words, zero except for those named in set. The indexes are not checked and must
    // stay below count.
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

constexpr int32_t drawBenchSymbols = 2000;
constexpr int32_t drawBenchSignTypes[] = {1, 4, 11, 13, 15, 24, 26, 35, 51, 58, 70, 79, 80, 28, 29, 50, 54, 55, 68,
    25, 33, 52, 65, 66, 144, 77, 19, 135, 9, 10, 23};

std::vector<uint8_t> symbolPage()
{
    DrawBenchBytes file;
    file.words(183, {{85, 816}, {86, 1056}, {95, 1}, {96, 2}, {182, 1}});
    file.bytes.insert(file.bytes.end(), 124, 0);
    const int32_t staves[] = {140, 320, 500, 680, 860};
    // Word 177, the last of the block, holds the number of records that follow. The five staff
    // records count too, hence 2,005, so adding a record below means raising it.
    file.words(178, {{0, staves[0]}, {1, staves[1]}, {2, staves[2]}, {3, staves[3]}, {4, staves[4]}, {85, 816},
                        {86, 1056}, {177, drawBenchSymbols + 5}});
    for (int32_t s = 0; s < 5; ++s)
        file.record({108, s + 1, staves[s], 64, staves[s], 760, 0, 0});
    // Everything follows from r, so each run draws the same page. For r = 6 the staff is at 320, h
    // is 80 + 78 = 158 and v is 320 - 16 + 24 = 328.
    for (int32_t r = 0; r < drawBenchSymbols; ++r) {
        const int32_t top = staves[r % 5];
        const int32_t h = 80 + (r * 13) % 640;
        const int32_t v = top - 16 + 4 * (r % 12);
        switch (r % 8) {
        case 0: file.record({20 + r % 2, 0, top, h, top + 32, h, 0, 0}); break;
        case 1: file.record({127, r % 14, v, h, v + 12, h + 60, 0, 0}); break;
        case 2: file.record({114 + r % 2, 3, top - 20, h, top - 20, h + 50, 0, 0}); break;
        case 3: file.record({125 + r % 2, 9 - r % 2, v, h, v + 20, h + 40, 0, 0}); break;
        case 4: file.record({128 + r % 2, 0, v, h, v - 16, h + 30, v, h + 60}); break;
        case 5: file.record({149, 2, v, h, v - 20, h + 30, v, h + 60}); break;
        default: {
            // Remainders 6 and 7 come here. The table's 31 entries share no factor with the 8
            // cases, so the index still reaches every entry.
            const int32_t type = drawBenchSignTypes[static_cast<std::size_t>(r) % std::size(drawBenchSignTypes)];
            file.record({type, type == 80 ? 2 : 0, v, h, 0, 0, type == 10 ? 3 : 0, type == 10 ? 4 : 0});
            break;
        }
        }
    }
    return file.bytes;
}

void BM_DrawLumoraPageOfSymbols(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = symbolPage();
    std::string error;
    const auto score = LumoraConverter(nullptr).convertStream(bytes, &error);
    if (!score) {
        state.SkipWithError(error.c_str());
        return;
    }
    // These are plain pointers into the measures' note lists, valid only while the score lives and
    // the lists stay unchanged.
    std::vector<LMImage*> images;
    for (int32_t voice = 0; voice < 15; ++voice)
        if (const Measure* measure = score->measureMaster().measureAt(voice, 0))
            for (const auto& image : measure->noteList())
                images.push_back(image.get());
    FontFinder fonts(FontManager::shared());
    Drawer drawer(fonts);
    RecordingCanvas canvas(true);
    const Rect page {0, 0, 612, 792};
    for (auto _ : state) {
        // Without this the calls recorded by earlier iterations would pile up in the canvas.
        canvas.clear();
        for (LMImage* image : images)
            image->drawImage({canvas, drawer, page, 0});
        benchmark::DoNotOptimize(canvas.calls().data());
    }
    state.counters["objects"] = static_cast<double>(images.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(images.size()));
}
BENCHMARK(BM_DrawLumoraPageOfSymbols)->Unit(benchmark::kMillisecond);

}  // namespace
