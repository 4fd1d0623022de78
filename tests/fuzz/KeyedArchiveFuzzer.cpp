// Fuzz target: the binary property-list reader on its own (every object, every
// accessor), the keyed unarchiver, the value classes in their keyed form, the
// keyed archiver on what was read, and the dump.

#include "platform/archive/ArchiveDump.h"
#include "platform/archive/BinaryPropertyListReader.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "tests/fuzz/FuzzTarget.h"

#include <algorithm>
#include <memory>

namespace {

// Each object is read as what its kind says and as the kinds it is not, and
// turned into a tree: faults are ArchiveErrors, never reads outside the input.
void keyedArchiveFuzzerReadList(std::span<const std::uint8_t> input)
{
    using namespace tessarel;
    using Kind = BinaryPropertyListReader::Kind;
    DecodeBudget budget(input.size());
    std::unique_ptr<BinaryPropertyListReader> reader;
    try {
        reader = std::make_unique<BinaryPropertyListReader>(input, budget);
    } catch (const ArchiveError&) {
        return;
    }
    const std::uint64_t objects = std::min<std::uint64_t>(reader->objectCount() + 1, 4096);
    for (BinaryPropertyListReader::Ref object = 0; object < objects; ++object) {
        try {
            const Kind kind = reader->kind(object);
            if (kind == Kind::Array || kind == Kind::Set) {
                const auto items = reader->items(object);
                for (std::uint64_t i = 0; i < std::min<std::uint64_t>(items.size(), 64); ++i)
                    reader->kind(items[i]);
            } else if (kind == Kind::Dictionary) {
                reader->find(object, "$class");
            }
        } catch (const ArchiveError&) {
        }
        const auto attempt = [&](auto read) {
            try {
                read();
            } catch (const ArchiveError&) {
            }
        };
        attempt([&] { reader->boolean(object); });
        attempt([&] { reader->integer(object); });
        attempt([&] { reader->real(object); });
        attempt([&] { reader->uid(object); });
        attempt([&] { reader->string(object); });
        attempt([&] { reader->asciiString(object); });
        attempt([&] { reader->data(object); });
        attempt([&] { reader->keys(object); });
        attempt([&] { reader->values(object); });
        attempt([&] { reader->node(object, budget); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    std::span<const std::uint8_t> input(data, size);
    keyedArchiveFuzzerReadList(input);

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
