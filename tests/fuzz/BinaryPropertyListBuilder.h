#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarel::hostile {

// Binary property lists put together object by object, damage included: each
// object is given as its encoded bytes, references as object numbers of the
// chosen width; offsets are 8 bytes wide.
class BinaryPropertyListBuilder {
public:
    using Bytes = std::vector<std::uint8_t>;

    explicit BinaryPropertyListBuilder(int referenceSize = 1) : m_referenceSize(referenceSize) {}

    // Adds an object; answers its number.
    std::size_t add(Bytes object);
    // A container's marker (type 0xa array, 0xd dictionary...) and its references.
    std::size_t addContainer(std::uint8_t type, const std::vector<std::uint64_t>& references);

    // A marker of type with its length, the length following as an integer from 15 on.
    static Bytes marker(std::uint8_t type, std::uint64_t length);
    void appendReference(Bytes& bytes, std::uint64_t object) const;
    static void appendBigEndian(Bytes& bytes, std::uint64_t value, int width);

    // The file: header, objects from byte 8 on in order, offset table, trailer.
    Bytes bytes(std::uint64_t top) const;

private:
    int m_referenceSize;
    std::vector<Bytes> m_objects;
};

}  // namespace tessarel::hostile
