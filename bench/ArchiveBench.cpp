// Typed-stream speed on a synthetic score-like graph: one million small objects,
// each writing eight "i" and eight "f" values and a back reference to an earlier
// object, held by one array.

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

#include <benchmark/benchmark.h>

#include <array>

namespace tessarel {
namespace {

constexpr int objectCount = 1'000'000;

class BenchItem : public Archivable {
public:
    std::string_view archiveClassName() const override { return "BenchItem"; }

    void encodeWithCoder(Coder& coder) override
    {
        const auto& v = m_values;
        const auto& f = m_floats;
        coder.encodeValuesOfObjCTypes("iiiiiiii", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        coder.encodeValuesOfObjCTypes("ffffffff", f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
        coder.encodeObject(m_earlier);
    }

    void initWithCoder(Coder& coder) override
    {
        auto& v = m_values;
        auto& f = m_floats;
        coder.decodeValuesOfObjCTypes("iiiiiiii", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
        coder.decodeValuesOfObjCTypes("ffffffff", f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]);
        m_earlier = coder.decodeObject();
    }

    void releaseReferences() override { m_earlier.reset(); }

    std::array<std::int32_t, 8> m_values{};
    std::array<float, 8> m_floats{};
    ArchivablePtr m_earlier;
};

const ClassRegistry& benchRegistry()
{
    static const ClassRegistry registry = [] {
        ClassRegistry classes;
        classes.registerClass<BenchItem>("BenchItem", 0, "NSObject");
        return classes;
    }();
    return registry;
}

// Values like a score's: small codes and measure numbers, coordinates with fractions.
std::shared_ptr<ArchivedArray> makeGraph()
{
    std::vector<ArchivablePtr> items;
    items.reserve(objectCount);
    for (int i = 0; i < objectCount; ++i) {
        auto item = std::make_shared<BenchItem>();
        item->m_values = {64 + i % 9, i / 40, i % 3, (i * 7) % 30 - 8, i % 80, 2, i, -1};
        for (int k = 0; k < 8; ++k)
            item->m_floats[static_cast<std::size_t>(k)] = static_cast<float>(i % 1000) * 0.37f + static_cast<float>(k) * 12.5f;
        // Halving keeps the reference chains short (log depth) yet spread over the stream.
        if (i > 0)
            item->m_earlier = items[static_cast<std::size_t>(i / 2)];
        items.push_back(std::move(item));
    }
    return std::make_shared<ArchivedArray>(std::move(items), "NSMutableArray");
}

void releaseGraph(const ArchivedArray& graph)
{
    for (const ArchivablePtr& item : graph.objects())
        item->releaseReferences();
}

void BM_TypedStreamEncode(benchmark::State& state)
{
    auto graph = makeGraph();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> data = TypedStreamWriter::archivedDataWithRootObject(graph, benchRegistry());
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["archive_MB"] = static_cast<double>(bytes) / 1e6;
    releaseGraph(*graph);
}
BENCHMARK(BM_TypedStreamEncode)->Unit(benchmark::kMillisecond);

void BM_TypedStreamDecode(benchmark::State& state)
{
    std::vector<std::uint8_t> data;
    {
        auto graph = makeGraph();
        data = TypedStreamWriter::archivedDataWithRootObject(graph, benchRegistry());
        releaseGraph(*graph);
    }
    for (auto _ : state) {
        // A graph of a million objects is a document's worth: it gets a document's
        // budget, and a refusal ends the benchmark with its reason.
        TypedStreamReader reader(data, benchRegistry(), DecodeBudget::forDocument(data.size()));
        ArchivablePtr root;
        try {
            root = reader.decodeObject();
        } catch (const ArchiveError& error) {
            reader.releaseDecodedObjects();
            state.SkipWithError(error.what());
            break;
        }
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        reader.releaseDecodedObjects();
        root.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_TypedStreamDecode)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessarel
