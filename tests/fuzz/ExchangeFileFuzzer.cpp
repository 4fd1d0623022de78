// Fuzz target: whole exchange files (keyed archives) read as the program opens
// them, and written back when read. Any input must end in a score or an error.

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto score = tessarel::ScoreFile::decode(std::span<const std::uint8_t>(data, size), &error);
    if (score)
        (void)tessarel::ScoreFile::encode(*score, tessarel::ScoreFile::Kind::Keyed);
    else if (error.rfind(tessarel::ScoreFile::couldNotOpen, 0) != 0)
        __builtin_trap();
    return 0;
}
