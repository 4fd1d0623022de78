#pragma once

#include <filesystem>

#include "platform/graphics/PdfCanvas.h"

namespace tessarel {

// A one-page Encapsulated PostScript picture (cairo's PostScript surface, level
// 3): the same drawing as PdfCanvas, fonts embedded as subsets, the bounding box
// the page size. Qt writes no PostScript, so every EPS is made here. A file
// picture appears under its name only when finish() succeeds (AtomicFile); a
// memory picture keeps its bytes for bytes(). newPage() does nothing.
class EpsCanvas : public PdfCanvas {
public:
    EpsCanvas(const std::filesystem::path& file, Size pageSize, Glyphs glyphs = Glyphs::EmbeddedFonts);
    explicit EpsCanvas(Size pageSize, Glyphs glyphs = Glyphs::EmbeddedFonts);
};

}  // namespace tessarel
