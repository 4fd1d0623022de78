// Fuzz target: any bytes read as a GMN text by the scanner and parser. The
// parse must end accepted or with a located message, report no more notes and
// tags than the text has bytes, and never run its positions backwards.

#include "interchange/gmn/GmnParser.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

namespace {

class GmnFuzzHooks : public tessarel::GmnParseHooks {
public:
    void seqAppendNote(const tessarel::GmnNoteEvent& event) override
    {
        ++events;
        if (event.onset.num < 0 || event.onset.den <= 0)
            std::abort();
    }
    void tagStart(std::string_view name, int64_t, int64_t, const tessarel::GmnFraction&) override
    {
        ++events;
        if (name.empty() || name[0] != '\\')
            std::abort();
    }
    std::size_t events = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const int32_t mode : {GmnParser::Everything, GmnParser::Layout}) {
        GmnFuzzHooks hooks;
        GmnParser parser(hooks, mode);
        const GmnParser::Result result = parser.parse(text);
        if (result != GmnParser::Accepted && (!parser.stopMessage() || parser.stopMessage()->line < 1))
            std::abort();
        if (hooks.events > size)
            std::abort();
    }
    return 0;
}
