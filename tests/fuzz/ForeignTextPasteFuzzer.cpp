// Fuzz target: rich text that another program put on the pasteboard, read as
// the paste reads it before placing a text block at the cursor. Any input must
// end in a text block or a refusal with a reason, and a block must keep its
// text within what the bytes could hold.

#include "editing/clipboard/EditorPaste.h"
#include "model/text/LMDimText.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::span<const std::uint8_t> input(data, size);
    std::string error;
    const std::shared_ptr<LMDimText> text = EditorPaste::textFromRichText(input, error);
    if (!text) {
        if (error.empty())
            std::abort();
        return 0;
    }
    // Each input byte decodes to at most one replacement character (3 bytes).
    if (text->string().size() > 3 * size + 16)
        std::abort();
    return 0;
}
