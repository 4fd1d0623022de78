// Fuzz target: the typed-stream reader, the value classes, the writer on what was
// read, and the dump. Any input must end in a value or an ArchiveError.

#include "platform/archive/ArchiveDump.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "tests/fuzz/FuzzTarget.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    std::span<const std::uint8_t> input(data, size);

    std::unique_ptr<TypedStreamReader> reader;
    try {
        reader = std::make_unique<TypedStreamReader>(input);
        std::vector<ValueGroup> groups;
        while (!reader->atEnd())
            groups.push_back(reader->decodeGroup());
        // What was read must be writable again.
        TypedStreamWriter writer;
        for (const ValueGroup& group : groups)
            writer.encodeGroup(group);
    } catch (const ArchiveError&) {
    }
    if (reader)
        reader->releaseDecodedObjects();

    std::string text;
    dumpArchive(input, text);
    return 0;
}
