#pragma once

#include "platform/DecodeBudget.h"
#include "platform/archive/PropertyListNode.h"
#include "platform/archive/ShortText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// Reads a binary property list ("bplist00") where it lies: a value is read from
// the file's bytes when it is asked for, so a list of millions of values costs no
// node, key or copy for each (the plist library's parse allocated a node and a
// key per value and took most of the time of opening a large exchange file).
//
// The whole list is checked once when the reader is made (BinaryPropertyListCheck:
// trailer, offset table, the marker, length and references of every object the
// top reaches, nesting and cycles), and every access checks again what it reads
// against the buffer, so an object the check did not reach raises ArchiveError
// naming its byte, never a read outside the buffer. Objects are named by their
// number in the offset table (Ref). The bytes must outlive the reader, and one
// reader serves one thread at a time (it remembers the objects read lately).
class BinaryPropertyListReader {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Real, Date, Data, String, Uid, Array, Set, Dictionary };
    using Ref = std::uint64_t;

    // The references of a container, read in place: items of an array or set, or
    // the keys or the values of a dictionary.
    class References {
    public:
        std::uint64_t size() const { return m_count; }
        // i below size(). Read for every value of an archive: always inline.
        [[gnu::always_inline]] Ref operator[](std::uint64_t i) const
        {
            // References of one to three bytes are most of what a large list holds.
            const std::uint8_t* at = m_at + i * m_width;
            switch (m_width) {
            case 1: return at[0];
            case 2: return (Ref {at[0]} << 8) | at[1];
            case 3: return (Ref {at[0]} << 16) | (Ref {at[1]} << 8) | at[2];
            default: return wide(at);
            }
        }
        // The stored bytes of references first to first + count (within size()):
        // two lists of one width holding the same bytes name the same objects.
        std::uint8_t width() const { return m_width; }
        std::span<const std::uint8_t> bytes(std::uint64_t first, std::uint64_t count) const
        {
            return {m_at + first * m_width, count * m_width};
        }

    private:
        friend class BinaryPropertyListReader;
        Ref wide(const std::uint8_t* at) const;
        const std::uint8_t* m_at = nullptr;
        std::uint64_t m_count = 0;
        std::uint8_t m_width = 1;
    };

    // An object's marker read once, for reading its value without reading the
    // marker again (a keyed archive asks the kind of each value, then the value).
    struct Object {
        // What a value's reading needs first, together at the start.
        Ref ref = 0;
        // A scalar's value, read with its marker: an archive asks for the same
        // few numbers millions of times, and each is then answered from memory.
        // An integer's bits, a real's or date's double, a uid, a boolean's 0 or 1.
        std::uint64_t bits = 0;
        Kind kind = Kind::Null;
        bool utf16 = false;
        std::uint8_t low = 0;     // the marker's low nibble
        std::uint64_t length = 0; // entries, bytes or UTF-16 units
        std::uint64_t start = 0;  // the first byte after the marker and its length
        std::uint64_t offset = 0; // the marker's byte
    };

    // Charges the budget nothing for the values: none is built. What the check
    // allows a tree to expand to still bounds readers that expand shared containers.
    BinaryPropertyListReader(std::span<const std::uint8_t> data, DecodeBudget& budget);
    // Whole: the check runs when the reader is made. TrailerOnly: only the header
    // and trailer are checked; the caller runs the whole check itself (on another
    // thread, beside the reading) and answers its fault, should it find one, for
    // whatever the reading gave. The accessors stay safe either way: they check
    // what they read.
    enum class Check : std::uint8_t { Whole, TrailerOnly };
    BinaryPropertyListReader(std::span<const std::uint8_t> data, DecodeBudget& budget, Check check);

    Ref top() const { return m_top; }
    std::uint64_t objectCount() const { return m_count; }

    // Objects read lately are answered from memory: an archive names its keys
    // and its common values (0, false, a point size) millions of times, and
    // reading each from its place in a large file missed the cache.
    Object object(Ref object) const { return recentObject(object); }
    // The same where the reader keeps it, without a copy: good until the next
    // object is asked for.
    [[gnu::always_inline]] const Object& recentObject(Ref object) const
    {
        Object& known = m_recent[object & m_recentMask].object;
        if (known.ref != object || object >= m_count)
            known = read(object);
        return known;
    }
    Kind kind(Ref object) const { return this->object(object).kind; }
    // Asks the processor to fetch a container's references (up to a few lines of
    // them) while other work goes on: a large file's objects are read once each,
    // and a dictionary's last key and value, which an archive reads first, lie
    // lines past its marker, each line otherwise a wait for memory in turn.
    void prefetchReferences(const Object& container) const
    {
        const std::uint64_t units = container.kind == Kind::Dictionary ? 2 * container.length : container.length;
        const std::uint64_t bytes = std::min<std::uint64_t>(units * m_referenceSize, 1024);
        const std::uint8_t* at = m_data.data() + container.start;
        for (std::uint64_t line = 0; line < bytes; line += 64)
            __builtin_prefetch(at + line);
        __builtin_prefetch(at + bytes);
    }
    // Each of these raises ArchiveError for an object of another kind.
    bool boolean(const Object& object) const
    {
        if (object.kind != Kind::Boolean) [[unlikely]]
            expect(object, Kind::Boolean);
        return object.bits != 0;
    }
    std::uint64_t integer(const Object& object) const
    {
        if (object.kind != Kind::Integer) [[unlikely]]
            expect(object, Kind::Integer);
        return object.bits;
    }
    double real(const Object& object) const
    {
        if (object.kind != Kind::Real && object.kind != Kind::Date) [[unlikely]]
            expect(object, Kind::Real);
        return std::bit_cast<double>(object.bits);
    }
    std::uint64_t uid(const Object& object) const
    {
        if (object.kind != Kind::Uid) [[unlikely]]
            expect(object, Kind::Uid);
        return object.bits;
    }
    std::string string(const Object& object) const;
    bool stringEquals(const Object& object, std::string_view text) const;
    std::span<const std::uint8_t> data(const Object& object) const;
    References items(const Object& container) const;
    References keys(const Object& dictionary) const;
    References values(const Object& dictionary) const;

    bool boolean(Ref object) const { return boolean(this->object(object)); }
    // The integer's bits (eight-byte integers are signed, sixteen-byte ones give their low eight bytes).
    std::uint64_t integer(Ref object) const { return integer(this->object(object)); }
    // Reals and dates (seconds since 2001).
    double real(Ref object) const { return real(this->object(object)); }
    std::uint64_t uid(Ref object) const { return uid(this->object(object)); }
    // The text as UTF-8; UTF-16 strings are converted, unpaired surrogates becoming U+FFFD.
    std::string string(Ref object) const { return string(this->object(object)); }
    // An ASCII string's bytes in place; nothing for a UTF-16 string.
    std::optional<std::string_view> asciiString(Ref object) const;
    // Whether a string object holds text, without copying either. An archive asks
    // this of a key for every value it reads: ASCII keys are compared here.
    bool stringEquals(Ref object, std::string_view text) const
    {
        // The few hundred keys of an archive are remembered apart from its values,
        // which would otherwise push them out of the objects read lately.
        KeyText& known = m_keys[object & (m_keys.size() - 1)];
        if (known.ref != object)
            known = keyText(object);
        if (known.utf16)
            return stringEquals(this->object(object), text);
        return known.size == text.size() && sameShortText(known.at, text.data(), text.size());
    }
    std::span<const std::uint8_t> data(Ref object) const { return data(this->object(object)); }
    // Arrays and sets.
    References items(Ref container) const { return items(object(container)); }
    References keys(Ref dictionary) const { return keys(object(dictionary)); }
    References values(Ref dictionary) const { return values(object(dictionary)); }
    // The value under key, searched in stored order; the first of repeated keys.
    std::optional<Ref> find(Ref dictionary, std::string_view key) const;

    // The object as a tree of ours, charged to the budget. Nulls, dates and sets,
    // which archives never hold, raise ArchiveError.
    PropertyListNode node(Ref object, DecodeBudget& budget) const;

private:
    // A string object's bytes in place.
    struct KeyText {
        Ref ref = ~Ref {0};
        const char* at = nullptr;
        std::uint64_t size = 0;
        bool utf16 = false;
    };
    // ArchiveError for an object that is no string.
    KeyText keyText(Ref object) const;

    [[noreturn, gnu::cold]] void fail(const std::string& message, std::uint64_t offset) const;
    Object read(Ref object) const;
    [[gnu::cold]] void expect(const Object& object, Kind kind) const;
    References references(const Object& object, std::uint64_t first, std::uint64_t count) const;
    std::uint64_t bigEndian(std::uint64_t offset, std::uint64_t width) const;
    PropertyListNode nodeAt(Ref object, DecodeBudget& budget, int depth) const;

    std::span<const std::uint8_t> m_data;
    std::uint64_t m_offsetSize = 0;
    std::uint64_t m_referenceSize = 0;
    std::uint64_t m_count = 0;
    std::uint64_t m_top = 0;
    std::uint64_t m_tableOffset = 0;
    std::uint64_t m_end = 0; // the trailer's first byte
    // A power of two of objects by their number's low bits; none holds ~0 at first.
    // Each in a cache line of its own, so that a value read from memory touches one line.
    struct alignas(64) RecentObject {
        Object object;
    };
    mutable std::vector<RecentObject> m_recent;
    std::uint64_t m_recentMask = 0;
    mutable std::vector<KeyText> m_keys = std::vector<KeyText>(1024);
};

}  // namespace tessarel
