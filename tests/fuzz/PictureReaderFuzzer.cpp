// Fuzz target: pictures from outside bytes, as a drop or a paste brings them.
// Qt's image readers run under the decode budget: any input must end in a
// picture or a refusal with a reason, never in memory far beyond its size; a
// picture read must write out as PNG and read back at its size.

#include "model/graphics/LMImportGraphic.h"
#include "platform/qt/QtPictureReader.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const QtPictureReader& reader = QtPictureReader::shared();
    const std::span<const std::uint8_t> input(data, size);
    (void)reader.bitmapSize(input);
    std::string error;
    if (auto image = reader.readBitmap(input, &error)) {
        if (image->isEmpty())
            std::abort();
        const std::vector<std::uint8_t> png = reader.pngOf(*image, image->width(), image->height());
        const auto again = reader.readBitmap(png, nullptr);
        if (!again || again->width() != image->width() || again->height() != image->height())
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    // The picture object takes the same bytes as pasted data, of any kind.
    if (auto picture = LMImportGraphic::initWithPasteboard(std::vector<std::uint8_t>(input.begin(), input.end()), &reader)) {
        if (picture->image() == nullptr || !(picture->originalSize().width > 0) || !(picture->originalSize().height > 0))
            std::abort();
    }
    return 0;
}
