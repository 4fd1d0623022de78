#pragma once

#include <cstdint>
#include <vector>

namespace tessarel {

// Writes a property-list tree (ours, or the plist library's) as a binary property list
// ("bplist00"). The library's own writer finds the objects already written in
// a table of a fixed 4096 buckets, so its time grows with the square of the
// object count past a few thousand objects: a large score's keyed archive of
// millions of objects took minutes. This writer gives the same bytes (same
// object order, the same sharing of equal numbers, strings, keys and
// references, the same integer and reference widths) with hashed tables of
// its own, in time linear in the objects.
struct PropertyListNode;

class BinaryPropertyListWriter {
public:
    static std::vector<std::uint8_t> write(const PropertyListNode& root);
    // root is a plist_t; throws ArchiveError for a node kind it cannot write.
    static std::vector<std::uint8_t> write(void* root);
};

}  // namespace tessarel
