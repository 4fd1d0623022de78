// Fuzz target: the Standard MIDI File reader. Any input ends in a performance
// (whole, in part or empty) and at most one line saying what did not read; the
// events kept stay within the reader's budget for the input's size.

#include "platform/DecodeBudget.h"
#include "playback/RBMidiFileReader.h"
#include "playback/RBScore.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    RBScore score;
    RBMidiFileReader reader;
    reader.setScore(&score);
    reader.readMidiFile(std::span<const std::uint8_t>(data, size));
    if (reader.problem().find('\n') != std::string::npos)
        std::abort();
    std::uint64_t events = 0;
    for (const auto& part : score.parts())
        events += part->noteCount();
    if (events * sizeof(RBNote) > DecodeBudget(size).limit())
        std::abort();
    score.buildNoteList();
    return 0;
}
