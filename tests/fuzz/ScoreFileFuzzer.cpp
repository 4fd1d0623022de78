// Fuzz target: whole score files (typed streams) read as the program opens
// them: the document and every nested object under the archive context of the
// file's version. A file read is written back. Any input must end in a score
// or an error, never in a half-read score. Each input is read twice, by the one
// decoding thread and with every voice and page handed to the threads that
// decode ahead, and written back in one walk and with its long lists written
// in parts side by side: the two must give the same message or the same bytes.

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "platform/archive/TypedStreamReader.h"
#include "tests/fuzz/FuzzTarget.h"

#include <limits>
#include <string>
#include <vector>

namespace {

struct Opened {
    std::string error;
    std::vector<std::uint8_t> bytes;
};

Opened open(std::span<const std::uint8_t> input, bool ahead)
{
    using tessarel::TypedStreamReader;
    TypedStreamReader::setAheadThreshold(ahead ? 0 : TypedStreamReader::defaultAheadThreshold);
    TypedStreamReader::setAheadItemBytes(ahead ? 0 : TypedStreamReader::defaultAheadItemBytes);
    TypedStreamReader::setAheadWaitsForWorkers(ahead);
    tessarel::ScoreFile::setSlicedEncodingFrom(ahead ? 0 : std::numeric_limits<std::size_t>::max());
    Opened opened;
    auto score = tessarel::ScoreFile::decode(input, &opened.error);
    if (score)
        opened.bytes = tessarel::ScoreFile::encode(*score, tessarel::ScoreFile::Kind::Typed);
    else if (opened.error.rfind(tessarel::ScoreFile::couldNotOpen, 0) != 0)
        __builtin_trap();
    return opened;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    const Opened alone = open(input, false);
    const Opened ahead = open(input, true);
    if (ahead.error != alone.error || ahead.bytes != alone.bytes)
        __builtin_trap();
    return 0;
}
