// Fuzz target: the window-restoration records read back from the user's
// settings file, which anyone with the file can edit. Each input line is
// "key=value". Any input must give records the program can apply to an open
// score without leaving its pages, measures or sane scales.

#include "app/Controller.h"
#include "interaction/display/PageDisplay.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "interaction/window/WindowRestoration.h"
#include "platform/DefaultsStore.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DefaultsStore store;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (const std::size_t equals = line.find('='); equals != std::string_view::npos)
            store.setValue(std::string(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        start = end + 1;
    }
    const auto records = WindowRestoration::read(store);
    if (records.size() > static_cast<std::size_t>(WindowRestoration::maxRecords))
        std::abort();
    Controller controller;
    const auto score = SampleScore::buildLarge(1, 12, &controller);
    PageDisplay display(*score);
    for (const RestorationRecord& record : records) {
        if (record.scoreName.empty())
            std::abort();
        if (record.frameStr && !WindowRestoration::parseFrame(*record.frameStr))
            std::abort();
        WindowRestoration::apply(record, *score, display);
        if (display.cPage() < 0 || display.cPage() >= display.pageCount())
            std::abort();
        if (score->cMeasure() < 0 || score->cMeasure() >= static_cast<int32_t>(score->mInfoList().size()))
            std::abort();
        if (!(display.pageScale() >= PageDisplay::minScale && display.pageScale() <= PageDisplay::maxScale))
            std::abort();
    }
    return 0;
}
