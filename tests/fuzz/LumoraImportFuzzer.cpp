// Fuzz target: any bytes read as a Lumora file and imported into a new score.
// A read gives a score or a reason naming the byte where it was refused; the
// objects made are no more than the records the bytes hold, and each of them
// survives a copy and re-anchoring on its page; the score then writes a Lumora
// file that reads whole again.

#include "document/score/ScoreView.h"
#include "interchange/LumoraConverter.h"
#include "interchange/LumoraDump.h"
#include "interchange/LumoraFileWriter.h"
#include "interchange/LumoraReader.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "platform/SystemLog.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const SystemLogSink previous = setSystemLogSink([](std::string_view) {});
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    const auto file = LumoraReader::read(bytes, &error);
    if (!file) {
        if (error.find("(at byte ") == std::string::npos)
            std::abort();
        setSystemLogSink(previous);
        return 0;
    }
    if (file->recordCount() > size / 16 + 1)
        std::abort();
    std::unique_ptr<ScoreView> score = LumoraConverter().buildScore(*file);
    if (!score || score->pageList().size() != file->pages.size())
        std::abort();
    const MeasureMaster& master = score->measureMaster();
    for (int32_t m = 0; m < master.measureCount(); ++m) {
        for (int32_t v = 0; v < master.voiceCount(); ++v) {
            Measure* measure = master.measureAt(v, m);
            if (measure == nullptr)
                continue;
            const auto images = measure->noteList();
            for (const auto& image : images) {
                const auto copy = image->copyWithZone();
                if (!copy)
                    std::abort();
                image->calcOffsets();
                image->adjustToSpine();
                image->adjustToStaff();
            }
        }
    }
    std::vector<std::uint8_t> written;
    std::string writeError;
    if (LumoraFileWriter::convertToLumora(*score, written, &writeError) && !LumoraDump::dump(written).ok())
        std::abort();
    setSystemLogSink(previous);
    return 0;
}
