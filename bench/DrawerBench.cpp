// The drawing service's hot paths: keeping the music font at one size, reading the
// glyph table, and placing a page's worth of glyph runs into a recording canvas.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "drawing/SymbolCodes.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"

namespace {
// Shared by the replaced operator new and the benchmarks, which take the difference of two
// readings. Relaxed order is enough because the count guards no other data.
std::atomic<long> allocations { 0 };
}

// Replaces the global operator for the whole program, so it has to stand outside any namespace,
// and the deletes below must release with free what malloc gave. The standard new[] forwards here,
// so arrays are counted too.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure, so an empty request asks for one
    // byte.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace tessarel {
namespace {

constexpr int kStavesPerPage = 80;
constexpr int kRunsPerStaff = 250;

void setMusicFontAtOneSize(benchmark::State& state)
{
    FontFinder fonts(FontManager::shared());
    Drawer drawer(fonts);
    // This first call takes the cost of finding the font before the count is read, so the counter
    // covers only the repeated calls. It is a total over all passes, not a figure per call.
    drawer.setMusicFont(20.0F);
    const long before = allocations.load();
    for (auto _ : state) {
        drawer.setMusicFont(20.0F);
        benchmark::DoNotOptimize(drawer.mFont());
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}
BENCHMARK(setMusicFontAtOneSize);

void glyphLookups(benchmark::State& state)
{
    FontFinder fonts(FontManager::shared());
    Drawer drawer(fonts);
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    const long before = allocations.load();
    int code = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawer.glyphFromCode(code).data());
        benchmark::DoNotOptimize(drawer.masterYOffset(drawer.glyphFromCode(code)[0]));
        // Wrapping at the table's size walks through every code from 0 and keeps the index in
        // range however many passes run.
        code = (code + 1) % kSymbolCodeCount;
    }
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
}
BENCHMARK(glyphLookups);

// About 20,000 glyph runs: 80 staves of 250 symbols each, in the default music font
// and in Bravura.
void drawPageOfGlyphs(benchmark::State& state)
{
    FontFinder fonts(FontManager::shared());
    DrawingPreferences preferences;
    // The registered arguments 1 and 14 arrive here as the index of the music font, whose glyphs
    // are then loaded before timing begins.
    preferences.defaultFont = static_cast<int>(state.range(0));
    Drawer drawer(fonts, preferences);
    drawer.newLoadFontGlyphs(preferences.defaultFont);
    RecordingCanvas canvas(true);
    for (auto _ : state) {
        canvas.clear();
        for (int staff = 0; staff < kStavesPerPage; ++staff) {
            // Staves step down from 800 for the first to 10 for the last, so y stays positive.
            const float y = 800.0F - static_cast<float>(staff) * 10.0F;
            drawer.setMusicFont(16.0F);
            for (int run = 0; run < kRunsPerStaff; ++run) {
                // Codes run from 41 to 80 and repeat: 250 runs go through them six times, then
                // take 41 to 50 once more.
                const int code = 41 + run % 40;
                drawer.placeMusicCharCodeAt(canvas, code, 1, 20.0F + static_cast<float>(run) * 2.0F, y, 16.0F);
            }
        }
        benchmark::DoNotOptimize(canvas.calls().data());
    }
    state.SetItemsProcessed(state.iterations() * kStavesPerPage * kRunsPerStaff);
}
BENCHMARK(drawPageOfGlyphs)->Arg(1)->Arg(14)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessarel
