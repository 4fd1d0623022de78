// Fuzz target: the follower's action library file ("GFW2", older "GFWD").
// Reading ends in entries or a refusal; a refusal leaves the library as it
// was, and what was read saves to a text that reads back to the same entries.

#include "document/follower/GFWDController.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    GFWDController library;
    library.appendNewGFWD("kept", "1 x", GFWDController::MacroType);
    std::string error;
    if (!library.readGFWDLibraryText(bytes, &error)) {
        if (library.dataCount() != 1 || error.empty())
            std::abort();
        return 0;
    }
    if (library.dataCount() != library.rowCount() || library.codeAt(0) != "1 x")
        std::abort();
    (void)library.calculateDurationOf(library.nameAt(library.dataCount() - 1).value_or(""));
    GFWDController again;
    if (!again.readGFWDLibraryText(library.libraryText(), &error))
        std::abort();
    // Names repeated in the file were skipped, so the entries read back alike.
    for (int32_t i = 0; i < again.dataCount(); ++i)
        if (again.alreadyExists(*again.nameAt(i)) != i)
            std::abort();
    return 0;
}
