// Fuzz target: whole score files (typed streams) read as the program opens
// them: the document and every nested object under the archive context of the
// file's version. A file read is written back. Any input must end in a score
// or an error, never in a half-read score.

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto score = tessarel::ScoreFile::decode(std::span<const std::uint8_t>(data, size), &error);
    if (score)
        (void)tessarel::ScoreFile::encode(*score, tessarel::ScoreFile::Kind::Typed);
    else if (error.rfind(tessarel::ScoreFile::couldNotOpen, 0) != 0)
        __builtin_trap();
    return 0;
}
