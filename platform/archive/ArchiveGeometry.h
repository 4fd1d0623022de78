#pragma once

namespace tessarel {

// The archive's point, size and rectangle: single-precision, as the platform's
// rectangle encoding stores them.
struct ArchivePoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ArchivePoint&) const = default;
};

struct ArchiveSize {
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const ArchiveSize&) const = default;
};

struct ArchiveRect {
    ArchivePoint origin;
    ArchiveSize size;
    bool operator==(const ArchiveRect&) const = default;
};

} // namespace tessarel
