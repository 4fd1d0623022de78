/*
 * Stores a font's name, size and four flag bytes through a Coder, under keys or as a sequence of
 * typed values. The typed form wraps the name in a small binary record, a four-byte type and a
 * four-byte length before the text, so much of the code converts between UTF-8 and UTF-16. Typed
 * decoding keeps both the raw record and the name it gave; encoding compares the current name with
 * that one to choose between replaying the record and building a new one. Typed values carry no
 * keys, so both directions must handle them in the same order.
 */
#include "platform/archive/ArchivedFont.h"

#include "platform/archive/ArchivedString.h"
#include "platform/archive/Coder.h"

#include <utility>

namespace tessarel {

namespace {

constexpr std::uint32_t plistString8 = 5;
constexpr std::uint32_t plistString16 = 6;

void appendWord(std::vector<std::uint8_t>& out, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(word >> shift));
}

// The inverse of appendWord, lowest byte first. The caller must make sure that four bytes exist at
// the offset.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | bytes[offset + static_cast<std::size_t>(i)];
    return word;
}

// UTF-8 to UTF-16 code units; bytes that are not UTF-8 pass as Latin-1.
std::vector<char16_t> toUtf16(const std::string& text)
{
    std::vector<char16_t> units;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::uint32_t code = byte;
        // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot
        // start a sequence.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length > 1 && i + length <= text.size()) {
            // The mask keeps the lead byte's payload bits: 0x1f, 0x0f or 0x07 for two, three or
            // four bytes. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xe9.
            code = byte & (0x7f >> length);
            for (std::size_t k = 1; k < length; ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        } else {
            // Also taken when the end of the text cuts a sequence short. Stepping by one keeps a
            // length of 0 from stalling the loop.
            length = 1;
        }
        i += length;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xf600, which splits into 0x3d and 0x200 and so gives the pair D83D
            // DE00.
            code -= 0x10000;
            units.push_back(static_cast<char16_t>(0xd800 + (code >> 10)));
            units.push_back(static_cast<char16_t>(0xdc00 + (code & 0x3ff)));
        } else {
            units.push_back(static_cast<char16_t>(code));
        }
    }
    return units;
}

void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

} // namespace

ArchivedFont::ArchivedFont(std::string name, float size) : m_name(std::move(name)), m_size(size) {}

std::vector<std::uint8_t> ArchivedFont::namePropertyList(const std::string& name)
{
    std::vector<char16_t> units = toUtf16(name);
    std::vector<std::uint8_t> bytes;
    appendWord(bytes, plistString16);
    // Counts the byte-order mark but not the padding: a six-letter ASCII name has length 14 and
    // fills 22 bytes, padded to 24.
    appendWord(bytes, static_cast<std::uint32_t>(2 + 2 * units.size()));
    bytes.push_back(0xff);
    bytes.push_back(0xfe);
    for (char16_t unit : units) {
        bytes.push_back(static_cast<std::uint8_t>(unit));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}

std::string ArchivedFont::nameFromPropertyList(const std::vector<std::uint8_t>& bytes)
{
    // Covers both header words and keeps the subtraction below from wrapping.
    if (bytes.size() < 8)
        throw ArchiveError("font name property list is too short");
    std::uint32_t type = wordAt(bytes, 0);
    std::uint32_t length = wordAt(bytes, 4);
    if (length > bytes.size() - 8)
        throw ArchiveError("font name length " + std::to_string(length) + " runs past its property list");
    std::string name;
    if (type == plistString8) {
        // Each byte is taken as a code point, so E9 becomes the two UTF-8 bytes C3 A9.
        for (std::size_t i = 0; i < length; ++i)
            appendUtf8(name, bytes[8 + i]);
        return name;
    }
    if (type != plistString16 || length % 2 != 0)
        throw ArchiveError("font name property list of type " + std::to_string(type) + " is not a string");
    std::size_t position = 8;
    std::size_t end = 8 + length;
    // Text without a mark is read as little-endian. A mark is skipped and does not become part of
    // the name.
    bool bigEndian = false;
    if (length >= 2 && bytes[8] == 0xfe && bytes[9] == 0xff) {
        bigEndian = true;
        position += 2;
    } else if (length >= 2 && bytes[8] == 0xff && bytes[9] == 0xfe) {
        position += 2;
    }
    auto unitAt = [&](std::size_t at) {
        return bigEndian ? static_cast<std::uint32_t>(bytes[at] << 8 | bytes[at + 1])
                         : static_cast<std::uint32_t>(bytes[at + 1] << 8 | bytes[at]);
    };
    for (; position + 1 < end; position += 2) {
        std::uint32_t unit = unitAt(position);
        // A high half with no low half after it, or at the very end, falls through and is appended
        // alone as three bytes.
        if (unit >= 0xd800 && unit < 0xdc00 && position + 3 < end) {
            std::uint32_t low = unitAt(position + 2);
            if (low >= 0xdc00 && low < 0xe000) {
                appendUtf8(name, 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
                // Skips the low half; the loop's own step skips the high one.
                position += 2;
                continue;
            }
        }
        appendUtf8(name, unit);
    }
    return name;
}

void ArchivedFont::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        coder.encodeObjectForKey(std::make_shared<ArchivedString>(m_name), "NSName");
        coder.encodeDoubleForKey(m_size, "NSSize");
        std::int32_t packed = 0;
        // Flag i takes bits 8i to 8i + 7, so the default 0, 1, 0, 0 packs to 256. Without the
        // unsigned cast a negative flag would set all the bits above its own.
        for (std::size_t i = 0; i < m_flags.size(); ++i)
            packed |= static_cast<std::int32_t>(static_cast<std::uint8_t>(m_flags[i])) << (8 * i);
        coder.encodeIntForKey(packed, "NSfFlags");
        return;
    }
    // Replaying keeps forms that namePropertyList does not produce, such as 8-bit or big-endian
    // text. The empty test matters for a font never read this way: an empty name would equal the
    // empty m_nameRead.
    coder.encodeBytes(m_name == m_nameRead && !m_nameBytesRead.empty() ? m_nameBytesRead : namePropertyList(m_name));
    coder.encodeValuesOfObjCTypes("f", m_size);
    for (std::int8_t flag : m_flags)
        coder.encodeValuesOfObjCTypes("c", flag);
}

void ArchivedFont::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        auto name = coder.decodeObjectOfClassForKey<ArchivedString>("NSName");
        m_name = name ? name->string() : std::string();
        m_size = static_cast<float>(coder.decodeDoubleForKey("NSSize"));
        std::int32_t packed = coder.decodeIntForKey("NSfFlags");
        for (std::size_t i = 0; i < m_flags.size(); ++i)
            m_flags[i] = static_cast<std::int8_t>(packed >> (8 * i));
        return;
    }
    m_nameBytesRead = coder.decodeBytes();
    m_name = nameFromPropertyList(m_nameBytesRead);
    m_nameRead = m_name;
    coder.decodeValuesOfObjCTypes("f", m_size);
    for (std::int8_t& flag : m_flags)
        coder.decodeValuesOfObjCTypes("c", flag);
}

} // namespace tessarel
