#pragma once

#include "platform/DecodeBudget.h"

#include <cstdint>
#include <span>
#include <string>

namespace tessarel {

// Refuses, before a property list is read (BinaryPropertyListReader) or parsed by
// the property-list library (which tests still compare against), what readers
// are not safe against, raising ArchiveError with the byte offset of the fault:
// - containers nested deeper than maximumDepth (its parser recurses once per level,
//   so a deep file overflows the stack, and checks each level against every level
//   above, so time grows with the square of the depth);
// - trees that would take more memory than the budget allows once expanded (the
//   library copies a container, a string or data once for every reference to it,
//   so a few shared containers make a tree far larger than the file);
// - strings holding a NUL character (the library aborts on them);
// - damage the library would only answer with "cannot parse": a trailer or offset
//   table out of range, an object offset outside the object data, an unknown
//   marker, lengths and entry counts running past the object data, references to
//   objects that do not exist, dictionary keys that are not strings, cycles.
// Only what the tree reaches from the top object is checked, as only that is parsed.
// Time is linear in the file's size; memory is linear in its object count plus
// the nesting depth.
class BinaryPropertyListCheck {
public:
    static constexpr int maximumDepth = 128;
    // What the library allocates for one node of the parsed tree (node, value and
    // child list), measured; strings and data add their bytes.
    static constexpr std::uint64_t nodeCost = 96;

    // The data must outlive the check; the budget is charged with the expanded tree.
    BinaryPropertyListCheck(std::span<const std::uint8_t> data, DecodeBudget& budget);

    void run();
    // Only the header's size and the trailer: what a reader needs to find its
    // objects at all (run begins with it).
    void checkTrailer();

private:
    struct Object;
    struct Frame;

    [[noreturn]] void fail(const std::string& message, std::uint64_t offset) const;
    template <unsigned width>
    void walk();
    Object objectAt(std::uint64_t index) const;
    std::uint64_t referenceAt(std::uint64_t offset) const;
    std::uint64_t ownCost(const Object& object) const;
    void refuseNulCharacter(const Object& object) const;

    std::span<const std::uint8_t> m_data;
    DecodeBudget& m_budget;
    std::uint64_t m_offsetSize = 0;
    std::uint64_t m_referenceSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_top = 0;
    std::uint64_t m_tableOffset = 0;
    std::uint64_t m_end = 0; // the trailer's first byte: object data ends before it
};

} // namespace tessarel
