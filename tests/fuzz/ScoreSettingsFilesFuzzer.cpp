// Fuzz target: the two settings files a user may get from anyone and open
// into a score, the score template ("qt", any of its versions) and the
// score-data file ("scd", tempo tables and track settings). Each reader must
// end in its values or an error; a refused file leaves what it was read into
// as it was, and what a reader took in is written and read back the same.

#include "document/files/ScoreDataFile.h"
#include "document/files/ScoreDocumentFields.h"
#include "playback/TempoMap.h"
#include "settings/SetupController.h"
#include "settings/SetupTemplate.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::span<const std::uint8_t> input(data, size);
    std::string error;

    SetupController setup;
    setup.revert(0);
    const std::vector<std::uint8_t> setupBefore = SetupTemplate::write(setup);
    if (SetupTemplate::read(input, setup, &error)) {
        const std::vector<std::uint8_t> written = SetupTemplate::write(setup);
        SetupController again;
        if (!SetupTemplate::read(written, again, &error) || SetupTemplate::write(again) != written)
            std::abort();
    } else if (SetupTemplate::write(setup) != setupBefore) {
        std::abort();
    }

    ScoreDocumentFields fields;
    fields.midiPatches[3] = 17;
    TempoMap tempoMap;
    const std::vector<std::uint8_t> dataBefore = ScoreDataFile::encode(fields, tempoMap);
    if (ScoreDataFile::decode(input, fields, tempoMap, &error)) {
        const std::vector<std::uint8_t> written = ScoreDataFile::encode(fields, tempoMap);
        ScoreDocumentFields againFields;
        TempoMap againMap;
        if (!ScoreDataFile::decode(written, againFields, againMap, &error)
            || ScoreDataFile::encode(againFields, againMap) != written)
            std::abort();
    } else if (ScoreDataFile::encode(fields, tempoMap) != dataBefore) {
        std::abort();
    }
    return 0;
}
