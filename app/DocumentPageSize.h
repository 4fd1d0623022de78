#pragma once

namespace tessarel {

// A page size in points, as the document-size panel's fields give it
// (Controller::PageSize).
struct DocumentPageSize {
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace tessarel
