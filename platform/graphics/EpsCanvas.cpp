/*
 * Both constructors forward to PdfCanvas with the EncapsulatedPostScript argument; the one without
 * a file passes nullopt as the path.
 */
#include "platform/graphics/EpsCanvas.h"

namespace tessarel {

EpsCanvas::EpsCanvas(const std::filesystem::path& file, Size pageSize, Glyphs glyphs)
    : PdfCanvas(std::optional<std::filesystem::path>(file), pageSize, glyphs, EncapsulatedPostScript {})
{
}

EpsCanvas::EpsCanvas(Size pageSize, Glyphs glyphs)
    : PdfCanvas(std::nullopt, pageSize, glyphs, EncapsulatedPostScript {})
{
}

}  // namespace tessarel
