#pragma once

#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

// Where the page preview puts a score's pages: side by side, in order, each
// at the x where the one before it ended. The preview's width is the page
// count times the first page's width and its height the first page's height.
struct PagePreviewLayout {
    Size previewSize;
    std::vector<Point> pageOrigins;

    // The pages' frame sizes in order; an empty list gives an empty preview.
    static PagePreviewLayout displayPreview(const std::vector<Size>& pageSizes);
};

}  // namespace tessarel
