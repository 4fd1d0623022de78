/*
 * Turns object numbers into typed values straight from the bytes of a binary property list. The
 * constructor has the trailer checked, then loads the sizes and offsets that each later lookup
 * computes with, so no lookup may come before it. A lookup goes through a small table of recent
 * objects; on a miss, read follows the offset table to the marker, decodes it and proves that the
 * value's bytes end before the trailer. The accessors rely on that proof and only test the kind.
 * Building a tree repeats the same steps recursively, charging a budget as it goes.
 */
#include "platform/archive/BinaryPropertyListReader.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/BinaryPropertyListCheck.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace tessarel {

namespace {

// Counted back from the end of the data, this gives m_end, the base of the trailer fields and the
// upper bound for object bytes.
constexpr std::uint64_t bplistReaderTrailerSize = 32;

// Serves error messages only. The switch has no default, so a compiler can warn when a new Kind
// lacks a name; the last return covers values outside the enumeration.
const char* bplistReaderKindName(BinaryPropertyListReader::Kind kind)
{
    using Kind = BinaryPropertyListReader::Kind;
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return "boolean";
    case Kind::Integer: return "integer";
    case Kind::Real: return "real";
    case Kind::Date: return "date";
    case Kind::Data: return "data";
    case Kind::String: return "string";
    case Kind::Uid: return "UID";
    case Kind::Array: return "array";
    case Kind::Set: return "set";
    case Kind::Dictionary: return "dictionary";
    }
    return "object";
}

// Appends one code point in one to four bytes, six bits to each byte after the first: 0x20AC
// becomes E2 82 AC. Surrogates are not refused here, so the caller must have joined or replaced
// them.
void bplistReaderAppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Four characters and the closing NUL fit the buffer for any byte.
std::string bplistReaderHex(std::uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(byte));
    return text;
}

// Reads width bytes, highest first, without any bounds check: the caller must know that they lie
// in the buffer. Values may start at any address, hence memcpy instead of a cast to a wider
// pointer.
std::uint64_t bplistReaderRead(const std::uint8_t* at, std::uint64_t width)
{
    switch (width) {
    case 1: return at[0];
    case 2: return (std::uint64_t {at[0]} << 8) | at[1];
    case 3: return (std::uint64_t {at[0]} << 16) | (std::uint64_t {at[1]} << 8) | at[2];
    case 4: {
        std::uint32_t value;
        std::memcpy(&value, at, 4);
        return __builtin_bswap32(value);
    }
    case 8: {
        std::uint64_t value;
        std::memcpy(&value, at, 8);
        return __builtin_bswap64(value);
    }
    // Takes the odd widths such as 5, 6 or 7. Beyond eight bytes the earlier ones are shifted out
    // and the low eight remain.
    default: {
        std::uint64_t value = 0;
        for (std::uint64_t i = 0; i < width; ++i)
            value = (value << 8) | at[i];
        return value;
    }
    }
}

}  // namespace

// The path for references of four bytes or more, kept out of line so that the inlined operator
// stays small.
BinaryPropertyListReader::Ref BinaryPropertyListReader::References::wide(const std::uint8_t* at) const
{
    return bplistReaderRead(at, m_width);
}

BinaryPropertyListReader::BinaryPropertyListReader(std::span<const std::uint8_t> data, DecodeBudget& budget)
    : BinaryPropertyListReader(data, budget, Check::Whole)
{
}

BinaryPropertyListReader::BinaryPropertyListReader(std::span<const std::uint8_t> data, DecodeBudget& budget,
                                                   Check check)
    : m_data(data)
{
    // The check charges the budget for the expanded tree, but the reader builds no tree. Noting
    // the amount spent beforehand lets exactly the check's share be given back, while the budget's
    // limit still applies during the check.
    const std::uint64_t before = budget.spent();
    BinaryPropertyListCheck checking(data, budget);
    if (check == Check::Whole)
        checking.run();
    else
        checking.checkTrailer();
    budget.refund(budget.spent() - before);
    // The check has refused a trailer or offset table out of range.
    m_end = m_data.size() - bplistReaderTrailerSize;
    // The lookups use these fields as they stand, to compute table positions and to divide by the
    // entry size, so they may be loaded only after the check has passed.
    m_offsetSize = m_data[m_end + 6];
    m_referenceSize = m_data[m_end + 7];
    m_count = bigEndian(m_end + 8, 8);
    m_top = bigEndian(m_end + 16, 8);
    m_tableOffset = bigEndian(m_end + 24, 8);
    // Doubles up to the first power of two that holds all objects, but no further than 4096: 5
    // objects get 16 slots, 1000 get 1024, a million get 4096. The mask below works only with a
    // power of two.
    std::size_t recent = 16;
    while (recent < 4096 && recent < m_count)
        recent *= 2;
    RecentObject none;
    // An Object's ref starts as 0, so without this an unused slot would pass for object 0 already
    // read.
    none.object.ref = ~Ref {0};
    m_recent.assign(recent, none);
    m_recentMask = recent - 1;
}

// Callers count on this not returning: the code after a failed test runs on as if the test had
// passed.
void BinaryPropertyListReader::fail(const std::string& message, std::uint64_t offset) const
{
    throw ArchiveError("binary property list: " + message, static_cast<std::size_t>(offset));
}

// Does no bounds check; offset + width must already be known to lie within m_data.
std::uint64_t BinaryPropertyListReader::bigEndian(std::uint64_t offset, std::uint64_t width) const
{
    return bplistReaderRead(m_data.data() + offset, width);
}

// Decodes one object from its marker, past the recent objects. It leaves start and length such
// that the whole value lies before the trailer, which the accessors depend on. References inside a
// container are not followed or tested; a bad one raises when that object is itself asked for.
BinaryPropertyListReader::Object BinaryPropertyListReader::read(Ref object) const
{
    if (object >= m_count)
        fail("a reference to object " + std::to_string(object) + " points past the " + std::to_string(m_count) +
                 " objects",
             m_end + 8);
    // With object below m_count, the entry lies inside the table. For a table at 100 with two-byte
    // entries, object 3 has its entry at 106.
    const std::uint64_t entryAt = m_tableOffset + object * m_offsetSize;
    Object result;
    result.ref = object;
    result.offset = bigEndian(entryAt, m_offsetSize);
    // The first 8 bytes are the header. An offset below m_end also keeps start at or below m_end,
    // so the subtractions m_end - result.start further down can't wrap.
    if (result.offset < 8 || result.offset >= m_end)
        fail("object " + std::to_string(object) + " has offset " + std::to_string(result.offset) +
                 ", outside the object data",
             entryAt);
    // The high nibble selects the type; the low one holds a size, a length or, for null and
    // booleans, the value itself.
    const std::uint8_t marker = m_data[result.offset];
    result.low = marker & 0x0f;
    result.length = result.low;
    result.start = result.offset + 1;
    const auto unknown = [&] {
        fail("object " + std::to_string(object) + " has the unknown marker " + bplistReaderHex(marker), result.offset);
    };
    // Bytes after the marker the value takes: count units of unit bytes.
    std::uint64_t count = 0;
    std::uint64_t unit = 1;
    bool counted = false;
    switch (marker >> 4) {
    case 0x0:
        // These values need no bytes after the marker. count stays 0, so the bounds test passes
        // even when the marker is the last byte before the trailer.
        if (result.low == 0)
            result.kind = Kind::Null;
        else if (result.low == 8 || result.low == 9)
            result.kind = Kind::Boolean;
        else
            unknown();
        break;
    case 0x1:
        // The low nibble is a power of two: 0x10 is followed by one byte, 0x12 by four, 0x14 by
        // sixteen.
        if (result.low > 4)
            unknown();
        result.kind = Kind::Integer;
        count = std::uint64_t {1} << result.low;
        break;
    case 0x2:
        if (result.low != 2 && result.low != 3)
            unknown();
        result.kind = Kind::Real;
        count = std::uint64_t {1} << result.low;
        break;
    case 0x3:
        if (result.low != 3)
            unknown();
        result.kind = Kind::Date;
        count = 8;
        break;
    case 0x4:
        result.kind = Kind::Data;
        counted = true;
        break;
    case 0x5:
        result.kind = Kind::String;
        counted = true;
        break;
    case 0x6:
        result.kind = Kind::String;
        counted = true;
        // The length counts UTF-16 units, not bytes: marker 0x63 means three units in six bytes.
        unit = 2;
        break;
    case 0x8:
        result.kind = Kind::Uid;
        // The nibble stores the byte count less one, so 0x80 has one byte and 0x87 eight, the most
        // that bits can hold.
        count = result.low + 1u;
        if (count > 8)
            fail("object " + std::to_string(object) + " is a UID of more than eight bytes", result.offset);
        break;
    case 0xa:
        result.kind = Kind::Array;
        counted = true;
        unit = m_referenceSize;
        break;
    case 0xc:
        result.kind = Kind::Set;
        counted = true;
        unit = m_referenceSize;
        break;
    case 0xd:
        result.kind = Kind::Dictionary;
        counted = true;
        // Each entry takes two references, one for its key and one for its value.
        unit = 2 * m_referenceSize;
        break;
    default:
        unknown();
    }
    if (counted) {
        // A nibble of 15 is no length but a sign that one follows. In 5f 11 01 00 the length
        // marker 0x11 gives width 2 and length 256, and start moves on by three bytes to the text.
        if (result.low == 0x0f) {
            // The length follows as an integer object of 1, 2, 4 or 8 bytes.
            const std::uint8_t lengthMarker = result.start < m_end ? m_data[result.start] : 0;
            const std::uint64_t width = std::uint64_t {1} << (lengthMarker & 0x03);
            // Only 0x10 to 0x13 pass the mask. When no byte is left before the trailer,
            // lengthMarker is 0 and fails here too.
            if ((lengthMarker & 0xfc) != 0x10 || 1 + width > m_end - result.start)
                fail(std::string(bplistReaderKindName(result.kind)) + " (object " + std::to_string(object) +
                         ") has a damaged length",
                     result.offset);
            result.length = bigEndian(result.start + 1, width);
            result.start += 1 + width;
        }
        count = result.length;
    }
    // Divides rather than multiplies because a claimed length can be any 64-bit number: 2^63 units
    // of two bytes would wrap to 0 and pass. With 10 bytes left and a unit of 4, two entries are
    // accepted and three refused.
    if (count > (m_end - result.start) / unit)
        fail(std::string(bplistReaderKindName(result.kind)) + " (object " + std::to_string(object) + ") claims " +
                 std::to_string(count) + " units of " + std::to_string(unit) + " bytes, more than the " +
                 std::to_string(m_end - result.start) + " bytes before the trailer hold",
             result.offset);
    result.utf16 = marker >> 4 == 0x6;
    // The value itself, now that its bytes are known to lie before the trailer.
    switch (result.kind) {
    case Kind::Boolean:
        result.bits = result.low == 9 ? 1 : 0;
        break;
    // Shorter integers are zero-extended: 10 ff gives 255. Eight bytes of ff set all the bits,
    // which is -1 once the caller takes them as signed.
    case Kind::Integer:
        // Sixteen-byte integers: the low eight bytes.
        result.bits = count == 16 ? bigEndian(result.start + 8, 8) : bigEndian(result.start, count);
        break;
    // A four-byte float is widened to double first, so that real can turn bits back into a double
    // without knowing the stored width.
    case Kind::Real:
        result.bits = count == 4
                          ? std::bit_cast<std::uint64_t>(static_cast<double>(
                                std::bit_cast<float>(static_cast<std::uint32_t>(bigEndian(result.start, 4)))))
                          : bigEndian(result.start, 8);
        break;
    case Kind::Date:
    case Kind::Uid:
        result.bits = bigEndian(result.start, count);
        break;
    // Strings, data and containers keep bits at 0; their contents are reached through start and
    // length.
    default:
        break;
    }
    return result;
}

// Returns quietly when the kind matches, so it can be called without a test; the inline accessors
// test first to spare the call.
void BinaryPropertyListReader::expect(const Object& object, Kind kind) const
{
    if (object.kind != kind)
        fail("object " + std::to_string(object.ref) + " is of kind " + bplistReaderKindName(object.kind) + " where " +
                 bplistReaderKindName(kind) + " was expected",
             object.offset);
}

std::string BinaryPropertyListReader::string(const Object& found) const
{
    expect(found, Kind::String);
    const auto* bytes = reinterpret_cast<const char*>(m_data.data() + found.start);
    if (!found.utf16)
        return std::string(bytes, found.length);
    std::string text;
    // One byte a unit is the least the text can take; characters beyond ASCII make it grow.
    text.reserve(found.length);
    const std::uint8_t* units = m_data.data() + found.start;
    for (std::uint64_t i = 0; i < found.length; ++i) {
        std::uint32_t code = static_cast<std::uint32_t>(bplistReaderRead(units + 2 * i, 2));
        // The test on i + 1 keeps a high surrogate at the very end from reading a unit past the
        // string.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < found.length) {
            const std::uint32_t low = static_cast<std::uint32_t>(bplistReaderRead(units + 2 * (i + 1), 2));
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The low unit is skipped only
                // when it was used; otherwise the next round decodes it by itself.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // A joined pair is at least 0x10000, so a code still in this range stood alone, and
        // encoding it as it is would give invalid UTF-8.
        if (code >= 0xD800 && code < 0xE000)
            code = 0xFFFD;
        bplistReaderAppendUtf8(text, code);
    }
    return text;
}

// The view points into the list's bytes, not into the table of recent objects, so it stays good
// when other objects are read.
std::optional<std::string_view> BinaryPropertyListReader::asciiString(Ref object) const
{
    const Object found = this->object(object);
    expect(found, Kind::String);
    if (found.utf16)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(m_data.data() + found.start), found.length);
}

// Fills a slot of m_keys for the inline stringEquals. An object of another kind raises before the
// slot is assigned, so the key remembered there is kept.
BinaryPropertyListReader::KeyText BinaryPropertyListReader::keyText(Ref object) const
{
    const Object found = this->object(object);
    expect(found, Kind::String);
    KeyText text;
    text.ref = object;
    text.at = reinterpret_cast<const char*>(m_data.data() + found.start);
    text.size = found.length;
    text.utf16 = found.utf16;
    return text;
}

bool BinaryPropertyListReader::stringEquals(const Object& found, std::string_view text) const
{
    expect(found, Kind::String);
    // Lengths are compared first, so memcmp sees equal sizes; an empty text skips it, as its
    // pointer may be null.
    if (!found.utf16)
        return found.length == text.size() &&
               (text.empty() || std::memcmp(m_data.data() + found.start, text.data(), text.size()) == 0);
    // UTF-16 has to be converted before comparing, so text must be UTF-8.
    return string(found) == text;
}

// A view of the bytes in place, valid as long as the caller's buffer.
std::span<const std::uint8_t> BinaryPropertyListReader::data(const Object& found) const
{
    expect(found, Kind::Data);
    return m_data.subspan(found.start, found.length);
}

// first counts references, not bytes: with two-byte references and three entries, a dictionary's
// values begin 6 bytes after start. The range isn't tested, so callers must stay within what read
// has measured.
BinaryPropertyListReader::References BinaryPropertyListReader::references(const Object& found, std::uint64_t first,
                                                                          std::uint64_t count) const
{
    References result;
    result.m_at = m_data.data() + found.start + first * m_referenceSize;
    result.m_count = count;
    result.m_width = static_cast<std::uint8_t>(m_referenceSize);
    return result;
}

BinaryPropertyListReader::References BinaryPropertyListReader::items(const Object& found) const
{
    // Sets pass here; any other wrong kind is reported as not being an array.
    if (found.kind != Kind::Set)
        expect(found, Kind::Array);
    return references(found, 0, found.length);
}

BinaryPropertyListReader::References BinaryPropertyListReader::keys(const Object& found) const
{
    expect(found, Kind::Dictionary);
    return references(found, 0, found.length);
}

BinaryPropertyListReader::References BinaryPropertyListReader::values(const Object& found) const
{
    expect(found, Kind::Dictionary);
    // All keys are stored before all values, in the same order, so the value at i belongs to the
    // key at i.
    return references(found, found.length, found.length);
}

std::optional<BinaryPropertyListReader::Ref> BinaryPropertyListReader::find(Ref dictionary,
                                                                            std::string_view key) const
{
    // A copy, not a reference from recentObject: comparing keys reads other objects, which may
    // overwrite this one's slot.
    const Object found = object(dictionary);
    expect(found, Kind::Dictionary);
    const References keyList = references(found, 0, found.length);
    // A linear search, so its cost grows with the dictionary. A key that is no string raises if it
    // is met before a match.
    for (std::uint64_t i = 0; i < keyList.size(); ++i)
        if (stringEquals(keyList[i], key))
            return references(found, found.length, found.length)[i];
    return std::nullopt;
}

PropertyListNode BinaryPropertyListReader::node(Ref object, DecodeBudget& budget) const
{
    return nodeAt(object, budget, 0);
}

// Builds the subtree under one object, calling itself for each entry. Depth starts at 0 and 128 is
// still accepted, so a container that holds itself ends in an error rather than a stack overflow.
// An object referenced from several places is built and charged once for each reference.
PropertyListNode BinaryPropertyListReader::nodeAt(Ref object, DecodeBudget& budget, int depth) const
{
    const Object found = this->object(object);
    // Objects the check did not reach may still hold themselves.
    if (depth > BinaryPropertyListCheck::maximumDepth)
        fail("object " + std::to_string(object) + " is nested deeper than " +
                 std::to_string(BinaryPropertyListCheck::maximumDepth) + " levels",
             found.offset);
    if (!budget.charge(1, sizeof(PropertyListNode) + (found.kind == Kind::Dictionary ? sizeof(std::string) : 0)))
        fail(budget.refusal("the property-list tree"), found.offset);
    switch (found.kind) {
    case Kind::Boolean:
        return PropertyListNode::boolean(found.low == 9);
    case Kind::Integer:
        return PropertyListNode::integer(integer(found));
    case Kind::Real:
        return PropertyListNode::realNumber(real(found));
    case Kind::Uid:
        return PropertyListNode::uid(uid(found));
    case Kind::String: {
        // Converted before it is charged, since the UTF-8 size isn't known from the marker: one
        // UTF-16 unit can take three bytes.
        std::string text = string(found);
        if (!budget.charge(text.size()))
            fail(budget.refusal("the property-list tree"), found.offset);
        PropertyListNode result = PropertyListNode::string({});
        result.text = std::move(text);
        return result;
    }
    case Kind::Data: {
        if (!budget.charge(found.length))
            fail(budget.refusal("the property-list tree"), found.offset);
        return PropertyListNode::data(m_data.data() + found.start, found.length);
    }
    case Kind::Array: {
        PropertyListNode result = PropertyListNode::array();
        const References list = references(found, 0, found.length);
        // read has held the entry count to the bytes present in the file, so a made-up length
        // can't ask for a huge reservation.
        result.items.reserve(list.size());
        for (std::uint64_t i = 0; i < list.size(); ++i)
            result.append(nodeAt(list[i], budget, depth + 1));
        return result;
    }
    case Kind::Dictionary: {
        PropertyListNode result = PropertyListNode::dictionary();
        const References keyList = references(found, 0, found.length);
        const References valueList = references(found, found.length, found.length);
        result.keys.reserve(keyList.size());
        result.items.reserve(keyList.size());
        // Keys and items are added in step, so keys[i] names items[i]. Repeated keys are all kept,
        // in stored order.
        for (std::uint64_t i = 0; i < keyList.size(); ++i) {
            std::string key = string(keyList[i]);
            if (!budget.charge(key.size()))
                fail(budget.refusal("the property-list tree"), found.offset);
            result.keys.push_back(std::move(key));
            result.items.push_back(nodeAt(valueList[i], budget, depth + 1));
        }
        return result;
    }
    // Named instead of left to a default, so that a compiler can warn of a Kind the switch
    // forgets. They leave the switch and reach the error below.
    case Kind::Null:
    case Kind::Date:
    case Kind::Set:
        break;
    }
    fail(std::string("object ") + std::to_string(object) + " is of kind " + bplistReaderKindName(found.kind) +
             ", which archives never hold",
         found.offset);
}

}  // namespace tessarel
