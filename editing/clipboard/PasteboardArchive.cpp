/*
 * Turns a list of score objects into typed-stream bytes and back, using one class registry for
 * both directions. Decoding checks the archive layer by layer, from the root to the end of the
 * data and then each entry, and an ArchiveError raised on the way becomes error text in the result
 * instead of reaching the caller.
 */
#include "editing/clipboard/PasteboardArchive.h"

#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/ModelClasses.h"
#include "platform/DecodeBudget.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

namespace tessarel {

namespace {

const ClassRegistry& pasteboardArchiveRegistry()
{
    // Built on the first call and shared afterwards, so the model classes are registered once.
    static const ClassRegistry registry = [] {
        ClassRegistry made;
        registerModelClasses(made);
        return made;
    }();
    return registry;
}

} // namespace

std::vector<std::uint8_t> PasteboardArchive::encode(const ImageList& images)
{
    std::vector<ArchivablePtr> objects(images.begin(), images.end());
    auto root = std::make_shared<ArchivedArray>(std::move(objects), "NSMutableArray");
    // Has to live until the writer returns, since the objects are written under the activity it
    // sets.
    const ArchiveContextScope scope(ArchiveContext { CutCopyDelete, currentFileVersion, false });
    return TypedStreamWriter::archivedDataWithRootObject(root, pasteboardArchiveRegistry());
}

PasteboardArchive::Decoded PasteboardArchive::decode(std::span<const std::uint8_t> bytes, int32_t activity)
{
    Decoded result;
    if (bytes.empty()) {
        result.error = std::string(unreadable) + " it is empty";
        return result;
    }
    const ArchiveContextScope scope(ArchiveContext { activity, currentFileVersion, false });
    // A large copy holds many small objects, as a large score does.
    std::unique_ptr<TypedStreamReader> reader;
    try {
        reader = std::make_unique<TypedStreamReader>(
            bytes, pasteboardArchiveRegistry(), DecodeBudget::forDocument(bytes.size()));
        const ArchivablePtr root = reader->decodeObject();
        if (!reader->atEnd())
            throw ArchiveError("data after the list of objects");
        // A null root also casts to null, so a missing list and a wrong class meet in the same
        // check and differ only in their message.
        const auto* array = dynamic_cast<const ArchivedArray*>(root.get());
        if (array == nullptr)
            throw ArchiveError(root ? "it holds an object of class " + std::string(root->archiveClassName())
                        + ", not a list of score objects"
                                    : std::string("it holds no list"));
        result.images.reserve(array->objects().size());
        for (const ArchivablePtr& object : array->objects()) {
            // One foreign or empty entry rejects the whole list, even when those before it were
            // good.
            auto image = std::dynamic_pointer_cast<LMImage>(object);
            if (!image)
                throw ArchiveError("the list holds "
                    + (object ? "an object of class " + std::string(object->archiveClassName())
                              : std::string("an empty entry"))
                    + ", not a score object");
            result.images.push_back(std::move(image));
        }
    } catch (const ArchiveError& failure) {
        // What was read is let go, cycles included.
        result.images.clear();
        // The reader is declared outside the try block so that it can be reached here; it is still
        // null when its own constructor threw.
        if (reader)
            reader->releaseDecodedObjects();
        // The fixed prefix keeps the error from being empty, which is what makes ok() false.
        result.error = std::string(unreadable) + " " + failure.what();
    }
    return result;
}

} // namespace tessarel
