// Fuzz target: the keyed unarchiver, the value classes in their keyed form, the
// keyed archiver on what was read, and the dump.

#include "platform/archive/ArchiveDump.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "tests/fuzz/FuzzTarget.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    std::span<const std::uint8_t> input(data, size);

    std::unique_ptr<KeyedUnarchiver> unarchiver;
    try {
        unarchiver = std::make_unique<KeyedUnarchiver>(input);
        ArchivablePtr root = unarchiver->decodeRootObject();
        for (const std::string& key : unarchiver->allKeys())
            unarchiver->decodeObjectForKey(key);
        KeyedArchiver::archivedDataWithRootObject(root);
    } catch (const ArchiveError&) {
    }
    if (unarchiver)
        unarchiver->releaseDecodedObjects();

    std::string text;
    dumpArchive(input, text);
    return 0;
}
