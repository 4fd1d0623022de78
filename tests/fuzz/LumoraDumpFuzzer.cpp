// Fuzz target: any bytes read as a Lumora file by the dump. A reading ends
// whole or with a reason at a byte inside the file, and its text grows with
// the file, not beyond it.

#include "interchange/LumoraDump.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const LumoraDump::Result result = LumoraDump::dump(std::span<const std::uint8_t>(data, size));
    if (!result.ok() && (result.errorOffset > size || result.text.find("error: ") == std::string::npos))
        std::abort();
    if (result.text.size() > 64 * size + 16384)
        std::abort();
    return 0;
}
