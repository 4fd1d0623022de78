// How fast the crafted hostile files (tests/fuzz/HostileShapes.h) are read or
// refused, at the full sizes the tests and the fuzz targets feed them: typed
// streams of 1 MiB, binary property lists of 2 MiB, exchange files naming a
// million measures in 4 MiB, rich text of 1 MiB pasted from another program.
// The tests check what bounds
// the work (the budget charged, where the reader stops, the error); the time it
// takes is measured here, where the machine is known.

#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "editing/clipboard/EditorPaste.h"
#include "model/text/LMDimText.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "tests/fuzz/HostileShapes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace tessarel {
namespace {

// Reads one file as the program reads an archive; answers whether it was refused.
template <class Reader>
bool readOrRefuse(const std::vector<std::uint8_t>& bytes)
{
    try {
        benchmark::DoNotOptimize(Reader::unarchiveObjectWithData(bytes));
        return false;
    } catch (const ArchiveError&) {
        return true;
    }
}

template <class Reader>
void registerShapes(const char* reader, std::vector<hostile::Shape> shapes)
{
    for (hostile::Shape& shape : shapes) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(shape.bytes));
        const bool refused = !shape.refusal.empty();
        benchmark::RegisterBenchmark((std::string("BM_") + reader + "/" + shape.name).c_str(),
            [bytes, refused](benchmark::State& state) {
                for (auto _ : state) {
                    if (readOrRefuse<Reader>(*bytes) != refused) {
                        state.SkipWithError(refused ? "the file was read" : "the file was refused");
                        break;
                    }
                }
                state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                                        static_cast<std::int64_t>(bytes->size()));
            })
            ->Unit(benchmark::kMillisecond);
    }
}

// The exchange files whose measure store names a million measures, opened as
// the program opens a score.
void registerStoreShapes(std::vector<hostile::Shape> shapes)
{
    for (hostile::Shape& shape : shapes) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(shape.bytes));
        const bool refused = !shape.refusal.empty();
        benchmark::RegisterBenchmark((std::string("BM_ExchangeFile/") + shape.name).c_str(),
            [bytes, refused](benchmark::State& state) {
                for (auto _ : state) {
                    std::string error;
                    if ((ScoreFile::decode(*bytes, &error) == nullptr) != refused) {
                        state.SkipWithError(refused ? "the file was read" : error.c_str());
                        break;
                    }
                }
                state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                                        static_cast<std::int64_t>(bytes->size()));
            })
            ->Unit(benchmark::kMillisecond);
    }
}

// Rich text another program put on the pasteboard, read as the paste reads it:
// a text block, or a refusal with its reason.
void registerPastedTextShapes(std::vector<hostile::Shape> shapes)
{
    for (hostile::Shape& shape : shapes) {
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(shape.bytes));
        benchmark::RegisterBenchmark((std::string("BM_PastedRichText/") + shape.name).c_str(),
            [bytes](benchmark::State& state) {
                for (auto _ : state) {
                    std::string error;
                    benchmark::DoNotOptimize(EditorPaste::textFromRichText(*bytes, error));
                }
                state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                                        static_cast<std::int64_t>(bytes->size()));
            })
            ->Unit(benchmark::kMillisecond);
    }
}

const bool registered = [] {
    registerShapes<TypedStreamReader>("TypedStream", hostile::typedStreamShapes(std::size_t {1} << 20));
    registerShapes<KeyedUnarchiver>("KeyedArchive", hostile::keyedArchiveShapes(std::size_t {2} << 20));
    // A million references to one measure info, or to one empty voice.
    registerStoreShapes(hostile::measureStoreShapes(std::size_t {4} << 20));
    registerPastedTextShapes(hostile::rtfShapes(std::size_t {1} << 20));
    return true;
}();

}  // namespace
}  // namespace tessarel
