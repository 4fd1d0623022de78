#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

// The program's own pasteboard form: a typed-stream archive whose root is the
// copied list itself, an array of score objects in selection order, each in the
// form it takes while cutting, copying or deleting. Nothing else is written: no
// count, no score name, no source position.
//
// The bytes come from outside (another program may have put anything under our
// type), so they are read as a score file is: through the checked typed-stream
// reader with a decode budget of their size. Damage of any kind gives an error
// that says what was wrong, never a half-read list.
class PasteboardArchive {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    struct Decoded {
        ImageList images;
        // Empty when the list was read.
        std::string error;
        bool ok() const { return error.empty(); }
    };

    // What a reader is told before the reason.
    static constexpr const char* unreadable = "The music on the pasteboard cannot be read:";

    static std::vector<std::uint8_t> encode(const ImageList& images);
    // activity: the paste running (Activity::InsertPaste or Activity::ExactPaste),
    // which decides which links the objects keep.
    static Decoded decode(std::span<const std::uint8_t> bytes, int32_t activity);
};

} // namespace tessarel
