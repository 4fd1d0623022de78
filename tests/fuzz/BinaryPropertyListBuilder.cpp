/*
 * Collects encoded objects in order and, at the end, joins them into one file, taking each offset
 * from where its object lands. References and the top number are written as given, even where no
 * such object exists.
 */
#include "tests/fuzz/BinaryPropertyListBuilder.h"

namespace tessarel::hostile {

std::size_t BinaryPropertyListBuilder::add(Bytes object)
{
    m_objects.push_back(std::move(object));
    return m_objects.size() - 1;
}

std::size_t BinaryPropertyListBuilder::addContainer(std::uint8_t type, const std::vector<std::uint64_t>& references)
{
    // A dictionary counts pairs, so four references give 0xd2; an odd one out is still written but
    // not counted.
    Bytes object = marker(type, type == 0xd ? references.size() / 2 : references.size());
    for (std::uint64_t reference : references)
        appendReference(object, reference);
    return add(std::move(object));
}

BinaryPropertyListBuilder::Bytes BinaryPropertyListBuilder::marker(std::uint8_t type, std::uint64_t length)
{
    if (length < 15)
        return {static_cast<std::uint8_t>(type << 4 | length)};
    // Low bits of 15 announce a separate length, so 15 itself needs this form; 0x13 opens an
    // eight-byte integer.
    Bytes bytes = {static_cast<std::uint8_t>(type << 4 | 0x0f), 0x13};
    appendBigEndian(bytes, length, 8);
    return bytes;
}

void BinaryPropertyListBuilder::appendReference(Bytes& bytes, std::uint64_t object) const
{
    appendBigEndian(bytes, object, m_referenceSize);
}

void BinaryPropertyListBuilder::appendBigEndian(Bytes& bytes, std::uint64_t value, int width)
{
    // Highest byte first; a narrow width drops the upper bytes, so 300 in one byte becomes 44.
    for (int i = width - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

BinaryPropertyListBuilder::Bytes BinaryPropertyListBuilder::bytes(std::uint64_t top) const
{
    constexpr int offsetSize = 8;
    Bytes file = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint64_t> offsets;
    for (const Bytes& object : m_objects) {
        offsets.push_back(file.size());
        file.insert(file.end(), object.begin(), object.end());
    }
    const std::uint64_t table = file.size();
    for (std::uint64_t offset : offsets)
        appendBigEndian(file, offset, offsetSize);
    // Trailer fields total 32 bytes, which readers locate from the file's end.
    file.insert(file.end(), 6, 0);
    file.push_back(offsetSize);
    file.push_back(static_cast<std::uint8_t>(m_referenceSize));
    appendBigEndian(file, m_objects.size(), 8);
    appendBigEndian(file, top, 8);
    appendBigEndian(file, table, 8);
    return file;
}

}  // namespace tessarel::hostile
