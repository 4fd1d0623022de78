#include "platform/archive/BinaryPropertyListCheck.h"

#include "platform/archive/ArchiveError.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

namespace tessarel {

namespace {

constexpr std::uint64_t headerSize = 8; // "bplist00"
constexpr std::uint64_t trailerSize = 32;

// The high nibble of an object's marker.
enum Type : std::uint8_t {
    singleton = 0x0,
    integer = 0x1,
    real = 0x2,
    date = 0x3,
    data = 0x4,
    asciiString = 0x5,
    unicodeString = 0x6,
    uid = 0x8,
    array = 0xa,
    set = 0xc,
    dictionary = 0xd,
};

const char* nameOf(std::uint8_t type)
{
    switch (type) {
    case integer: return "integer";
    case real: return "real";
    case date: return "date";
    case data: return "data";
    case asciiString:
    case unicodeString: return "string";
    case uid: return "UID";
    case array: return "array";
    case set: return "set";
    case dictionary: return "dictionary";
    default: return "object";
    }
}

bool isContainer(std::uint8_t type)
{
    return type == array || type == set || type == dictionary;
}

bool isString(std::uint8_t type)
{
    return type == asciiString || type == unicodeString;
}

std::uint64_t bigEndian(std::span<const std::uint8_t> bytes)
{
    // References and offsets of one to three bytes are most of what is read.
    switch (bytes.size()) {
    case 1: return bytes[0];
    case 2: return (std::uint64_t {bytes[0]} << 8) | bytes[1];
    case 3: return (std::uint64_t {bytes[0]} << 16) | (std::uint64_t {bytes[1]} << 8) | bytes[2];
    default: break;
    }
    std::uint64_t value = 0;
    for (std::uint8_t byte : bytes)
        value = (value << 8) | byte;
    return value;
}

std::string hexByte(std::uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(byte));
    return text;
}

enum State : std::uint8_t { unseen, open, done };

} // namespace

struct BinaryPropertyListCheck::Object {
    std::uint64_t index = 0;
    std::uint64_t offset = 0;
    std::uint8_t type = 0;
    std::uint64_t length = 0; // entries of a container, bytes or UTF-16 units of a string or data
    std::uint64_t start = 0;  // the first byte after the marker and its length

    std::string describe() const
    {
        return std::string(nameOf(type)) + " (object " + std::to_string(index) + ")";
    }
    std::uint64_t references() const { return type == dictionary ? 2 * length : isContainer(type) ? length : 0; }
};

struct BinaryPropertyListCheck::Frame {
    Object object;
    std::uint64_t next = 0; // the next reference to follow
};

BinaryPropertyListCheck::BinaryPropertyListCheck(std::span<const std::uint8_t> data, DecodeBudget& budget)
    : m_data(data), m_budget(budget)
{
}

void BinaryPropertyListCheck::fail(const std::string& message, std::uint64_t offset) const
{
    throw ArchiveError("binary property list: " + message, static_cast<std::size_t>(offset));
}

std::uint64_t BinaryPropertyListCheck::referenceAt(std::uint64_t offset) const
{
    return bigEndian(m_data.subspan(offset, m_referenceSize));
}

BinaryPropertyListCheck::Object BinaryPropertyListCheck::objectAt(std::uint64_t index) const
{
    const std::uint64_t entryAt = m_tableOffset + index * m_offsetSize;
    Object object;
    object.index = index;
    object.offset = bigEndian(m_data.subspan(entryAt, m_offsetSize));
    if (object.offset < headerSize || object.offset >= m_end)
        fail("object " + std::to_string(index) + " has offset " + std::to_string(object.offset) +
                 ", outside the object data",
             entryAt);
    const std::uint8_t marker = m_data[object.offset];
    object.type = marker >> 4;
    object.length = marker & 0x0f;
    object.start = object.offset + 1;
    const std::uint64_t left = m_end - object.start;

    auto unknownMarker = [&] {
        fail("object " + std::to_string(index) + " has the unknown marker " + hexByte(marker), object.offset);
    };
    // Lengths of 15 and more follow the marker as an integer object.
    if (object.length == 0x0f && object.type != singleton && object.type != integer && object.type != real &&
        object.type != date && object.type != uid) {
        const std::uint8_t lengthMarker = left > 0 ? m_data[object.start] : 0;
        const std::uint64_t widthCode = lengthMarker & 0x0f;
        if ((lengthMarker >> 4) != integer || widthCode > 3)
            fail(object.describe() + " has a damaged length", object.offset);
        const std::uint64_t width = std::uint64_t{1} << widthCode;
        if (1 + width > left)
            fail(object.describe() + " has a length running past the object data", object.offset);
        object.length = bigEndian(m_data.subspan(object.start + 1, width));
        object.start += 1 + width;
    }

    // Bytes after the marker that the object's own value takes, in units.
    std::uint64_t units = 0;
    std::uint64_t unit = 1;
    switch (object.type) {
    case singleton:
        if (object.length != 0 && object.length != 8 && object.length != 9)
            unknownMarker();
        break;
    case integer:
        if (object.length > 4)
            unknownMarker();
        units = std::uint64_t{1} << object.length;
        break;
    case real:
        if (object.length != 2 && object.length != 3)
            unknownMarker();
        units = std::uint64_t{1} << object.length;
        break;
    case date:
        if (object.length != 3)
            unknownMarker();
        units = 8;
        break;
    case uid:
        units = object.length + 1;
        break;
    case data:
    case asciiString:
        units = object.length;
        break;
    case unicodeString:
        units = object.length;
        unit = 2;
        break;
    case array:
    case set:
        units = object.length;
        unit = m_referenceSize;
        break;
    case dictionary:
        // A key and a value reference each.
        units = object.length;
        unit = 2 * m_referenceSize;
        break;
    default:
        unknownMarker();
    }
    if (units > (m_end - object.start) / unit) {
        const char* what = isContainer(object.type) ? " entries" : object.type == unicodeString ? " characters" : " bytes";
        fail(object.describe() + " claims " + std::to_string(units) + what + ", more than the " +
                 std::to_string(m_end - object.start) + " bytes before the trailer hold",
             object.offset);
    }
    return object;
}

std::uint64_t BinaryPropertyListCheck::ownCost(const Object& object) const
{
    switch (object.type) {
    case data:
        return nodeCost + object.length;
    case asciiString:
        return nodeCost + object.length + 1;
    case unicodeString:
        // Converted to UTF-8 in a buffer of four bytes a character.
        return nodeCost + 4 * (object.length + 1);
    default:
        return nodeCost;
    }
}

void BinaryPropertyListCheck::refuseNulCharacter(const Object& object) const
{
    if (!isString(object.type))
        return;
    const std::uint64_t unit = object.type == asciiString ? 1 : 2;
    for (std::uint64_t k = 0; k < object.length; ++k) {
        const std::uint64_t at = object.start + unit * k;
        if (m_data[at] == 0 && (unit == 1 || m_data[at + 1] == 0))
            fail(object.describe() + " holds a NUL character", object.offset);
    }
}

void BinaryPropertyListCheck::run()
{
    checkTrailer();
    switch (m_referenceSize) {
    case 1: walk<1>(); break;
    case 2: walk<2>(); break;
    case 3: walk<3>(); break;
    case 4: walk<4>(); break;
    default: walk<0>(); break;
    }
}

void BinaryPropertyListCheck::checkTrailer()
{
    if (m_data.size() < headerSize + trailerSize)
        fail("too short", m_data.size());
    m_end = m_data.size() - trailerSize;
    std::span<const std::uint8_t> trailer = m_data.last(trailerSize);
    m_offsetSize = trailer[6];
    m_referenceSize = trailer[7];
    m_count = bigEndian(trailer.subspan(8, 8));
    m_top = bigEndian(trailer.subspan(16, 8));
    m_tableOffset = bigEndian(trailer.subspan(24, 8));
    if (m_offsetSize < 1 || m_offsetSize > 8 || m_referenceSize < 1 || m_referenceSize > 8)
        fail("the trailer's offset size " + std::to_string(m_offsetSize) + " or reference size " +
                 std::to_string(m_referenceSize) + " is not 1 to 8 bytes",
             m_end + 6);
    if (m_tableOffset < headerSize || m_tableOffset > m_end || m_count > (m_end - m_tableOffset) / m_offsetSize)
        fail("the offset table of " + std::to_string(m_count) + " objects at byte " + std::to_string(m_tableOffset) +
                 " does not lie between the header and the trailer",
             m_end + 8);
    if (m_top >= m_count)
        fail("the top object " + std::to_string(m_top) + " is not among the " + std::to_string(m_count) + " objects",
             m_end + 16);
}

template <unsigned width>
void BinaryPropertyListCheck::walk()
{
    // The tree is walked depth first with a stack of its own, each object's
    // references followed on its first visit only; size holds the expanded cost of
    // every object finished, so a shared one is added, not walked again.
    const std::uint64_t limit = m_budget.limit() - m_budget.spent();
    // Per object, whether it was entered, whether it is still open (on the stack)
    // and its kind, in one byte: a large list's millions of references each look
    // it up, and one table of bytes stays in the cache where three did not. Keys
    // are shared, and a dictionary's key is then known to be a string without
    // reading its marker again.
    constexpr std::uint8_t seen = 0x80;
    constexpr std::uint8_t opened = 0x40;
    std::vector<std::uint8_t> info(m_count, 0);
    // Written when its object is entered, before it is ever read: left unset
    // until then (a large list's table is megabytes that need no clearing).
    const std::unique_ptr<std::uint64_t[]> size = std::make_unique_for_overwrite<std::uint64_t[]>(m_count);
    std::vector<Frame> stack;
    const std::uint8_t* const bytes = m_data.data();
    // References of one to four bytes (width 0: any other) are read without a loop.
    const auto reference = [&](std::uint64_t offset) -> std::uint64_t {
        const std::uint8_t* at = bytes + offset;
        if constexpr (width == 1)
            return at[0];
        else if constexpr (width == 2)
            return (std::uint64_t {at[0]} << 8) | at[1];
        else if constexpr (width == 3)
            return (std::uint64_t {at[0]} << 16) | (std::uint64_t {at[1]} << 8) | at[2];
        else if constexpr (width == 4)
            return (std::uint64_t {at[0]} << 24) | (std::uint64_t {at[1]} << 16) | (std::uint64_t {at[2]} << 8) | at[3];
        else
            return referenceAt(offset);
    };

    auto addTo = [&](const Object& parent, std::uint64_t cost) {
        std::uint64_t& total = size[parent.index];
        total = std::min(limit + 1, total + cost);
        if (total > limit)
            fail("expands far beyond its size: " +
                     m_budget.refusal(parent.describe() + " with the containers it shares"),
                 parent.offset);
    };
    // Visits an object for the first time; answers it, unfinished when it is a container.
    auto enter = [&](std::uint64_t index) {
        Object object = objectAt(index);
        info[index] = static_cast<std::uint8_t>(seen | object.type);
        refuseNulCharacter(object);
        size[index] = std::min(limit + 1, ownCost(object));
        if (!isContainer(object.type))
            return object;
        if (stack.size() >= static_cast<std::size_t>(maximumDepth))
            fail(object.describe() + " is nested deeper than " + std::to_string(maximumDepth) + " levels",
                 object.offset);
        info[index] |= opened;
        stack.push_back({object, 0});
        return object;
    };

    const Object top = enter(m_top);
    const std::uint64_t referenceSize = m_referenceSize;
    while (!stack.empty()) {
        // A container's references are followed in one run until one leads into a
        // container not met before (a large list holds millions of references).
        // Its expanded size is summed in a local until the run ends: no child
        // is its parent (that one is open, a cycle), so none changes it meanwhile.
        const std::size_t level = stack.size() - 1;
        const Object parent = stack[level].object;
        const std::uint64_t references = parent.references();
        const std::uint64_t keyCount = parent.type == dictionary ? parent.length : 0;
        std::uint64_t k = stack[level].next;
        std::uint64_t total = size[parent.index];
        bool descended = false;
        // The k-th reference of the container, refused where it points past the objects.
        const auto childAt = [&](std::uint64_t at, std::uint64_t& referenceOffset) {
            referenceOffset = parent.start + at * referenceSize;
            const std::uint64_t child = reference(referenceOffset);
            if (child >= m_count)
                fail("a reference in " + parent.describe() + " to object " + std::to_string(child) +
                         " points past the " + std::to_string(m_count) + " objects",
                     referenceOffset);
            return child;
        };
        // A dictionary's keys first: strings, so none is a container to descend into.
        for (; k < keyCount; ++k) {
            std::uint64_t referenceOffset = 0;
            const std::uint64_t child = childAt(k, referenceOffset);
            const std::uint8_t childInfo = info[child];
            if (!isString(childInfo == 0 ? objectAt(child).type : childInfo & 0x0f))
                fail("a key of " + parent.describe() + " is not a string", referenceOffset);
            if (childInfo == 0)
                enter(child);
            total += size[child];
            if (total > limit) [[unlikely]] {
                size[parent.index] = std::min(limit + 1, total);
                addTo(parent, 0);
            }
        }
        for (; k < references; ++k) {
            std::uint64_t referenceOffset = 0;
            const std::uint64_t child = childAt(k, referenceOffset);
            const std::uint8_t childInfo = info[child];
            if (childInfo & opened)
                fail(parent.describe() + " contains itself", referenceOffset);
            // Entering a container puts it on the stack: its size joins the parent's when it is done.
            if (childInfo == 0 && isContainer(enter(child).type)) {
                descended = true;
                ++k;
                break;
            }
            // Each size is at most limit + 1, so the sum cannot wrap before it is capped.
            total += size[child];
            if (total > limit) [[unlikely]] {
                size[parent.index] = std::min(limit + 1, total);
                addTo(parent, 0);
            }
        }
        size[parent.index] = total;
        if (descended) {
            stack[level].next = k;
            continue;
        }
        info[parent.index] &= static_cast<std::uint8_t>(~opened);
        stack.pop_back();
        if (!stack.empty())
            addTo(stack.back().object, size[parent.index]);
    }
    if (!m_budget.charge(size[top.index]))
        fail(m_budget.refusal("the parsed tree"), top.offset);
}

} // namespace tessarel
