// Glyph drawing into a page image and font lookups at a cached size.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"

namespace {

// Counts every allocation of the process, to show that cached lookups make none.
std::atomic<long long> allocationCount { 0 };

} // namespace

void* operator new(std::size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace tessarel {
namespace {

// Fonts need a GUI application object; it draws off screen unless told otherwise,
// so the benchmark runs without a display.
void ensureApplication()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_CanvasBench";
        static char* argv[] = { name, nullptr };
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

constexpr int glyphCount = 10000;
constexpr Size pageSize { 1000, 1300 };

struct GlyphPage {
    Font font;
    std::vector<GlyphId> glyphs;
    std::vector<Point> positions;
};

// 10,000 music glyphs of Bravura at 20 points on a 100 × 100 grid over the page.
GlyphPage glyphPage()
{
    const Font font = *FontManager::shared().font("Bravura", 20);
    const char* names[] = { "uniE0A4", "uniE0A3", "uniE262", "uniE260", "uniE261", "uniE050", "uniE062", "uniE4E5" };
    GlyphPage page { font, {}, {} };
    for (int index = 0; index < glyphCount; ++index) {
        page.glyphs.push_back(font.glyphForName(names[index % 8]));
        const int column = index % 100, row = index / 100;
        page.positions.push_back({ 5 + column * 9.9, 20 + row * 12.8 });
    }
    return page;
}

// One glyph run per glyph, as the drawing service places most symbols.
void drawOneRunEach(Canvas& canvas, const GlyphPage& page)
{
    for (int index = 0; index < glyphCount; ++index)
        canvas.drawGlyphs(page.font, std::span(&page.glyphs[index], 1), std::span(&page.positions[index], 1));
}

void BM_TenThousandGlyphsOneRunEach(benchmark::State& state)
{
    ensureApplication();
    const GlyphPage page = glyphPage();
    QtImageCanvas canvas(pageSize);
    for (auto _ : state)
        drawOneRunEach(canvas, page);
    benchmark::DoNotOptimize(canvas.image().constBits());
    state.SetItemsProcessed(state.iterations() * glyphCount);
}
BENCHMARK(BM_TenThousandGlyphsOneRunEach)->Unit(benchmark::kMillisecond);

// All 10,000 glyphs in one run.
void BM_TenThousandGlyphsInOneRun(benchmark::State& state)
{
    ensureApplication();
    const GlyphPage page = glyphPage();
    QtImageCanvas canvas(pageSize);
    for (auto _ : state)
        canvas.drawGlyphs(page.font, page.glyphs, page.positions);
    benchmark::DoNotOptimize(canvas.image().constBits());
    state.SetItemsProcessed(state.iterations() * glyphCount);
}
BENCHMARK(BM_TenThousandGlyphsInOneRun)->Unit(benchmark::kMillisecond);

// A whole page: a fresh white 1000 × 1300 image, the glyphs one run each, done.
void BM_PageImageWithTenThousandGlyphs(benchmark::State& state)
{
    ensureApplication();
    const GlyphPage page = glyphPage();
    for (auto _ : state) {
        QtImageCanvas canvas(pageSize);
        drawOneRunEach(canvas, page);
        benchmark::DoNotOptimize(canvas.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * glyphCount);
}
BENCHMARK(BM_PageImageWithTenThousandGlyphs)->Unit(benchmark::kMillisecond);

// The font at a size asked for before and a glyph's advance in it: what the drawing
// service does before every symbol. Reports allocations per lookup (0 wanted).
void BM_CachedFontLookup(benchmark::State& state)
{
    FontManager& fonts = FontManager::shared();
    const GlyphId clef = fonts.font("Bravura", 20)->glyphForName("uniE050");
    benchmark::DoNotOptimize(fonts.font("Bravura", 20)->advance(clef));
    const long long before = allocationCount.load();
    for (auto _ : state) {
        const std::optional<Font> font = fonts.font("Bravura", 20);
        benchmark::DoNotOptimize(font->advance(clef));
    }
    const long long allocations = allocationCount.load() - before;
    state.counters["allocations_per_lookup"]
        = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CachedFontLookup);

// A glyph by name in a face whose names are loaded, as the glyph tables are filled.
void BM_GlyphByName(benchmark::State& state)
{
    const Font font = *FontManager::shared().font("Bravura", 20);
    benchmark::DoNotOptimize(font.glyphForName("uniE050"));
    const long long before = allocationCount.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(font.glyphForName("uniE050"));
    const long long allocations = allocationCount.load() - before;
    state.counters["allocations_per_lookup"]
        = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_GlyphByName);

} // namespace
} // namespace tessarel
