// Fuzz target: the program's own music on the pasteboard, which any program may
// have written. The payload is read as each paste reads it (re-entering and
// exact) and the decoded list goes through the relinking a paste does before it
// places anything. Any input must end in a list or an error message.

#include "editing/clipboard/EditorPaste.h"
#include "editing/clipboard/PasteboardArchive.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "platform/archive/Archivable.h"
#include "tests/fuzz/FuzzTarget.h"

#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::span<const std::uint8_t> input(data, size);
    for (const int32_t activity : { static_cast<int32_t>(InsertPaste), static_cast<int32_t>(ExactPaste) }) {
        PasteboardArchive::Decoded decoded = PasteboardArchive::decode(input, activity);
        if (!decoded.ok())
            continue;
        if (activity == ExactPaste) {
            EditorPaste::recreateTies(decoded.images);
            EditorPaste::ImageList chorded;
            EditorPaste::buildChords(decoded.images, chorded);
            EditorPaste::recreateBeams(chorded);
            EditorPaste::recreateTuplets(chorded);
            decoded.images.insert(decoded.images.end(), chorded.begin(), chorded.end());
        } else {
            decoded.images = EditorPaste::prepareForPaste(std::move(decoded.images));
        }
        // Decoded graphs may hold cycles; they are let go as a paste drops them.
        for (const auto& image : decoded.images)
            if (image)
                image->releaseReferences();
    }
    return 0;
}
