// Fuzz target: the files a user keeps beside scores and may get from anyone, the
// text library ("ql") and the percussion map ("qpm"). Either reader must end in
// its value or an error, and a refused library must leave the one read before as
// it was.

#include "document/files/PercussionMapFile.h"
#include "document/files/TextLibrary.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::span<const std::uint8_t> input(data, size);
    std::string error;
    TextLibrary library;
    library.entries[0] = {'{', '\\', 'r', 't', 'f', '1', '}'};
    const TextLibrary before = library;
    if (!library.decode(input, &error) && !(library == before))
        std::abort();
    (void)PercussionMapFile::decode(input, &error);
    return 0;
}
