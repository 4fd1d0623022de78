// Fuzz target: score objects read from hostile files, as a score file (typed
// stream) or an exchange file (keyed archive) is read: every model class
// registered, inside the archive context of reading a score, of the current
// version and of an old one (whose files lack later value groups). What was read
// is written back. Any input must end in objects or an ArchiveError.

#include "model/core/ArchiveContext.h"
#include "model/core/ModelClasses.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstring>
#include <memory>

namespace {

using namespace tessarel;

const ClassRegistry& modelRegistry()
{
    static const ClassRegistry registry = [] {
        ClassRegistry made;
        registerModelClasses(made);
        return made;
    }();
    return registry;
}

// Reads the root object (Reader's own way, by read), then writes it back with write;
// what was decoded is let go either way (graphs may hold cycles).
template <class Reader, class Read, class Write>
void readAndWriteBack(std::span<const std::uint8_t> input, const ArchiveContext& reading, Read read, Write write)
{
    std::unique_ptr<Reader> reader;
    try {
        ArchiveContextScope scope(reading);
        reader = std::make_unique<Reader>(input, modelRegistry());
        ArchivablePtr root = read(*reader);
        ArchiveContextScope saving(ArchiveContext {4, 353, false});
        write(root);
    } catch (const ArchiveError&) {
    }
    if (reader)
        reader->releaseDecodedObjects();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::span<const std::uint8_t> input(data, size);
    const bool keyed = size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    if (keyed) {
        readAndWriteBack<KeyedUnarchiver>(
            input, ArchiveContext {3, 353, true}, [](KeyedUnarchiver& reader) { return reader.decodeRootObject(); },
            [](const ArchivablePtr& root) { KeyedArchiver::archivedDataWithRootObject(root, modelRegistry()); });
        return 0;
    }
    for (const std::int32_t version : {353, 100}) {
        readAndWriteBack<TypedStreamReader>(
            input, ArchiveContext {3, version, false}, [](TypedStreamReader& reader) { return reader.decodeObject(); },
            [](const ArchivablePtr& root) { TypedStreamWriter::archivedDataWithRootObject(root, modelRegistry()); });
    }
    return 0;
}
