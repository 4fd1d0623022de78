/*
 * Lays pages out from left to right by a running sum of their widths.
 */
#include "interaction/panels/PagePreviewLayout.h"

namespace tessarel {

PagePreviewLayout PagePreviewLayout::displayPreview(const std::vector<Size>& pageSizes)
{
    PagePreviewLayout layout;
    if (pageSizes.empty())
        return layout;
    const Size first = pageSizes.front();
    // Three pages 600 wide start at 0, 600 and 1200 in a preview 1800 wide.
    layout.previewSize = {static_cast<double>(pageSizes.size()) * first.width, first.height};
    double x = 0.0;
    for (const Size& page : pageSizes) {
        layout.pageOrigins.push_back({x, 0.0});
        x += page.width;
    }
    return layout;
}

}  // namespace tessarel
