#pragma once

namespace tessarel {

// A described page's size and margins, in points.
struct PageData {
    float pageWidth = 0.0f;
    float pageHeight = 0.0f;
    float lMargin = 0.0f;
    float rMargin = 0.0f;
    float bMargin = 0.0f;
    float tMargin = 0.0f;
};

}  // namespace tessarel
