// Fuzz target: any bytes imported as a GMN text into a new score, and pasted
// into it. An import gives a score or an error naming a line; what it builds
// stays within the budget its size allows, so the memory limit of the run
// catches a text that asks for far more than it holds.

#include "document/score/ScoreView.h"
#include "interchange/gmn/GuidoConverter.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    GuidoConverter converter;
    GmnImportError error;
    std::unique_ptr<ScoreView> score = converter.importScore(text, &error);
    if (!score) {
        if (error.message.empty() || error.line < 1)
            std::abort();
        return 0;
    }
    if (converter.state().guidoList.size() > size)
        std::abort();
    // The same text pasted at the start of the score it made.
    GmnImportError pasteError;
    if (!converter.pasteIntoScore(text, *score, &pasteError) && pasteError.message.empty())
        std::abort();
    return 0;
}
